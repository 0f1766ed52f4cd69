/**
 * A draft that could not be stored (the disk is full, the database refuses
 * the write) is still in the editor: the message says so and what went wrong.
 * One id for the message, so failures in a row show one message, not a pile.
 */
export const SAVE_FAILED_TOAST_ID = "draft-save-failed";

export function saveFailureMessage(err: unknown): string {
  const message =
    typeof err === "object" && err !== null && "message" in err
      ? String((err as { message: unknown }).message)
      : String(err ?? "");
  const reason = message.trim() || "未知错误";
  return `草稿保存失败（${reason}），笔记仍在编辑器中；请检查磁盘空间后再保存`;
}
