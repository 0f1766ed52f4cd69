// Marks every occurrence of the sidebar's full-text search term in the visible
// part of the document, ignoring letter case.

import type { Extension } from "@codemirror/state";
import {
  Decoration,
  MatchDecorator,
  ViewPlugin,
  type DecorationSet,
  type EditorView,
  type ViewUpdate,
} from "@codemirror/view";

/** The term with every character that means something in a regular expression escaped. */
export function escapeRegExp(term: string): string {
  return term.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

const mark = Decoration.mark({ class: "cm-search-highlight" });

/** Content of the highlight slot: nothing for an empty term. */
export function searchHighlight(term: string): Extension {
  if (term === "") return [];
  const matcher = new MatchDecorator({
    regexp: new RegExp(escapeRegExp(term), "gi"),
    decoration: mark,
  });
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = matcher.createDeco(view);
      }
      update(update: ViewUpdate) {
        this.decorations = matcher.updateDeco(update, this.decorations);
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
}
