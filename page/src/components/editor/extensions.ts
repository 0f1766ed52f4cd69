// The editor's configuration, built once per editor instance. The order
// matters: it decides, among other things, which paste and drop handler runs
// first.

import {
  Compartment,
  EditorState,
  type Extension,
  type Text,
} from "@codemirror/state";
import {
  EditorView,
  drawSelection,
  dropCursor,
  gutters,
  highlightActiveLine,
  highlightActiveLineGutter,
  keymap,
  lineNumbers,
  placeholder,
} from "@codemirror/view";
import {
  defaultKeymap,
  history,
  historyKeymap,
  indentWithTab,
} from "@codemirror/commands";
import {
  bracketMatching,
  indentOnInput,
  indentUnit,
} from "@codemirror/language";
import { currentMarkdown } from "./markdownLanguage";
import { colours, baseTheme } from "./theme";
import { searchHighlight } from "./searchHighlight";
import { dragCursorHint, middleButtonColumnSelection } from "./pointer";
import { WELCOME_TEXT } from "./welcome";

export interface EditorConfig {
  /** Called with the document after every change made in the editor. */
  onDocChange: (doc: Text) => void;
  /** Paste and drop handlers for content from outside. */
  pasteAndDrop?: Extension;
}

export interface EditorSetup {
  /** Everything but the three slots; reused for every state of the instance. */
  extensions: Extension[];
  /** The Markdown language: its grammar alone until the whole language is loaded. */
  languageSlot: Compartment;
  /** Light or dark theme with its syntax colours. */
  colourSlot: Compartment;
  /** The search-term marker, or nothing. */
  highlightSlot: Compartment;
}

export function createEditorSetup(config: EditorConfig): EditorSetup {
  const extensions: Extension[] = [
    EditorState.allowMultipleSelections.of(true),
    // The text wraps, so nothing scrolls sideways and the gutter need not be
    // sticky; a sticky gutter as tall as a long note adds to WebKit's layout
    // after each keystroke.
    gutters({ fixed: false }),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightActiveLine(),
    drawSelection(),
    dropCursor(),
    middleButtonColumnSelection,
    history(),
    indentOnInput(),
    bracketMatching(),
    indentUnit.of("  "),
    keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
    EditorView.lineWrapping,
    placeholder(WELCOME_TEXT),
    baseTheme,
    config.pasteAndDrop ?? [],
    dragCursorHint,
    EditorView.updateListener.of((update) => {
      if (update.docChanged) config.onDocChange(update.state.doc);
    }),
  ];
  return {
    extensions,
    languageSlot: new Compartment(),
    colourSlot: new Compartment(),
    highlightSlot: new Compartment(),
  };
}

/** A fresh state (with an empty undo history) showing `doc`. */
export function createEditorState(
  setup: EditorSetup,
  doc: string,
  dark: boolean,
  highlight: string,
): EditorState {
  return EditorState.create({
    doc,
    extensions: [
      setup.extensions,
      setup.languageSlot.of(currentMarkdown()),
      setup.colourSlot.of(colours(dark)),
      setup.highlightSlot.of(searchHighlight(highlight)),
    ],
  });
}
