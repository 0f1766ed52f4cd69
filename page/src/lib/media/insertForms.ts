// The text forms written into a note for staged and embedded media, and the
// texts the insertion dialogs show about their lists.

export const imageMarkdown = (alt: string, src: string) => `![${alt}](${src})`;
export const attachmentMarkdown = (name: string, link: string) =>
  `[${name}](${link})`;
export const videoHtml = (link: string) =>
  `<video src="${link}" controls></video>`;

/** The line of a staged medium by kind: picture, video element or attachment link. */
export function mediaLine(
  kind: "image" | "video" | "attachment",
  name: string,
  link: string,
): string {
  if (kind === "image") return imageMarkdown(name, link);
  if (kind === "video") return videoHtml(link);
  return attachmentMarkdown(name, link);
}

/** Alternative text of a pasted screenshot: "截图." and the picture subtype. */
export function screenshotAlt(type: string): string {
  const slash = type.indexOf("/");
  const subtype = slash === -1 ? "" : type.slice(slash + 1);
  return `截图.${subtype || "png"}`;
}

export type ImageAlign = "" | "left" | "center" | "right";

export const ALIGN_OPTIONS: readonly { label: string; value: ImageAlign }[] = [
  { label: "默认", value: "" },
  { label: "左对齐", value: "left" },
  { label: "居中", value: "center" },
  { label: "右对齐", value: "right" },
];

/**
 * A picture of the image dialog: Markdown when neither a width (trimmed) nor
 * an alignment is given, else an img element carrying them.
 */
export function dialogImage(
  src: string,
  width: string,
  align: ImageAlign,
): string {
  const w = width.trim();
  if (!w && !align) return imageMarkdown("图片", src);
  return (
    `<img src="${src}"` +
    (w ? ` width="${w}"` : "") +
    (align ? ` align="${align}"` : "") +
    ">"
  );
}

/** An embedded web page; empty sizes become 100% wide and 480 high. */
export function webPageHtml(
  url: string,
  width: string,
  height: string,
): string {
  const w = width.trim() || "100%";
  const h = height.trim() || "480";
  return `<iframe src="${url.trim()}" width="${w}" height="${h}"></iframe>`;
}

/** Text handed to the editor for a block of lines: each on a line of its own. */
export const asBlock = (lines: readonly string[]) => `\n${lines.join("\n")}\n`;

export function sizeText(size: number): string {
  if (size < 1024) return `${size} B`;
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
  return `${(size / (1024 * 1024)).toFixed(1)} MB`;
}

export type EntryStatus = "pending" | "local" | "error";

function countsText(statuses: readonly EntryStatus[]): string {
  const local = statuses.filter((s) => s === "local").length;
  const failed = statuses.filter((s) => s === "error").length;
  return (
    (local ? `，本地暂存 ${local}` : "") + (failed ? `，失败 ${failed}` : "")
  );
}

export function imageDialogStatus(
  statuses: readonly EntryStatus[],
  address: string,
): string {
  if (statuses.length > 0)
    return `已选 ${statuses.length} 张${countsText(statuses)}`;
  return address.trim() ? "将插入地址图片" : "未选择图片";
}

export function attachmentDialogStatus(
  statuses: readonly EntryStatus[],
): string {
  if (statuses.length > 0)
    return `已选 ${statuses.length} 个${countsText(statuses)}`;
  return "未选择文件";
}

/** "插入", with the number of pending entries in parentheses when there are any. */
export function insertButtonText(statuses: readonly EntryStatus[]): string {
  const pending = statuses.filter((s) => s === "pending").length;
  return pending > 0 ? `插入 (${pending})` : "插入";
}
