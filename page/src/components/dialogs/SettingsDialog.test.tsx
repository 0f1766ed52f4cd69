import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { useState } from "react";
import { API_BASE_KEY, setApiBase } from "../../lib/server/apiBase";
import { HOST_HISTORY_KEY, readHistory } from "../../lib/server/history";
import { SettingsDialog } from "./SettingsDialog";
import {
  LIST_DEFAULTS,
  type ClassificationListKind,
  type ClassificationLists,
} from "../../lib/classification";

beforeEach(() => localStorage.clear());
afterEach(cleanup);

function setup() {
  const close = vi.fn();
  const notify = { success: vi.fn(), error: vi.fn() };
  render(
    <SettingsDialog
      lists={{ projects: [], phases: [], bidSections: [], disciplines: [] }}
      setList={vi.fn()}
      close={close}
      notify={notify}
    />,
  );
  const field = screen.getByLabelText(
    "kestrelpad-middleware 服务地址",
  ) as HTMLInputElement;
  const type = (value: string) =>
    fireEvent.change(field, { target: { value } });
  const save = () =>
    fireEvent.click(screen.getByRole("button", { name: "保存" }));
  return { close, notify, field, type, save };
}

describe("SettingsDialog's server address", () => {
  it("shows the stored address without the API suffix, focused", () => {
    setApiBase("http://10.1.2.3:8090");
    const t = setup();
    expect(t.field.value).toBe("http://10.1.2.3:8090");
    expect(document.activeElement).toBe(t.field);
    expect(t.field.placeholder).toBe("http://127.0.0.1:8090");
  });

  it.each([
    ["  ", "请输入中间件服务地址"],
    ["10.1.2.3:8090", "地址需以 http:// 或 https:// 开头"],
  ])("refuses to save %j and stays open", (typed, error) => {
    const t = setup();
    t.type(typed);
    t.save();
    expect(t.notify.error).toHaveBeenCalledWith(error);
    expect(t.close).not.toHaveBeenCalled();
    expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
  });

  it("saves an address, remembers it and closes", () => {
    const t = setup();
    t.type(" https://KB.example:8443/ ");
    t.save();
    expect(localStorage.getItem(API_BASE_KEY)).toBe(
      "https://KB.example:8443/api/v1",
    );
    expect(readHistory(HOST_HISTORY_KEY)).toEqual(["https://KB.example:8443/"]);
    expect(t.notify.success).toHaveBeenCalledWith("已保存中间件配置");
    expect(t.close).toHaveBeenCalled();
  });

  it("adds any non-blank text to the history on Enter without saving", () => {
    const t = setup();
    t.type("10.1.2.3:8090");
    fireEvent.keyDown(t.field, { key: "Enter" });
    t.type("  ");
    fireEvent.click(
      within(t.field.closest("section")!).getByRole("button", { name: "添加" }),
    );
    expect(t.notify.error.mock.calls).toEqual([["请输入中间件服务地址"]]);
    expect(readHistory(HOST_HISTORY_KEY)).toEqual(["10.1.2.3:8090"]);
    expect(t.close).not.toHaveBeenCalled();
    expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "删除 10.1.2.3:8090" }));
    expect(readHistory(HOST_HISTORY_KEY)).toEqual([]);
  });

  it("drops an unsaved address when closed with ×", () => {
    const t = setup();
    t.type("http://elsewhere");
    fireEvent.click(screen.getByRole("button", { name: "关闭" }));
    expect(t.close).toHaveBeenCalled();
    expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
  });
});

describe("SettingsDialog's classification lists", () => {
  // The shell's side: holds the lists and records every change.
  function setupLists(initial: Partial<ClassificationLists> = {}) {
    const close = vi.fn();
    const notify = { success: vi.fn(), error: vi.fn() };
    const changes: [ClassificationListKind, string[]][] = [];
    function Shell() {
      const [lists, setLists] = useState<ClassificationLists>({
        projects: [...LIST_DEFAULTS.projects],
        phases: [...LIST_DEFAULTS.phases],
        bidSections: [...LIST_DEFAULTS.bidSections],
        disciplines: [...LIST_DEFAULTS.disciplines],
        ...initial,
      });
      return (
        <SettingsDialog
          lists={lists}
          setList={(kind, list) => {
            changes.push([kind, list]);
            setLists((prev) => ({ ...prev, [kind]: list }));
          }}
          close={close}
          notify={notify}
        />
      );
    }
    render(<Shell />);
    const field = (label: string) =>
      screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;
    const type = (label: string, value: string) =>
      fireEvent.change(field(label), { target: { value } });
    const entries = (label: string) =>
      within(screen.getByRole("list", { name: label }))
        .getAllByRole("listitem")
        .map((item) => item.textContent?.replace(/×$/, ""));
    return { close, notify, changes, field, type, entries };
  }

  it.each([
    ["项目列表", "projects", "输入新项目名称", "新水库工程", "已添加项目"],
    ["阶段", "phases", "输入新阶段", "竣工阶段", "已添加阶段"],
    ["标段", "bidSections", "输入新标段", "标段11", "已添加标段"],
    ["专业", "disciplines", "输入新专业", "岩土", "已添加专业"],
  ] as const)(
    "Enter in %s adds to %s without submitting",
    (label, kind, placeholder, entry, notice) => {
      const t = setupLists();
      expect(t.field(label).placeholder).toBe(placeholder);
      t.type(label, `  ${entry} `);
      fireEvent.keyDown(t.field(label), { key: "Enter" });
      expect(t.changes).toEqual([[kind, [...LIST_DEFAULTS[kind], entry]]]);
      expect(t.entries(label).at(-1)).toBe(entry);
      expect(t.field(label).value).toBe("");
      expect(t.notify.success).toHaveBeenCalledWith(notice);
      expect(t.close).not.toHaveBeenCalled();
      expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
    },
  );

  it.each([
    ["专业", "水工", "该专业已存在"],
    ["专业", " 水工 ", "该专业已存在"],
    ["项目列表", "   ", "请输入项目名称"],
    ["阶段", "", "请输入阶段"],
  ])(
    "refuses %s entry %j with %s and keeps the text",
    (label, typed, error) => {
      const t = setupLists();
      t.type(label, typed);
      fireEvent.click(
        within(t.field(label).closest("section")!).getByRole("button", {
          name: "添加",
        }),
      );
      expect(t.notify.error).toHaveBeenCalledWith(error);
      expect(t.changes).toEqual([]);
      expect(t.field(label).value).toBe(typed);
    },
  );

  it("removes entries at once and shows the hint when a list is empty", () => {
    const t = setupLists({ phases: ["甲", "乙"] });
    fireEvent.click(screen.getByRole("button", { name: "删除 甲" }));
    expect(t.entries("阶段")).toEqual(["乙"]);
    fireEvent.click(screen.getByRole("button", { name: "删除 乙" }));
    expect(t.changes).toEqual([
      ["phases", ["乙"]],
      ["phases", []],
    ]);
    expect(screen.getByText("暂无阶段，请在上方添加。")).toBeTruthy();
    expect(t.close).not.toHaveBeenCalled();
  });
});
