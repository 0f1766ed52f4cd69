// The Markdown source editor (CodeMirror 6). It reports every change made in
// it to its owner and shows whatever text the owner puts in from outside.

// Before anything that loads CodeMirror's language module.
import "./editor/idleCallback";
import {
  forwardRef,
  memo,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useRef,
} from "react";
import type { Extension, Text } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import {
  createEditorSetup,
  createEditorState,
  type EditorSetup,
} from "./editor/extensions";
import { colours } from "./editor/theme";
import { searchHighlight } from "./editor/searchHighlight";
import { createEditorHandle, type EditorHandle } from "./editor/handle";
import { suppressMiddleButtonDefault } from "./editor/pointer";
import { loadFullMarkdown } from "./editor/markdownLanguage";
import { afterNextPaint } from "../lib/afterPaint";

export type { EditorHandle } from "./editor/handle";

export interface EditorProps {
  /**
   * Text put in from outside. When it or `bodyRevision` changes, the document
   * is replaced by it with a fresh undo history, so undo never brings back
   * another note's text. The replacement is not reported through onChange.
   */
  body: string;
  /** Bumped by the owner for every outside replacement, even by an equal text. */
  bodyRevision?: number;
  /**
   * Called after every change made in the editor (typing, paste, drop, handle
   * operations, undo, redo) with the whole document. It is CodeMirror's
   * immutable Text: `toString()` gives the text, so a keystroke in a large
   * note costs nothing until somebody reads it.
   */
  onChange: (doc: Text) => void;
  darkMode: boolean;
  /** Search term whose occurrences are marked; "" marks nothing. */
  highlight: string;
  /**
   * Paste and drop handlers; read once when the editor is created. Plugins in
   * it are re-created whenever another note is shown (the state is replaced).
   */
  pasteAndDrop?: Extension;
}

// Memoised: the shell re-renders on state changes that do not concern the editor.
export const Editor = memo(
  forwardRef<EditorHandle, EditorProps>(function Editor(
    { body, bodyRevision = 0, onChange, darkMode, highlight, pasteAndDrop },
    ref,
  ) {
    const containerRef = useRef<HTMLDivElement>(null);
    const viewRef = useRef<EditorView | null>(null);
    const setupRef = useRef<EditorSetup | null>(null);
    const onChangeRef = useRef(onChange);
    onChangeRef.current = onChange;
    // What the current document was last replaced with, to tell real changes of the props.
    const shown = useRef({ body, bodyRevision });
    const current = useRef({ darkMode, highlight });
    current.current = { darkMode, highlight };
    // Slot contents the view holds now.
    const applied = useRef({ darkMode, highlight });

    useImperativeHandle(
      ref,
      () => createEditorHandle(() => viewRef.current),
      [],
    );

    // Created while the page is committed, before the browser draws it: the
    // window's first frame then holds the editor, instead of a frame of the
    // shell without it followed by a second full style, layout and paint.
    useLayoutEffect(() => {
      const container = containerRef.current!;
      const setup = createEditorSetup({
        onDocChange: (doc) => onChangeRef.current(doc),
        pasteAndDrop,
      });
      setupRef.current = setup;
      const { darkMode: dark, highlight: term } = current.current;
      shown.current = { body, bodyRevision };
      applied.current = { darkMode: dark, highlight: term };
      performance.mark("kp:editor-start");
      const view = new EditorView({
        state: createEditorState(setup, body, dark, term),
        parent: container,
      });
      performance.mark("kp:editor-created");
      viewRef.current = view;
      const stopSuppressing = suppressMiddleButtonDefault(container);
      // The whole Markdown language replaces the grammar alone once the
      // first frame is on screen (a state made later starts with it).
      let live = true;
      const cancelLoad = afterNextPaint(() => {
        loadFullMarkdown().then(
          (language) => {
            if (live)
              view.dispatch({
                effects: setup.languageSlot.reconfigure(language),
              });
          },
          (err: unknown) => void Promise.reject(err),
        );
      });
      return () => {
        live = false;
        cancelLoad();
        stopSuppressing();
        view.destroy();
        viewRef.current = null;
        setupRef.current = null;
      };
      // Created once per mounted component; later props are applied below.
    }, []);

    useEffect(() => {
      const view = viewRef.current;
      const setup = setupRef.current;
      if (!view || !setup) return;
      if (
        shown.current.body === body &&
        shown.current.bodyRevision === bodyRevision
      )
        return;
      shown.current = { body, bodyRevision };
      const { darkMode: dark, highlight: term } = current.current;
      applied.current = { darkMode: dark, highlight: term };
      view.setState(createEditorState(setup, body, dark, term));
    }, [body, bodyRevision]);

    // Slots are swapped in place: text, selection, scroll and history stay.
    useEffect(() => {
      const view = viewRef.current;
      const setup = setupRef.current;
      if (!view || !setup || applied.current.darkMode === darkMode) return;
      applied.current.darkMode = darkMode;
      view.dispatch({
        effects: setup.colourSlot.reconfigure(colours(darkMode)),
      });
    }, [darkMode]);

    useEffect(() => {
      const view = viewRef.current;
      const setup = setupRef.current;
      if (!view || !setup || applied.current.highlight === highlight) return;
      applied.current.highlight = highlight;
      view.dispatch({
        effects: setup.highlightSlot.reconfigure(searchHighlight(highlight)),
      });
    }, [highlight]);

    return <div className="editor-pane" ref={containerRef} />;
  }),
);
