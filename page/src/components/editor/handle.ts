// The editor handle: the only way other parts of the page change the editor's
// text or cursor. Every operation does nothing while no editor exists.

import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { redo as redoCommand, undo as undoCommand } from "@codemirror/commands";
import { insertTextAt } from "./insertText";
import { planFontStyle, SPAN_LOOKAROUND, type StyleMap } from "./fontStyle";

export interface EditorHandle {
  focus(): void;
  /** Replaces the selection by prefix + selection (or placeholder) + suffix. */
  insertAtCursor(prefix: string, suffix?: string, placeholder?: string): void;
  /** Puts the prefix at the start of every line the selection touches. */
  insertLine(prefix: string): void;
  /** Inserts text at the cursor without replacing the selection. */
  insertText(text: string): void;
  applyFontStyle(styles: StyleMap): void;
  undo(): void;
  redo(): void;
  /** Moves the cursor to the start of a line (from 1, clamped) and scrolls it to the top. */
  scrollToLine(line: number): void;
}

export function createEditorHandle(
  getView: () => EditorView | null,
): EditorHandle {
  const withView = (action: (view: EditorView) => void) => () => {
    const view = getView();
    if (view) action(view);
  };

  return {
    focus: () => getView()?.focus(),

    insertAtCursor(prefix, suffix = "", placeholder = "") {
      withView((view) => {
        const { from, to } = view.state.selection.main;
        const insert =
          prefix + (view.state.sliceDoc(from, to) || placeholder) + suffix;
        view.dispatch({
          changes: { from, to, insert },
          selection: EditorSelection.cursor(from + insert.length),
          scrollIntoView: true,
          userEvent: "input",
        });
        view.focus();
      })();
    },

    insertLine(prefix) {
      withView((view) => {
        const { doc, selection } = view.state;
        const first = doc.lineAt(selection.main.from);
        const last = doc.lineAt(selection.main.to);
        const changes = [];
        for (let n = first.number; n <= last.number; n++) {
          changes.push({ from: doc.line(n).from, insert: prefix });
        }
        view.dispatch({
          changes,
          selection: EditorSelection.cursor(first.from + prefix.length),
          scrollIntoView: true,
          userEvent: "input",
        });
        view.focus();
      })();
    },

    insertText(text) {
      withView((view) => insertTextAt(view, text))();
    },

    applyFontStyle(styles) {
      withView((view) => {
        const { state } = view;
        const { from, to } = state.selection.main;
        const edit = planFontStyle(
          state.sliceDoc(Math.max(0, from - SPAN_LOOKAROUND), from),
          state.sliceDoc(from, to),
          state.sliceDoc(to, Math.min(state.doc.length, to + SPAN_LOOKAROUND)),
          from,
          to,
          styles,
        );
        view.dispatch({
          changes: { from: edit.from, to: edit.to, insert: edit.insert },
          selection: EditorSelection.cursor(edit.cursor),
          scrollIntoView: edit.scroll,
          userEvent: "input",
        });
        view.focus();
      })();
    },

    undo: withView((view) => {
      undoCommand(view);
    }),
    redo: withView((view) => {
      redoCommand(view);
    }),

    scrollToLine(line) {
      withView((view) => {
        const { doc } = view.state;
        const n = Math.min(doc.lines, Math.max(1, Math.floor(line) || 1));
        const at = doc.line(n).from;
        view.dispatch({
          selection: EditorSelection.cursor(at),
          effects: EditorView.scrollIntoView(at, { y: "start", yMargin: 16 }),
        });
      })();
    },
  };
}
