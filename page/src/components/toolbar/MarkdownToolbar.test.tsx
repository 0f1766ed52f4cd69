import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MINDMAP_TEMPLATE, TABLE_BLOCK } from "../../lib/templates";
import {
  MarkdownToolbar,
  type InsertDialogProps,
  type MarkdownToolbarProps,
} from "./MarkdownToolbar";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function fakeEditor() {
  return {
    insertAtCursor: vi.fn(),
    insertLine: vi.fn(),
    insertText: vi.fn(),
    applyFontStyle: vi.fn(),
    undo: vi.fn(),
    redo: vi.fn(),
  };
}

function toolbar(props: Partial<MarkdownToolbarProps> = {}) {
  const editor = fakeEditor();
  const callbacks = {
    onTogglePreview: vi.fn(),
    onToggleSidebar: vi.fn(),
    onSave: vi.fn(),
    onToggleDark: vi.fn(),
    onFontIncrease: vi.fn(),
    onFontDecrease: vi.fn(),
    onToggleFullscreen: vi.fn(),
  };
  const view = render(
    <MarkdownToolbar
      editorRef={{ current: editor }}
      isPreview={false}
      darkMode={false}
      isFullscreen={false}
      {...callbacks}
      {...props}
    />,
  );
  return { editor, view, ...callbacks };
}

const press = (label: string) =>
  fireEvent.click(screen.getByRole("button", { name: label }));

