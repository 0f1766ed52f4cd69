// 插入图片: several picture files (chooser or drop) and optionally one picture
// address, inserted as Markdown images, or img elements when a width or an
// alignment is chosen. The files are staged locally first.

import { useRef, useState } from "react";
import toast from "react-hot-toast";
import { faArrowDown, faImage } from "@fortawesome/free-solid-svg-icons";
import { FontAwesomeIcon } from "@fortawesome/react-fontawesome";
import { stageImageFile as stageShared } from "../../lib/media";
import {
  ALIGN_OPTIONS,
  asBlock,
  dialogImage,
  imageDialogStatus,
  insertButtonText,
  type EntryStatus,
  type ImageAlign,
} from "../../lib/media/insertForms";
import { FileDropZone } from "../media/FileDropZone";
import { InsertDialogFrame } from "../media/InsertDialogFrame";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";

export interface ImageInsertDialogProps extends InsertDialogProps {
  stageImageFile?: (file: File) => Promise<string>;
  notify?: { info(message: string): void; error(message: string): void };
}

interface PictureEntry {
  id: number;
  file: File;
  /** Object address of the file's bytes, for the thumbnail. */
  preview: string;
  status: EntryStatus;
}

const toastNotify = {
  info: (message: string) => void toast(message),
  error: (message: string) => void toast.error(message),
};

let lastEntryId = 0;

export function ImageInsertDialog({
  open,
  onClose,
  onInsert,
  stageImageFile = stageShared,
  notify = toastNotify,
}: ImageInsertDialogProps) {
  const [entries, setEntries] = useState<PictureEntry[]>([]);
  const [address, setAddress] = useState("");
  const [width, setWidth] = useState("");
  const [align, setAlign] = useState<ImageAlign>("");
  const [busy, setBusy] = useState(false);
  const entriesRef = useRef(entries);
  entriesRef.current = entries;

  const hasPending = entries.some((entry) => entry.status === "pending");
  const statuses = entries.map((entry) => entry.status);

  const addFiles = (files: File[]) => {
    const pictures = files.filter((file) => file.type.startsWith("image/"));
    if (pictures.length === 0) return;
    setEntries((list) => [
      ...list,
      ...pictures.map((file) => ({
        id: ++lastEntryId,
        file,
        preview: URL.createObjectURL(file),
        status: "pending" as const,
      })),
    ]);
  };

  const remove = (id: number) =>
    setEntries((list) =>
      list.filter((entry) => {
        if (entry.id === id) URL.revokeObjectURL(entry.preview);
        return entry.id !== id;
      }),
    );

  const reset = () => {
    for (const entry of entriesRef.current) URL.revokeObjectURL(entry.preview);
    setEntries([]);
    setAddress("");
    setWidth("");
    setAlign("");
  };

  const cancel = () => {
    reset();
    onClose();
  };

  const setStatus = (id: number, status: EntryStatus) =>
    setEntries((list) =>
      list.map((entry) => (entry.id === id ? { ...entry, status } : entry)),
    );

  const insert = async () => {
    const url = address.trim();
    if (busy || (!hasPending && !url)) return;
    setBusy(true);
    const texts: string[] = [];
    if (url) texts.push(dialogImage(url, width, align));
    let staged = 0;
    for (const entry of entriesRef.current) {
      if (entry.status !== "pending") continue;
      try {
        const link = await stageImageFile(entry.file);
        setStatus(entry.id, "local");
        texts.push(dialogImage(link, width, align));
        staged += 1;
      } catch {
        setStatus(entry.id, "error");
      }
    }
    setBusy(false);
    if (texts.length === 0) {
      notify.error("图片暂存失败");
      return;
    }
    onInsert(asBlock(texts));
    notify.info(
      staged > 0
        ? `${staged} 张图片已插入（本地暂存，提交时自动上传）`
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
      insertDisabled={busy || (!hasPending && !address.trim())}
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
                  <FontAwesomeIcon icon={faArrowDown} />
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
                  onClick={() => remove(entry.id)}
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
