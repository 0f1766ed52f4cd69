/**
 * Keeps the style sheets written in a note inside the note's rendered body.
 *
 * A `<style>` element in a note is part of the application page once the
 * preview shows it: `body * { visibility: hidden !important }` would blank the
 * toolbar, the sidebar and every dialog. Each rule is rewritten so that it can
 * only match elements inside the preview's body (`NOTE_STYLE_SCOPE`); the note
 * still looks as its author styled it, and nothing around it changes.
 *
 * The rewrite reads the sheet the way a CSS parser does (comments, strings,
 * escapes, nested blocks), and always writes balanced output, so a stray `}`
 * in a note cannot close the scope early.
 */

/** The element every note style is confined to: the preview's rendered body. */
export const NOTE_STYLE_SCOPE = ".markdown-body";

/** At-rules whose block holds ordinary rules, which are scoped in turn. */
const GROUPING_AT_RULES = new Set([
  "media",
  "supports",
  "layer",
  "container",
  "document",
  "scope",
]);

/**
 * At-rules that reach outside the sheet or act on the whole page: `@import`
 * loads another sheet, which would not be scoped; `@property` registers a
 * custom property for every element, which would change how the program's
 * own variables inherit. They are dropped.
 */
const DROPPED_AT_RULES = new Set([
  "import",
  "namespace",
  "charset",
  "property",
]);

/** Selectors that name the page itself; in a note they mean its body. */
const ROOT_SELECTORS = new Set(["html", "body", ":root", "html body"]);

interface Cursor {
  text: string;
  at: number;
}

function skipString(c: Cursor, quote: string): void {
  c.at++;
  while (c.at < c.text.length) {
    const ch = c.text[c.at];
    if (ch === "\\") c.at += 2;
    else if (ch === quote || ch === "\n") {
      c.at++;
      return;
    } else c.at++;
  }
}

/** Removes comments, keeping strings exactly as written. */
function stripComments(text: string): string {
  let out = "";
  const c: Cursor = { text, at: 0 };
  while (c.at < text.length) {
    const ch = text[c.at];
    if (ch === "/" && text[c.at + 1] === "*") {
      const end = text.indexOf("*/", c.at + 2);
      c.at = end < 0 ? text.length : end + 2;
      out += " ";
    } else if (ch === '"' || ch === "'") {
      const start = c.at;
      skipString(c, ch);
      out += text.slice(start, c.at);
    } else if (ch === "\\") {
      out += text.slice(c.at, c.at + 2);
      c.at += 2;
    } else {
      out += ch;
      c.at++;
    }
  }
  return out;
}

/**
 * Walks the text from the cursor, stepping over strings and escapes, and
 * hands every other character to `visit`; stops where `visit` says so (the
 * cursor then stands on that character) or at the end.
 */
function walk(c: Cursor, visit: (ch: string) => boolean): void {
  while (c.at < c.text.length) {
    const ch = c.text[c.at];
    if (ch === '"' || ch === "'") {
      skipString(c, ch);
      continue;
    }
    if (ch === "\\") {
      c.at += 2;
      continue;
    }
    if (visit(ch)) return;
    c.at++;
  }
}

/** Tracks the nesting of brackets and parentheses; true while inside any. */
function bracketDepth(): (ch: string) => boolean {
  let depth = 0;
  return (ch) => {
    if (ch === "(" || ch === "[") depth++;
    else if ((ch === ")" || ch === "]") && depth > 0) depth--;
    return depth > 0 || ch === ")" || ch === "]";
  };
}

/**
 * Reads up to (not including) the first `{`, `;` or `}` outside strings,
 * brackets and parentheses.
 */
function readPrelude(c: Cursor): string {
  const start = c.at;
  const nested = bracketDepth();
  walk(c, (ch) => !nested(ch) && (ch === "{" || ch === ";" || ch === "}"));
  return c.text.slice(start, Math.min(c.at, c.text.length));
}

/**
 * Reads a block's contents after its `{`, up to the matching `}` (consumed)
 * or the end of the text (an unclosed block ends there, as in a browser).
 */
function readBlock(c: Cursor): string {
  const start = c.at;
  let depth = 0;
  let closed = false;
  walk(c, (ch) => {
    if (ch === "{") depth++;
    else if (ch === "}") {
      if (depth === 0) return (closed = true);
      depth--;
    }
    return false;
  });
  const body = c.text.slice(start, Math.min(c.at, c.text.length));
  if (closed) c.at++;
  return body;
}