describe("MarkdownToolbar", () => {
  it.each([
    ["加粗", ["**", "**", "加粗文字"]],
    ["斜体", ["*", "*", "斜体文字"]],
    ["下划线", ["<u>", "</u>", "下划线文字"]],
    ["删除线", ["~~", "~~", "删除线文字"]],
    ["下标", ["<sub>", "</sub>", "下标"]],
    ["上标", ["<sup>", "</sup>", "上标"]],
    ["插入链接", ["[", "](url)", "链接文字"]],
    ["引用链接", ["[", "][ref]", "链接文字"]],
    ["行内代码", ["`", "`", "代码"]],
    ["分割线", ["\n---\n", "", ""]],
    ["表格", [TABLE_BLOCK, "", ""]],
    ["思维导图", [MINDMAP_TEMPLATE, "", ""]],
  ])("%s inserts %j at the cursor", (label, args) => {
    const { editor } = toolbar();
    press(label);
    expect(editor.insertAtCursor).toHaveBeenCalledWith(...args);
  });

  it.each([
    ["待办", "- [ ] "],
    ["一级标题", "# "],
    ["二级标题", "## "],
    ["无序列表", "- "],
    ["有序列表", "1. "],
    ["引用", "> "],
  ])("%s prefixes the selected lines with %j", (label, prefix) => {
    const { editor } = toolbar();
    press(label);
    press(label);
    expect(editor.insertLine.mock.calls).toEqual([[prefix], [prefix]]);
  });

  it("writes the site record with today's date in UTC", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2024-05-02T07:30:00+08:00"));
    const { editor } = toolbar();
    press("模版");
    expect(editor.insertAtCursor.mock.calls[0][0]).toMatch(
      /^> 记录人: {2}\| 日期: 2024-05-01 \| 项目: \n/,
    );
  });

  it("inserts a code block from the language list", () => {
    const { editor } = toolbar();
    press("代码块");
    expect(screen.getByText("选择语言")).toBeTruthy();
    fireEvent.click(screen.getByRole("option", { name: "纯文本" }));
    expect(editor.insertAtCursor).toHaveBeenCalledWith(
      "\n```\n",
      "\n```\n",
      "代码",
    );
    press("代码块");
    fireEvent.click(screen.getByRole("option", { name: "Bash / Shell" }));
    expect(editor.insertAtCursor).toHaveBeenLastCalledWith(
      "\n```bash\n",
      "\n```\n",
      "代码",
    );
    expect(screen.queryByText("选择语言")).toBeNull();
  });

  it.each([
    ["文字颜色", "#ff0000", { color: "#ff0000" }],
    ["背景色", "rgba(0, 0, 255, 0.5)", { background: "rgba(0, 0, 255, 0.5)" }],
    ["字体", "宋体", { "font-family": "'宋体'" }],
    ["字号", "18px", { "font-size": "18px" }],
  ])("%s applies %s as a style span", (button, entry, style) => {
    const { editor } = toolbar();
    press(button);
    fireEvent.click(
      screen.queryByRole("option", { name: entry }) ??
        screen.getByRole("button", { name: entry }),
    );
    expect(editor.applyFontStyle).toHaveBeenCalledWith(style);
  });

  it("applies a custom colour only when it changes", () => {
    const { editor } = toolbar();
    press("文字颜色");
    const input = document.querySelector(
      'input[type="color"]',
    ) as HTMLInputElement;
    expect(input.value).toBe("#000000");
    fireEvent.change(input, { target: { value: "#000000" } });
    expect(editor.applyFontStyle).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "#123456" } });
    expect(editor.applyFontStyle).toHaveBeenCalledWith({ color: "#123456" });
  });

  it("opens a pop-up under its button and closes it on the covering layer", () => {
    toolbar();
    const button = screen.getByRole("button", { name: "字号" });
    button.getBoundingClientRect = () => ({ left: 120, bottom: 40 }) as DOMRect;
    fireEvent.click(button);
    const popup = document.querySelector(".kp-popup") as HTMLElement;
    expect([popup.style.left, popup.style.top]).toEqual(["120px", "46px"]);
    fireEvent.click(screen.getByTestId("popup-layer"));
    expect(document.querySelector(".kp-popup")).toBeNull();
  });

  it("calls the shell and leaves the no-action buttons inert", () => {
    const { editor, view: _view, ...callbacks } = toolbar();
    for (const label of ["画图", "发布", "修改历史"]) press(label);
    const calls = [...Object.values(editor), ...Object.values(callbacks)].map(
      (fn) => fn.mock.calls.length,
    );
    expect(calls.every((count) => count === 0)).toBe(true);
    press("保存");
    press("预览");
    press("实时预览");
    press("边栏");
    press("全屏");
    press("增大字号");
    press("减小字号");
    press("深色模式");
    press("撤销");
    press("重做");
    expect(callbacks.onSave).toHaveBeenCalledTimes(1);
    expect(callbacks.onTogglePreview).toHaveBeenCalledTimes(2);
    expect(callbacks.onToggleSidebar).toHaveBeenCalledTimes(1);
    expect(callbacks.onToggleFullscreen).toHaveBeenCalledTimes(1);
    expect(callbacks.onFontIncrease).toHaveBeenCalledTimes(1);
    expect(callbacks.onFontDecrease).toHaveBeenCalledTimes(1);
    expect(callbacks.onToggleDark).toHaveBeenCalledTimes(1);
    expect(editor.undo).toHaveBeenCalledTimes(1);
    expect(editor.redo).toHaveBeenCalledTimes(1);
  });

  it("shows the active states and the dark-mode toggle", () => {
    toolbar({ isPreview: true, isFullscreen: true, darkMode: true });
    for (const label of ["预览", "实时预览", "全屏"]) {
      expect(screen.getByRole("button", { name: label }).className).toContain(
        "is-active",
      );
    }
    expect(
      screen.getByRole("button", { name: "保存" }).className,
    ).not.toContain("is-active");
    const toggle = screen.getByRole("button", { name: "浅色模式" });
    expect(toggle.querySelector("svg")!.getAttribute("data-icon")).toBe("sun");
  });

  it("does nothing to the text while the editor is not there", () => {
    const { onSave } = toolbar({ editorRef: { current: null } });
    press("加粗");
    press("一级标题");
    press("保存");
    expect(onSave).toHaveBeenCalled();
  });

  it("opens an insertion dialog and inserts its text", () => {
    function FakeDialog({ open, onInsert, onClose }: InsertDialogProps) {
      return open ? (
        <button type="button" onClick={() => (onInsert("![x](y)"), onClose())}>
          insert
        </button>
      ) : null;
    }
    const { editor } = toolbar({ dialogs: { ImageInsertDialog: FakeDialog } });
    expect(screen.queryByRole("button", { name: "insert" })).toBeNull();
    press("图片");
    press("insert");
    expect(editor.insertText).toHaveBeenCalledWith("![x](y)");
    expect(screen.queryByRole("button", { name: "insert" })).toBeNull();
  });
});
