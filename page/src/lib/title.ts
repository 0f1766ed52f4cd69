// Note titles and the file names derived from them.

export const UNTITLED = "未命名笔记";

const HEADING = /^#{1,6}\s+(\S.*)$/s;

/**
 * The title of a note: its first non-blank line, without heading marks when it
 * is an ATX heading (whole text), else its first 30 UTF-16 code units.
 */
export function deriveTitle(text: string): string {
  let start = 0;
  // Walk line by line so a large note is not split as a whole.
  while (start <= text.length) {
    let end = text.indexOf("\n", start);
    if (end < 0) end = text.length;
    const line = text.slice(start, end).trim();
    if (line !== "") {
      const heading = HEADING.exec(line);
      return heading ? heading[1].trim() : line.slice(0, 30);
    }
    start = end + 1;
  }
  return UNTITLED;
}

/** A file name for exporting a note: its title without the characters Windows forbids. */
export function exportFileName(body: string): string {
  const name = deriveTitle(body).replace(/[\\/:*?"<>|]/g, "_");
  return name === "" ? UNTITLED : name;
}
