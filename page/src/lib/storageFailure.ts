/**
 * Why a write to the disk failed, in words a user acts on. The host answers
 * a fixed English prefix and the system's own description ("Failed to write
 * media: No space left on device"); the two causes a user can fix get a
 * short Chinese reason, anything else is shown as the host said it.
 */

const CAUSES: readonly { pattern: RegExp; reason: string }[] = [
  {
    pattern: /No space left on device|quota ?exceeded/i,
    reason: "磁盘空间已满",
  },
  {
    pattern: /Read-only file system|Permission denied|Operation not permitted/i,
    reason: "文件夹不可写入",
  },
];

function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  if (typeof err === "object" && err !== null && "message" in err)
    return String((err as { message: unknown }).message);
  return String(err ?? "");
}

/** The reason to show for a failed write: a known cause, else the error's own text. */
export function storageFailureReason(err: unknown): string {
  const text = errorText(err).trim();
  const known = CAUSES.find(({ pattern }) => pattern.test(text));
  if (known) return known.reason;
  return text || "未知错误";
}

/** "<what failed>：<reason>", the form of every such toast. */
export function storageFailureMessage(what: string, err: unknown): string {
  return `${what}：${storageFailureReason(err)}`;
}
