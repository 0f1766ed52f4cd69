// The editor's look: a base table that always applies, and a light or a dark
// table with its syntax colours that sits in the colour slot.

import { EditorView } from "@codemirror/view";
import type { Extension } from "@codemirror/state";
import {
  defaultHighlightStyle,
  HighlightStyle,
  syntaxHighlighting,
  type TagStyle,
} from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { oneDarkHighlightStyle } from "@codemirror/theme-one-dark";
import { EDITOR_FONT_STACK } from "./fontStack";

const MONOSPACE =
  'ui-monospace, SFMono-Regular, Menlo, Consolas, "Liberation Mono", monospace';

const SELECTION =
  "&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground";

export const baseTheme = EditorView.theme({
  "&": {
    height: "100%",
    fontSize: "calc(15px * var(--font-scale))",
    // The editor's size comes from the pane, never from its content: with
    // this, a keystroke lays out the editor alone instead of the whole page.
    contain: "strict",
  },
  ".cm-scroller": {
    fontFamily: EDITOR_FONT_STACK,
    lineHeight: "1.75",
    overflow: "auto",
  },
  ".cm-content": { padding: "1.5rem" },
  ".cm-cursor, .cm-dropCursor": { borderLeftWidth: "2px", marginLeft: "-1px" },
  ".cm-gutters": { background: "transparent", border: "none" },
  ".cm-lineNumbers .cm-gutterElement": { color: "#9ca3af", minWidth: "2.4ch" },
  ".cm-search-highlight": {
    background: "rgba(250, 204, 21, 0.45)",
    borderRadius: "2px",
  },
  "&.cm-focused": { outline: "none" },
});

export const lightTheme = EditorView.theme(
  {
    "&": { background: "#ffffff" },
    ".cm-content": { color: "#1f2937", caretColor: "#2563eb" },
    ".cm-activeLine": { background: "rgba(99,102,241,0.06)" },
    ".cm-placeholder": { color: "#9ca3af" },
    [SELECTION]: { background: "rgba(147,197,253,0.4)" },
  },
  { dark: false },
);

export const darkTheme = EditorView.theme(
  {
    "&": { background: "#1e1e1e" },
    ".cm-content": { color: "#e5e7eb", caretColor: "#60a5fa" },
    ".cm-cursor, .cm-dropCursor": { borderLeftColor: "#e5e7eb" },
    ".cm-activeLine": { background: "rgba(99,102,241,0.10)" },
    ".cm-placeholder": { color: "#8b949e" },
    [SELECTION]: { background: "rgba(37,99,235,0.4)" },
  },
  { dark: true },
);

/** Later rules for the same tag replace earlier ones in a highlight style. */
function withChanges(
  base: HighlightStyle,
  changes: TagStyle[],
): HighlightStyle {
  return HighlightStyle.define([...base.specs, ...changes]);
}

// Default colours; headings bold without underline, code rose, Markdown marks amber.
export const lightHighlight = withChanges(defaultHighlightStyle, [
  { tag: tags.heading, fontWeight: "bold", textDecoration: "none" },
  { tag: tags.monospace, color: "#e11d48", fontFamily: MONOSPACE },
  { tag: tags.processingInstruction, color: "#d97706" },
]);

// One Dark colours; code rose, Markdown marks amber.
export const darkHighlight = withChanges(oneDarkHighlightStyle, [
  { tag: tags.monospace, color: "#fb7185", fontFamily: MONOSPACE },
  { tag: tags.processingInstruction, color: "#fbbf24" },
]);

/** Content of the colour slot. */
export function colours(dark: boolean): Extension {
  return dark
    ? [darkTheme, syntaxHighlighting(darkHighlight)]
    : [lightTheme, syntaxHighlighting(lightHighlight)];
}
