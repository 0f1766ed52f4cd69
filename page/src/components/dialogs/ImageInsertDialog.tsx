// 插入图片: several picture files (chooser or drop) and optionally one picture
// address, inserted as Markdown images, or img elements when a width or an
// alignment is chosen. The files are staged locally first.

import { useState } from "react";
import { faArrowDown, faImage } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { mediaStore } from "../../lib/media";
import {
  ALIGN_OPTIONS,
  asBlock,
  dialogImage,
  imageDialogStatus,
  insertButtonText,
  type ImageAlign,
} from "../../lib/media/insertForms";
import { FileDropZone } from "../media/FileDropZone";
import { InsertDialogFrame } from "../media/InsertDialogFrame";
import { useStagingList } from "../media/useStagingList";
import { toastNotifier, type Notifier } from "../../shell/toastNotifier";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";

export interface ImageInsertDialogProps extends InsertDialogProps {
  stageImageFile?: (file: File) => Promise<string>;
  notify?: Notifier;
}

export function ImageInsertDialog({
  open,
  onClose,
  onInsert,
  stageImageFile = mediaStore.stageImageFile,
  notify = toastNotifier,
}: ImageInsertDialogProps) {
  // Failed pictures are not tried again: they are dropped with the list
  // when the others are inserted.
  const list = useStagingList({
    stage: stageImageFile,
    retryFailed: false,
    thumbnails: true,
  });
  const { entries, busy } = list;
  const [address, setAddress] = useState("");
  const [width, setWidth] = useState("");
  const [align, setAlign] = useState<ImageAlign>("");

  const statuses = entries.map((entry) => entry.status);

  const addFiles = (files: File[]) =>
    list.add(files.filter((file) => file.type.startsWith("image/")));

  const reset = () => {
    list.clear();
    setAddress("");
    setWidth("");
    setAlign("");
  };

  const cancel = () => {
    reset();
    onClose();
  };

  const insert = async () => {
    const url = address.trim();
    if (busy || (list.pending === 0 && !url)) return;
    const staged = await list.stageAll();
    if (staged === null) return;
    const texts = staged.map(({ link }) => dialogImage(link, width, align));
    if (url) texts.unshift(dialogImage(url, width, align));
    if (texts.length === 0) {
      notify.error("图片暂存失败");
      return;
    }
    onInsert(asBlock(texts));
    notify.info(
      staged.length > 0
        ? `${staged.length} 张图片已插入（本地暂存，提交时自动上传）`
        : "图片已插入",
    );
    reset();
    onClose();
  };

  if (!open) return null;

  return (
    <InsertDialogFrame
      title="插入图片"
      width={560}
      maxHeight="85vh"
      onCancel={cancel}
      onInsert={() => void insert()}
      insertDisabled={busy || (list.pending === 0 && !address.trim())}
      busy={busy}
      insertText={insertButtonText(statuses)}
      status={imageDialogStatus(statuses, address)}
    >
      <FileDropZone
        icon={faImage}
        accept="image/*"
        tone="blue"
        onFiles={addFiles}
      >
        <span>点击选择图片，或拖拽图片到此处（可多选）</span>
        <small>支持 PNG、JPG、GIF、WebP</small>
      </FileDropZone>
      {entries.length > 0 && (
        <div className="kp-thumbs">
          {entries.map((entry) => (
            <div key={entry.id} className="kp-thumb" data-status={entry.status}>
              <img src={entry.preview} alt={entry.file.name} />
              <span className="kp-thumb-name">{entry.file.name}</span>
              {entry.status === "local" && (
                <span className="kp-thumb-badge is-local" title="已离线暂存">
                  <FaIcon icon={faArrowDown} />
                </span>
              )}
              {entry.status === "error" && (
                <span className="kp-thumb-badge is-error">!</span>
              )}
              {entry.status === "pending" && (
                <button
                  type="button"
                  className="kp-thumb-remove"
                  title="移除"
                  aria-label={`移除 ${entry.file.name}`}
                  onClick={() => list.remove(entry.id)}
                >
                  ×
                </button>
              )}
            </div>
          ))}
        </div>
      )}
      <label className="kp-field">
        或粘贴图片地址（可选）
        <input
          type="text"
          value={address}
          placeholder="https:// 或 http://"
          onChange={(event) => setAddress(event.target.value)}
        />
      </label>
      <div className="kp-field-row">
        <label className="kp-field">
          宽度（可选）
          <input
            type="text"
            value={width}
            placeholder="如 400 或 50%"
            onChange={(event) => setWidth(event.target.value)}
          />
        </label>
        <label className="kp-field">
          对齐方式
          <select
            value={align}
            onChange={(event) => setAlign(event.target.value as ImageAlign)}
          >
            {ALIGN_OPTIONS.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      <p className="kp-hint">
        宽度 / 对齐作用于下方插入的所有图片；留空则插入标准 Markdown 图片。
      </p>
    </InsertDialogFrame>
  );
}
