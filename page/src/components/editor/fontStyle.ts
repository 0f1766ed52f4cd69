// Inline style spans: wrap a selection in <span style="…">, or merge new
// properties into a span whose content is exactly the selection.

export type StyleMap = Record<string, string | null | undefined>;

/** How far the search for an enclosing span looks on either side of the selection. */
export const SPAN_LOOKAROUND = 4096;

const OPENING_TAG_AT_END = /<span\b[^>]*>$/;
const CLOSING_TAG = "</span>";
const STYLE_ATTRIBUTE = /\bstyle\s*=\s*(?:"([^"]*)"|'([^']*)')/i;

/** Declarations of a style attribute, in order; malformed ones are dropped. */
export function parseStyle(style: string): Map<string, string> {
  const declarations = new Map<string, string>();
  for (const part of style.split(";")) {
    const colon = part.indexOf(":");
    if (colon < 0) continue;
    const name = part.slice(0, colon).trim();
    const value = part.slice(colon + 1).trim();
    if (name && value) declarations.set(name, value);
  }
  return declarations;
}

/** "name: value; name: value", leaving out properties without a value. */
export function formatStyle(
  declarations: Iterable<[string, string | null | undefined]>,
): string {
  const parts: string[] = [];
  for (const [name, value] of declarations) {
    if (value) parts.push(`${name}: ${value}`);
  }
  return parts.join("; ");
}

export interface FontStyleEdit {
  from: number;
  to: number;
  insert: string;
  /** Cursor position in the document after the edit. */
  cursor: number;
  /** Whether the view should scroll to the cursor. */
  scroll: boolean;
}

/**
 * The edit that applies `styles` to the selection [from, to). `before` is the
 * text just before `from` and `after` the text just after `to` (each at most
 * SPAN_LOOKAROUND long); `selected` is the selected text.
 */
export function planFontStyle(
  before: string,
  selected: string,
  after: string,
  from: number,
  to: number,
  styles: StyleMap,
): FontStyleEdit {
  const opening = OPENING_TAG_AT_END.exec(before);
  if (opening && after.startsWith(CLOSING_TAG)) {
    const oldTag = opening[0];
    const attribute = STYLE_ATTRIBUTE.exec(oldTag);
    const merged: Map<string, string | null | undefined> = parseStyle(
      attribute ? (attribute[1] ?? attribute[2]) : "",
    );
    for (const [name, value] of Object.entries(styles)) merged.set(name, value);
    const newTag = `<span style="${formatStyle(merged)}">`;
    const tagStart = from - oldTag.length;
    return {
      from: tagStart,
      to: from,
      insert: newTag,
      cursor: from + newTag.length - oldTag.length,
      scroll: false,
    };
  }
  const insert = `<span style="${formatStyle(Object.entries(styles))}">${selected || "文字"}${CLOSING_TAG}`;
  return { from, to, insert, cursor: from + insert.length, scroll: true };
}
