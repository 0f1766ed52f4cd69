import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FileMenu, type FileMenuProps } from "./FileMenu";

afterEach(cleanup);

function menu() {
  const props: FileMenuProps = {
    onOpenFile: vi.fn(),
    onImportZip: vi.fn(),
    onExportFile: vi.fn(),
    onExportZip: vi.fn(),
    onAbout: vi.fn(),
  };
  render(
    <div>
      <FileMenu {...props} />
      <p>outside</p>
    </div>,
  );
  return props;
}

const button = () => screen.getByRole("button", { name: "文件" });
const list = () => screen.queryByRole("menu");

describe("FileMenu", () => {
  it("lists the items in order with two separators", () => {
    menu();
    expect(list()).toBeNull();
    fireEvent.click(button());
    const rows = [...list()!.children].map((row) =>
      row.getAttribute("role") === "separator" ? "—" : row.textContent,
    );
    expect(rows).toEqual([
      "打开 Markdown 文件",
      "从压缩包导入",
      "—",
      "导出为 Markdown 文件",
      "导出压缩包（含图片/附件/视频）",
      "—",
      "关于",
    ]);
    fireEvent.click(button());
    expect(list()).toBeNull();
  });

  it.each([
    ["打开 Markdown 文件", "onOpenFile"],
    ["从压缩包导入", "onImportZip"],
    ["导出为 Markdown 文件", "onExportFile"],
    ["导出压缩包（含图片/附件/视频）", "onExportZip"],
    ["关于", "onAbout"],
  ] as const)("%s closes the menu, then calls %s", (label, callback) => {
    const props = menu();
    let openWhenCalled: boolean | null = null;
    vi.mocked(props[callback]).mockImplementation(() => {
      openWhenCalled = list() !== null;
    });
    fireEvent.click(button());
    fireEvent.click(screen.getByRole("menuitem", { name: label }));
    expect(props[callback]).toHaveBeenCalledTimes(1);
    expect(openWhenCalled).toBe(false);
    expect(list()).toBeNull();
    for (const [, other] of Object.entries(props).filter(
      ([name]) => name !== callback,
    ))
      expect(other).not.toHaveBeenCalled();
  });

  it("closes on a press outside, not on one inside", () => {
    menu();
    fireEvent.click(button());
    fireEvent.mouseDown(list()!);
    expect(list()).not.toBeNull();
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(list()).toBeNull();
  });
});
