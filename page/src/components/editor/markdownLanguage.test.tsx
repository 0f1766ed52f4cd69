import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { createRef } from "react";
import { syntaxTree } from "@codemirror/language";
import { EditorView } from "@codemirror/view";
import type { EditorState } from "@codemirror/state";
import { Editor, type EditorHandle } from "../Editor";
import { installJsdomLayoutStubs } from "./jsdomLayout";
import { pasteAddressAsLink } from "./pasteLink";

installJsdomLayoutStubs();
afterEach(cleanup);

const NOTE = [
  "# 闸门启闭记录",
  "",
  "- 第一项",
  "",
  "```javascript",
  "const opening = 0.5;",
  "```",
  "",
].join("\n");

/** The innermost node at the code block's variable name, nested languages included. */
const nodeInCode = (state: EditorState) =>
  syntaxTree(state).resolveInner(state.doc.toString().indexOf("opening") + 2, 1)
    .name;

function viewOf(container: HTMLElement): EditorView {
  const view = EditorView.findFromDOM(container.querySelector(".cm-editor")!);
  expect(view).not.toBeNull();
  return view!;
}

/** Presses Enter in the editor as its keymap sees it. */
function pressEnter(view: EditorView) {
  const event = new KeyboardEvent("keydown", { key: "Enter", bubbles: true });
  view.contentDOM.dispatchEvent(event);
}

describe("the editor's Markdown language", () => {
  it("draws the first frame with the grammar alone, then parses code blocks and continues lists", async () => {
    // The first frame is the next animation frame; until it is drawn the
    // whole language is not asked for.
    const frames: FrameRequestCallback[] = [];
    const raf = vi
      .spyOn(window, "requestAnimationFrame")
      .mockImplementation((cb) => frames.push(cb));
    const ref = createRef<EditorHandle>();
    const { container } = render(
      <Editor
        ref={ref}
        body={NOTE}
        onChange={() => {}}
        darkMode={false}
        highlight=""
      />,
    );
    const view = viewOf(container);
    expect(syntaxTree(view.state).resolveInner(2, 1).name).toBe("ATXHeading1");
    expect(nodeInCode(view.state)).toBe("CodeText");
    // The grammar alone is known as Markdown: an address pasted over a
    // word of the heading links it, as with the whole language.
    view.dispatch({ selection: { anchor: 2, head: 4 } });
    expect(pasteAddressAsLink(view, "www.example.com")).toBe(true);
    expect(view.state.doc.line(1).text).toBe(
      "# [闸门](https://www.example.com)启闭记录",
    );
    view.dispatch({
      changes: {
        from: 0,
        to: view.state.doc.line(1).to,
        insert: "# 闸门启闭记录",
      },
    });

    raf.mockRestore();
    act(() => frames.splice(0).forEach((cb) => cb(performance.now())));
    await vi.waitFor(
      () => expect(nodeInCode(view.state)).toBe("VariableDefinition"),
      { timeout: 5000 },
    );

    // The Markdown keys came with it: Enter after a list item starts the next.
    const itemEnd = NOTE.indexOf("第一项") + "第一项".length;
    view.dispatch({ selection: { anchor: itemEnd } });
    pressEnter(view);
    expect(view.state.doc.line(4).text).toBe("- ");
  });

  it("gives a note shown later the whole language at once", async () => {
    const first = render(
      <Editor body="" onChange={() => {}} darkMode={false} highlight="" />,
    );
    await vi.waitFor(
      () => {
        const view = viewOf(first.container);
        view.dispatch({ changes: { from: 0, insert: NOTE } });
        expect(nodeInCode(view.state)).toBe("VariableDefinition");
      },
      { timeout: 5000 },
    );
    cleanup();
    // The language is loaded once for the page: a new editor parses its
    // note with it from the start, before any frame.
    const { container } = render(
      <Editor body={NOTE} onChange={() => {}} darkMode={false} highlight="" />,
    );
    expect(nodeInCode(viewOf(container).state)).toBe("VariableDefinition");
  });
});
