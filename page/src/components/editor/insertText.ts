// Writing a block of text into the editor without replacing the selection:
// the toolbar's insertions, staged files and dropped files all land this way.

import { EditorSelection, type TransactionSpec } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";

export interface InsertTextOptions {
  /** Document position to insert at; the main cursor by default. */
  at?: number;
  /** The transaction's user event ("input", "input.paste", "input.drop"). */
  userEvent?: string;
  /** Effects to dispatch in the same transaction. */
  effects?: TransactionSpec["effects"];
}

/**
 * Inserts `text` at a position (the main cursor by default), puts the cursor
 * right after it, scrolls it into view and gives the editor the focus.
 */
export function insertTextAt(
  view: EditorView,
  text: string,
  options: InsertTextOptions = {},
): void {
  const at = options.at ?? view.state.selection.main.head;
  view.dispatch({
    changes: { from: at, insert: text },
    selection: EditorSelection.cursor(at + text.length),
    scrollIntoView: true,
    userEvent: options.userEvent ?? "input",
    effects: options.effects,
  });
  view.focus();
}
