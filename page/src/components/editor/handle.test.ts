import { afterEach, describe, expect, it } from "vitest";
import { EditorSelection, type Text } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { createEditorSetup, createEditorState } from "./extensions";
import { createEditorHandle } from "./handle";
import { installJsdomLayoutStubs } from "./jsdomLayout";

installJsdomLayoutStubs();

let view: EditorView | null = null;
let changes: string[] = [];

function editor(doc: string, anchor = 0, head = anchor) {
  changes = [];
  const setup = createEditorSetup({
    onDocChange: (d: Text) => changes.push(d.toString()),
  });
  view = new EditorView({
    state: createEditorState(setup, doc, false, ""),
    parent: document.body,
  });
  view.dispatch({ selection: EditorSelection.single(anchor, head) });
  return { view, handle: createEditorHandle(() => view) };
}

afterEach(() => {
  view?.destroy();
  view = null;
});

const text = () => view!.state.doc.toString();
const cursor = () => {
  const { ranges, main } = view!.state.selection;
  expect(ranges).toHaveLength(1);
  expect(main.empty).toBe(true);
  return main.head;
};

describe("insertAtCursor", () => {
  it.each([
    ["empty selection uses the placeholder", "ab", 1, 1, "a**加粗文字**b", 9],
    ["wraps the selection", "x水位y", 1, 3, "x**水位**y", 7],
  ])("%s", (_name, doc, from, to, after, at) => {
    const { handle } = editor(doc, from, to);
    handle.insertAtCursor("**", "**", "加粗文字");
    expect(text()).toBe(after);
    expect(cursor()).toBe(at);
    expect(changes).toEqual([after]);
  });

  it("keeps a single cursor after several selections", () => {
    const { view: v, handle } = editor("aa bb");
    v.dispatch({
      selection: EditorSelection.create([
        EditorSelection.range(0, 2),
        EditorSelection.range(3, 5),
      ]),
    });
    handle.insertAtCursor("`", "`");
    expect(text()).toBe("`aa` bb");
    expect(cursor()).toBe(4);
  });
});

describe("insertLine", () => {
  it("prefixes every line from the selection's start line to its end line", () => {
    const doc = "l1\nl2\nline three\nl4\nl5\nl6";
    const from = doc.indexOf("ne three");
    const to = doc.indexOf("l5");
    const { handle } = editor(doc, from, to);
    handle.insertLine("> ");
    expect(text()).toBe("l1\nl2\n> line three\n> l4\n> l5\nl6");
    expect(cursor()).toBe(doc.indexOf("line three") + 2);
  });
});

describe("insertText", () => {
  it("inserts at the head without replacing the selection", () => {
    const { handle } = editor("abcd", 1, 3);
    handle.insertText("XY");
    expect(text()).toBe("abcXYd");
    expect(cursor()).toBe(5);
  });
});

/** A document with the selection written as ‹ … › (or a lone ‹ for a cursor). */
function marked(source: string) {
  const from = source.indexOf("‹");
  const rest = source.replace("‹", "");
  const close = rest.indexOf("›");
  const to = close < 0 ? from : close;
  return { doc: rest.replace("›", ""), from, to };
}

describe("applyFontStyle", () => {
  it.each<[string, string, Record<string, string>, string]>([
    [
      "wraps 文字 when nothing is selected",
      "a‹b",
      { color: "#ff0000" },
      'a<span style="color: #ff0000">文字</span>b',
    ],
    [
      "wraps the selected word",
      "‹说明›",
      { "font-family": "'宋体'" },
      "<span style=\"font-family: '宋体'\">说明</span>",
    ],
    [
      "merges into a span enclosing exactly the selection",
      '<span style="color: #ff0000">‹水位›</span>',
      { "font-size": "16px" },
      '<span style="color: #ff0000; font-size: 16px">水位</span>',
    ],
    [
      "replaces a property in place, reading a single-quoted, spaced, upper-case attribute",
      "<span class=k STYLE = 'color:red;background: yellow; junk'>‹x›</span>",
      { color: "blue", "font-size": "" },
      '<span style="color: blue; background: yellow">x</span>',
    ],
    [
      "nests a new span when the selection is one character wider",
      '<span style="color: red">‹水位<›/span>',
      { color: "blue" },
      '<span style="color: red"><span style="color: blue">水位<</span>/span>',
    ],
  ])("%s", (_name, source, styles, after) => {
    const { doc, from, to } = marked(source);
    const { handle } = editor(doc, from, to);
    handle.applyFontStyle(styles);
    expect(text()).toBe(after);
    expect(changes).toEqual([after]);
  });

  it("puts the cursor at the span's content after a merge, after the span after wrapping", () => {
    const { doc, from, to } = marked('<span style="color: red">‹水位›</span>');
    const { handle } = editor(doc, from, to);
    handle.applyFontStyle({ background: "#fff" });
    expect(cursor()).toBe('<span style="color: red; background: #fff">'.length);

    const { handle: other } = editor("ab", 1);
    other.applyFontStyle({ color: "red" });
    expect(cursor()).toBe(1 + '<span style="color: red">文字</span>'.length);
  });
});

describe("scrollToLine", () => {
  it.each([
    [0, 0],
    [2, 2],
    [3, 4],
    [99, 4],
    [Number.NaN, 0],
  ])("line %s puts the cursor at offset %s", (line, at) => {
    const { handle } = editor("a\nb\nc", 5);
    handle.scrollToLine(line);
    expect(cursor()).toBe(at);
    expect(changes).toEqual([]);
  });
});

describe("undo and redo", () => {
  it("step through the history and report each change", () => {
    const { handle } = editor("");
    handle.insertText("one");
    handle.undo();
    expect(text()).toBe("");
    handle.redo();
    expect(text()).toBe("one");
    expect(changes).toEqual(["one", "", "one"]);
  });

  it("do nothing without an editor", () => {
    const handle = createEditorHandle(() => null);
    expect(() => {
      handle.focus();
      handle.insertText("x");
      handle.applyFontStyle({ color: "red" });
      handle.scrollToLine(3);
      handle.undo();
    }).not.toThrow();
  });
});
