// Confirmation before a draft (and the local media it links) is deleted.

import type { Draft } from "../lib/db";
import { UNTITLED } from "../lib/title";
import { Modal } from "./Modal";

export interface DeleteConfirmDialogProps {
  draft: Pick<Draft, "title">;
  onCancel(): void;
  onConfirm(): void;
}

export function deleteConfirmText(draft: Pick<Draft, "title">): string {
  const title = (draft.title ?? "").trim() || UNTITLED;
  return `确定要删除「${title}」吗？此操作不可撤销，其引用的本地图片与附件也会一并删除。`;
}

export function DeleteConfirmDialog({
  draft,
  onCancel,
  onConfirm,
}: DeleteConfirmDialogProps) {
  return (
    <Modal title="删除笔记" onClose={onCancel}>
      <p className="modal-text">{deleteConfirmText(draft)}</p>
      <div className="modal-actions">
        <button type="button" className="btn" onClick={onCancel}>
          取消
        </button>
        <button type="button" className="btn btn-danger" onClick={onConfirm}>
          删除
        </button>
      </div>
    </Modal>
  );
}
