// The least page a React 18 + CodeMirror 6 Markdown editor can be: one React
// root holding a line of text and an editor with the Markdown grammar, its
// history and keys, in the editor's font stack. It reports "ready" the way
// the app does, once its first frame is drawn. The start-up benchmark runs it
// beside the app and the bare window: what it costs over the bare window is
// what these libraries cost before anything of the app's own runs.
import { useEffect, useLayoutEffect, useRef } from "react";
import { createRoot } from "react-dom/client";
import { EditorView, drawSelection, keymap } from "@codemirror/view";
import { EditorState } from "@codemirror/state";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import {
  Language,
  defaultHighlightStyle,
  defineLanguageFacet,
  syntaxHighlighting,
} from "@codemirror/language";
import { Emoji, GFM, Subscript, Superscript, parser } from "@lezer/markdown";
import { EDITOR_FONT_STACK } from "../page/src/components/editor/fontStack";

const markdown = new Language(
  defineLanguageFacet(),
  parser.configure([GFM, Subscript, Superscript, Emoji]),
  [],
  "markdown",
);

function Editor() {
  const host = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const view = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        extensions: [
          history(),
          drawSelection(),
          keymap.of([...defaultKeymap, ...historyKeymap]),
          markdown,
          syntaxHighlighting(defaultHighlightStyle),
          EditorView.lineWrapping,
          EditorView.theme({
            "&": { height: "100%" },
            ".cm-scroller": { fontFamily: EDITOR_FONT_STACK },
          }),
        ],
      }),
    });
    view.focus();
    return () => view.destroy();
  }, []);
  return <div ref={host} style={{ flex: 1, minHeight: 0 }} />;
}

function Page() {
  useEffect(() => {
    requestAnimationFrame(() =>
      setTimeout(
        () =>
          void fetch(`bare://app/ready?${performance.timeOrigin}`, {
            method: "POST",
          }),
        0,
      ),
    );
  }, []);
  return (
    <div
      style={{
        display: "flex",
        flexDirection: "column",
        height: "100vh",
        fontFamily: EDITOR_FONT_STACK,
      }}
    >
      <div>新建笔记 · 保存草稿 · 发布</div>
      <Editor />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
