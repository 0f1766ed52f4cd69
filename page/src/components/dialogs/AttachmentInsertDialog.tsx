// 批量插入附件: any number of files of any type, staged locally and inserted
// as Markdown links.

import { useRef, useState } from "react";
import toast from "react-hot-toast";
import { faFile, faPaperclip } from "@fortawesome/free-solid-svg-icons";
import { FontAwesomeIcon } from "@fortawesome/react-fontawesome";
import { stageAttachmentFile as stageShared } from "../../lib/media";
import {
  asBlock,
  attachmentDialogStatus,
  attachmentMarkdown,
  insertButtonText,
  sizeText,
  type EntryStatus,
} from "../../lib/media/insertForms";
import { FileDropZone } from "../media/FileDropZone";
import { InsertDialogFrame } from "../media/InsertDialogFrame";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";

export interface AttachmentInsertDialogProps extends InsertDialogProps {
  stageAttachmentFile?: (file: File) => Promise<string>;
  notify?: { info(message: string): void; error(message: string): void };
}

interface FileEntry {
  id: number;
  file: File;
  status: EntryStatus;
}

const toastNotify = {
  info: (message: string) => void toast(message),
  error: (message: string) => void toast.error(message),
};

let lastEntryId = 0;

export function AttachmentInsertDialog({
  open,
  onClose,
  onInsert,
  stageAttachmentFile = stageShared,
  notify = toastNotify,
}: AttachmentInsertDialogProps) {
  const [entries, setEntries] = useState<FileEntry[]>([]);
  const [busy, setBusy] = useState(false);
  const entriesRef = useRef(entries);
  entriesRef.current = entries;

  const statuses = entries.map((entry) => entry.status);
  const hasPending = statuses.includes("pending");

  const addFiles = (files: File[]) => {
    if (files.length === 0) return;
    setEntries((list) => [
      ...list,
      ...files.map((file) => ({
        id: ++lastEntryId,
        file,
        status: "pending" as const,
      })),
    ]);
  };

  const cancel = () => {
    setEntries([]);
    onClose();
  };

  const setStatus = (id: number, status: EntryStatus) =>
    setEntries((list) =>
      list.map((entry) => (entry.id === id ? { ...entry, status } : entry)),
    );

  const insert = async () => {
    const list = entriesRef.current;
    if (busy || list.length === 0) return;
    setBusy(true);
    // Every entry is tried, so files that failed before get another chance.
    const lines: string[] = [];
    for (const entry of list) {
      try {
        const link = await stageAttachmentFile(entry.file);
        setStatus(entry.id, "local");
        lines.push(attachmentMarkdown(entry.file.name, link));
      } catch {
        setStatus(entry.id, "error");
      }
    }
    setBusy(false);
    if (lines.length === 0) {
      notify.error("附件暂存失败");
      return;
    }
    onInsert(asBlock(lines));
    notify.info(`${lines.length} 个附件已插入（本地暂存，提交时自动上传）`);
    setEntries([]);
    onClose();
  };

  if (!open) return null;

  return (
    <InsertDialogFrame
      title="批量插入附件"
      width={560}
      maxHeight="80vh"
      onCancel={cancel}
      onInsert={() => void insert()}
      insertDisabled={busy || !hasPending}
      busy={busy}
      insertText={insertButtonText(statuses)}
      status={attachmentDialogStatus(statuses)}
    >
      <FileDropZone icon={faPaperclip} tone="cyan" onFiles={addFiles}>
        <span>点击选择文件，或拖拽文件到此处</span>
        <small>支持任意类型的文件（文档、表格、PDF、压缩包等）</small>
      </FileDropZone>
      {entries.length > 0 && (
        <ul className="kp-file-list">
          {entries.map((entry) => (
            <li
              key={entry.id}
              className="kp-file-row"
              data-status={entry.status}
            >
              <FontAwesomeIcon icon={faFile} className="kp-file-row-icon" />
              <span className="kp-file-row-name" title={entry.file.name}>
                {entry.file.name}
              </span>
              <span className="kp-file-row-size">
                {sizeText(entry.file.size)}
              </span>
              {entry.status === "local" && (
                <span className="kp-file-row-status is-local">本地暂存</span>
              )}
              {entry.status === "error" && (
                <span className="kp-file-row-status is-error">失败</span>
              )}
              <button
                type="button"
                className="kp-file-row-remove"
                title="移除"
                aria-label={`移除 ${entry.file.name}`}
                onClick={() =>
                  setEntries((all) => all.filter((e) => e.id !== entry.id))
                }
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
    </InsertDialogFrame>
  );
}
