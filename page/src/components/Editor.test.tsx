import { afterEach, describe, expect, it, vi } from "vitest";
import { createRef } from "react";
import { cleanup, render } from "@testing-library/react";
import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { undoDepth } from "@codemirror/commands";
import { Editor, type EditorHandle, type EditorProps } from "./Editor";
import { installJsdomLayoutStubs } from "./editor/jsdomLayout";
import { escapeRegExp } from "./editor/searchHighlight";

installJsdomLayoutStubs();
afterEach(cleanup);

function mount(props: Partial<EditorProps> = {}) {
  const onChange = vi.fn();
  const ref = createRef<EditorHandle>();
  const all: EditorProps = {
    body: "",
    onChange,
    darkMode: false,
    highlight: "",
    ...props,
  };
  const result = render(<Editor ref={ref} {...all} />);
  const view = EditorView.findFromDOM(
    result.container.querySelector(".cm-editor") as HTMLElement,
  )!;
  const rerender = (next: Partial<EditorProps>) =>
    result.rerender(<Editor ref={ref} {...all} {...next} />);
  return { view, onChange, ref, rerender, container: result.container };
}

const type = (view: EditorView, text: string) =>
  view.dispatch({
    changes: { from: view.state.doc.length, insert: text },
    userEvent: "input.type",
  });

describe("Editor", () => {
  it("shows the welcome text as a placeholder that never reaches onChange", () => {
    const { view, onChange, container } = mount();
    const placeholder = container.querySelector(".cm-placeholder")!;
    expect(placeholder.textContent).toMatch(/^# 开始记录\.\.\./);
    expect(placeholder.textContent).toMatch(
      /工具栏提供了所有常用操作，点击即可插入。$/,
    );
    type(view, "x");
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange.mock.calls[0][0].toString()).toBe("x");
    expect(container.querySelector(".cm-placeholder")).toBeNull();
  });

  it("reports typing once per change and ignores the echo of the same text", () => {
    const { view, onChange, rerender } = mount({ body: "ab" });
    type(view, "c");
    rerender({ body: "ab" }); // the owner does not pass typed text back
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(view.state.doc.toString()).toBe("abc");
    expect(undoDepth(view.state)).toBe(1);
  });

  it("replaces the text for another note silently and with a fresh history", () => {
    const {
      view: first,
      onChange,
      rerender,
      ref,
    } = mount({ body: "note A", bodyRevision: 1 });
    type(first, " edited");
    onChange.mockClear();
    rerender({ body: "note B", bodyRevision: 2 });
    const view = EditorView.findFromDOM(
      document.querySelector(".cm-editor") as HTMLElement,
    )!;
    expect(view.state.doc.toString()).toBe("note B");
    expect(onChange).not.toHaveBeenCalled();
    ref.current!.undo();
    expect(view.state.doc.toString()).toBe("note B");

    // Loading a note whose text equals the current one still starts a new history.
    type(view, "!");
    rerender({ body: "note B!", bodyRevision: 3 });
    ref.current!.undo();
    expect(view.state.doc.toString()).toBe("note B!");
  });

  it("switches dark mode keeping text, selection and history", () => {
    const { view, rerender } = mount({ body: "text" });
    type(view, " more");
    view.dispatch({ selection: EditorSelection.single(1, 3) });
    expect(view.state.facet(EditorView.darkTheme)).toBe(false);
    rerender({ darkMode: true });
    expect(view.state.facet(EditorView.darkTheme)).toBe(true);
    expect(view.state.doc.toString()).toBe("text more");
    expect(view.state.selection.main).toMatchObject({ from: 1, to: 3 });
    expect(undoDepth(view.state)).toBe(1);
  });

  it("marks the search term literally and without regard to case", () => {
    const { container, rerender } = mount({
      body: "a.b A.B axb",
      highlight: "a.b",
    });
    const marks = () =>
      [...container.querySelectorAll(".cm-search-highlight")].map(
        (m) => m.textContent,
      );
    expect(marks()).toEqual(["a.b", "A.B"]);
    rerender({ highlight: "" });
    expect(marks()).toEqual([]);
  });

  it("suppresses the default action of a middle-button press", () => {
    const { container } = mount({ body: "x" });
    const press = (button: number) => {
      const event = new MouseEvent("mousedown", {
        button,
        bubbles: true,
        cancelable: true,
      });
      container.querySelector(".cm-content")!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(press(1)).toBe(true);
  });
});

describe("escapeRegExp", () => {
  it("escapes every character with a meaning in regular expressions", () => {
    const special = ".*+?^${}()|[]\\";
    expect(new RegExp(escapeRegExp(special)).test(`x${special}y`)).toBe(true);
    expect(escapeRegExp("水位-1")).toBe("水位-1");
  });
});
