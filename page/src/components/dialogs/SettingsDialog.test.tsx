import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { API_BASE_KEY, setApiBase } from "../../lib/server/apiBase";
import { HOST_HISTORY_KEY, readHistory } from "../../lib/server/history";
import { SettingsDialog } from "./SettingsDialog";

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
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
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