/** Splits a selector list on commas outside strings, brackets and parentheses. */
function splitSelectorList(prelude: string): string[] {
  const parts: string[] = [];
  const c: Cursor = { text: prelude, at: 0 };
  const nested = bracketDepth();
  let start = 0;
  walk(c, (ch) => {
    if (!nested(ch) && ch === ",") {
      parts.push(prelude.slice(start, c.at));
      start = c.at + 1;
    }
    return false;
  });
  parts.push(prelude.slice(start));
  return parts.map((part) => part.trim()).filter((part) => part.length > 0);
}

/** Where a trailing pseudo-element (`::before`, `:after`…) begins, or -1. */
function pseudoElementStart(selector: string): number {
  const match =
    /(::?(?:before|after|first-line|first-letter|marker|placeholder|selection|backdrop|file-selector-button)|::[\w-]+(?:\([^)]*\))?)$/i.exec(
      selector,
    );
  return match ? match.index : -1;
}

/**
 * One selector confined to the scope: it can then match only elements inside
 * the scope element. A selector that names the page itself names the scope.
 */
export function scopeSelector(selector: string, scope: string): string {
  const trimmed = selector.trim();
  if (ROOT_SELECTORS.has(trimmed.toLowerCase().replace(/\s+/g, " ")))
    return scope;
  const pseudo = pseudoElementStart(trimmed);
  const base = pseudo < 0 ? trimmed : trimmed.slice(0, pseudo);
  const tail = pseudo < 0 ? "" : trimmed.slice(pseudo);
  if (base.trim() === "") return `${scope} *${tail}`;
  if (ROOT_SELECTORS.has(base.trim().toLowerCase())) return `${scope}${tail}`;
  // `:is()` keeps the selector's own meaning (its combinators and
  // specificity) while the descendant combinator in front of it requires the
  // matched element to lie inside the scope.
  return `${scope} :is(${base})${tail}`;
}

function scopeRules(text: string, scope: string): string {
  const c: Cursor = { text, at: 0 };
  const out: string[] = [];
  while (c.at < text.length) {
    const prelude = readPrelude(c).trim();
    const stop = text[c.at];
    c.at++;
    if (stop === "}") continue; // an unmatched closing brace: ignored, as browsers do
    if (prelude.startsWith("@")) {
      const name = /^@([\w-]+)/.exec(prelude)?.[1]?.toLowerCase() ?? "";
      if (stop !== "{") {
        // A statement at-rule such as `@import url(x);`.
        if (!DROPPED_AT_RULES.has(name) && name !== "") out.push(`${prelude};`);
        continue;
      }
      const body = readBlock(c);
      if (DROPPED_AT_RULES.has(name)) continue;
      if (GROUPING_AT_RULES.has(name))
        out.push(`${prelude}{${scopeRules(body, scope)}}`);
      else out.push(`${prelude}{${balancedDeclarations(body)}}`);
      continue;
    }
    if (stop !== "{") continue; // declarations outside any rule mean nothing
    const body = readBlock(c);
    const selectors = splitSelectorList(prelude);
    if (selectors.length === 0) continue;
    const scoped = selectors.map((s) => scopeSelector(s, scope)).join(", ");
    out.push(`${scoped}{${balancedDeclarations(body)}}`);
  }
  return out.join("\n");
}

/**
 * A declaration block written back with its braces balanced: an extra `{`
 * inside it (kept by `readBlock` as nesting) must not leave the output open.
 */
function balancedDeclarations(body: string): string {
  let depth = 0;
  walk({ text: body, at: 0 }, (ch) => {
    if (ch === "{") depth++;
    else if (ch === "}") depth--;
    return false;
  });
  // An unterminated string or escape at the end would swallow the closing
  // brace; end it first.
  let closed = body;
  const tail = unterminatedQuote(body);
  if (tail) closed += tail;
  if (closed.endsWith("\\")) closed += " ";
  return closed + "}".repeat(Math.max(0, depth));
}

function unterminatedQuote(text: string): string {
  const c: Cursor = { text, at: 0 };
  while (c.at < text.length) {
    const ch = text[c.at];
    if (ch === '"' || ch === "'") {
      const start = c.at;
      skipString(c, ch);
      const last = text[c.at - 1];
      if (c.at >= text.length && (c.at - start < 2 || last !== ch)) return ch;
      continue;
    }
    c.at += ch === "\\" ? 2 : 1;
  }
  return "";
}

/** The note's style sheet rewritten so that it applies inside `scope` only. */
export function scopeNoteStyles(
  css: string,
  scope: string = NOTE_STYLE_SCOPE,
): string {
  return scopeRules(stripComments(css), scope);
}
