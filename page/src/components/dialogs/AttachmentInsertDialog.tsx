// 批量插入附件: any number of files of any type, staged locally and inserted
// as Markdown links.

import { faFile, faPaperclip } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { mediaStore } from "../../lib/media";
import {
  asBlock,
  attachmentDialogStatus,
  attachmentMarkdown,
  insertButtonText,
  sizeText,
} from "../../lib/media/insertForms";
import { FileDropZone } from "../media/FileDropZone";
import { InsertDialogFrame } from "../media/InsertDialogFrame";
import { useStagingList } from "../media/useStagingList";
import { toastNotifier, type Notifier } from "../../shell/toastNotifier";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";

export interface AttachmentInsertDialogProps extends InsertDialogProps {
  stageAttachmentFile?: (file: File) => Promise<string>;
  notify?: Notifier;
}

export function AttachmentInsertDialog({
  open,
  onClose,
  onInsert,
  stageAttachmentFile = mediaStore.stageAttachmentFile,
  notify = toastNotifier,
}: AttachmentInsertDialogProps) {
  // Every insertion tries again the files that failed before.
  const list = useStagingList({
    stage: stageAttachmentFile,
    retryFailed: true,
  });
  const { entries, busy } = list;
  const statuses = entries.map((entry) => entry.status);

  const cancel = () => {
    list.clear();
    onClose();
  };

  const insert = async () => {
    if (busy || entries.length === 0) return;
    const staged = await list.stageAll();
    if (staged === null) return;
    if (staged.length === 0) {
      notify.error("附件暂存失败");
      return;
    }
    onInsert(
      asBlock(
        staged.map(({ file, link }) => attachmentMarkdown(file.name, link)),
      ),
    );
    notify.info(`${staged.length} 个附件已插入（本地暂存，提交时自动上传）`);
    list.clear();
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
      insertDisabled={busy || list.pending === 0}
      busy={busy}
      insertText={insertButtonText(statuses)}
      status={attachmentDialogStatus(statuses)}
    >
      <FileDropZone icon={faPaperclip} tone="cyan" onFiles={list.add}>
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
              <FaIcon icon={faFile} className="kp-file-row-icon" />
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
                onClick={() => list.remove(entry.id)}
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
