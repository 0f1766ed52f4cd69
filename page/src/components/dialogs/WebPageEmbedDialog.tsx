// 插入内嵌网页: an iframe of a web page with a width and a height. The fields
// keep their text while the dialog is closed without inserting.

import { useState } from "react";
import { asBlock, webPageHtml } from "../../lib/media/insertForms";
import { InsertDialogFrame } from "../media/InsertDialogFrame";
import { isPlainEnter } from "./keys";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";

export function WebPageEmbedDialog({
  open,
  onClose,
  onInsert,
}: InsertDialogProps) {
  const [url, setUrl] = useState("");
  const [width, setWidth] = useState("100%");
  const [height, setHeight] = useState("480");

  const insert = () => {
    if (!url.trim()) return;
    onInsert(asBlock([webPageHtml(url, width, height)]));
    setUrl("");
    setWidth("100%");
    setHeight("480");
    onClose();
  };

  if (!open) return null;

  return (
    <InsertDialogFrame
      title="插入内嵌网页"
      width={440}
      onCancel={onClose}
      onInsert={insert}
      insertDisabled={!url.trim()}
    >
      <label className="kp-field">
        网页地址（URL）
        <input
          type="text"
          value={url}
          autoFocus
          placeholder="https://example.com/page"
          onChange={(event) => setUrl(event.target.value)}
          onKeyDown={(event) => {
            if (isPlainEnter(event)) {
              event.preventDefault();
              insert();
            }
          }}
        />
      </label>
      <div className="kp-field-row">
        <label className="kp-field">
          宽度
          <input
            type="text"
            value={width}
            placeholder="100%"
            onChange={(event) => setWidth(event.target.value)}
          />
        </label>
        <label className="kp-field">
          高度
          <input
            type="text"
            value={height}
            placeholder="480"
            onChange={(event) => setHeight(event.target.value)}
          />
        </label>
      </div>
      <p className="kp-hint">
        宽度/高度支持像素（如 600）或百分比（如 100%）。
      </p>
    </InsertDialogFrame>
  );
}
