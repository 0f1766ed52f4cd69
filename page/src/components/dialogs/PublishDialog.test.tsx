import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import {
  readHistory,
  TARGET_HISTORY_KEY,
  writeLastTarget,
} from "../../lib/server/history";
import {
  SessionExpiredError,
  type BookInfo,
  type PublishMode,
} from "../../lib/server/types";
import { PublishDialog } from "./PublishDialog";

beforeEach(() => localStorage.clear());
afterEach(cleanup);

const BOOKS: BookInfo[] = [
  { identify: "pub-a", name: "公开甲", privatelyOwned: 0 },
  { identify: "pub-b", name: "", privatelyOwned: undefined },
  { identify: "mine", name: "我的", privatelyOwned: 1 },
  { identify: "text-one", name: "文本1", privatelyOwned: "1" },
  { identify: "flag-true", name: "真", privatelyOwned: true },
];

function setup(
  mode: PublishMode,
  fetchProjects: () => Promise<BookInfo[]> = async () => BOOKS,
) {
  const props = {
    fetchProjects: vi.fn(fetchProjects),
    onConfirm: vi.fn(),
    onSessionExpired: vi.fn(),
    onClose: vi.fn(),
    notifyError: vi.fn(),
  };
  const view = render(<PublishDialog mode={mode} {...props} />);
  const field = () => document.querySelector("input") as HTMLInputElement;
  const type = (value: string) =>
    fireEvent.change(field(), { target: { value } });
  const projects = () =>
    Array.from(document.querySelectorAll(".kp-project"), (b) => b.textContent);
  return { ...props, view, field, type, projects };
}

describe("PublishDialog", () => {
  it.each<[PublishMode, string, string, string, string[]]>([
    [
      "publish",
      "发布到",
      "目标项目（Book 标识）",
      "确认发布",
      ["公开甲pub-a", "pub-bpub-b"],
    ],
    [
      "private",
      "发布到私有项目",
      "私有项目（Identity）",
      "确认保存",
      ["我的mine"],
    ],
  ])(
    "in mode %s shows its texts and only its projects",
    async (mode, heading, label, confirm, listed) => {
      const t = setup(mode);
      expect(screen.getByRole("heading").textContent).toBe(heading);
      expect(screen.getByRole("dialog", { name: heading })).toBeTruthy();
      expect(screen.getByLabelText(label)).toBe(t.field());
      expect(document.activeElement).toBe(t.field());
      expect(screen.getByText("加载中...")).toBeTruthy();
      await act(async () => {});
      expect(t.projects()).toEqual(listed);
      expect(screen.getByRole("button", { name: confirm })).toBeTruthy();
    },
  );

  it("fills in the last target and remembered list of its mode", () => {
    writeLastTarget("private", "mine");
    localStorage.setItem(TARGET_HISTORY_KEY.private, '["mine","old"]');
    localStorage.setItem(TARGET_HISTORY_KEY.publish, '["public"]');
    const t = setup("private");
    expect(t.field().value).toBe("mine");
    expect(screen.getByRole("button", { name: "old" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "public" })).toBeNull();
  });

  it("picks a project, confirms it trimmed and remembers it first", async () => {
    localStorage.setItem(TARGET_HISTORY_KEY.publish, '["x","pub-a"]');
    const t = setup("publish");
    await act(async () => {});
    fireEvent.click(screen.getByRole("button", { name: "公开甲pub-a" }));
    expect(t.field().value).toBe("pub-a");
    expect(
      screen
        .getByRole("button", { name: "公开甲pub-a" })
        .getAttribute("aria-pressed"),
    ).toBe("true");
    t.type("  typed-book ");
    fireEvent.click(screen.getByRole("button", { name: "确认发布" }));
    expect(t.onConfirm).toHaveBeenCalledWith("typed-book");
    expect(readHistory(TARGET_HISTORY_KEY.publish)).toEqual([
      "typed-book",
      "x",
      "pub-a",
    ]);
  });

  it.each<[PublishMode, string, string]>([
    [
      "publish",
      "请输入目标项目（Book 标识）",
      "请选择或填写目标项目（Book 标识 Identity）",
    ],
    [
      "private",
      "请输入私有项目（Identity）",
      "请选择或填写私有项目（Book 标识 Identity）",
    ],
  ])("in mode %s refuses an empty value", (mode, addError, confirmError) => {
    const t = setup(mode);
    t.type("   ");
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
    fireEvent.click(screen.getByRole("button", { name: /^确认/ }));
    expect(t.notifyError.mock.calls).toEqual([[addError], [confirmError]]);
    expect(t.onConfirm).not.toHaveBeenCalled();
    expect(readHistory(TARGET_HISTORY_KEY[mode])).toEqual([]);
  });

  it("adds and forgets remembered values of its mode", () => {
    const t = setup("private");
    t.type("p1");
    fireEvent.keyDown(t.field(), { key: "Enter" });
    t.type("p2");
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
    expect(readHistory(TARGET_HISTORY_KEY.private)).toEqual(["p2", "p1"]);
    fireEvent.click(screen.getByRole("button", { name: "删除 p1" }));
    expect(readHistory(TARGET_HISTORY_KEY.private)).toEqual(["p2"]);
    expect(screen.queryByRole("button", { name: "p1" })).toBeNull();
    expect(t.onConfirm).not.toHaveBeenCalled();
  });

  it.each([
    ["the server cannot be reached", () => Promise.reject(new Error("down"))],
    ["the server lists nothing", async () => []],
  ])("lets the user type a target when %s", async (_what, fetchProjects) => {
    const t = setup("publish", fetchProjects);
    await act(async () => {});
    expect(screen.getByText("无可用项目，请手动填写")).toBeTruthy();
    t.type("manual");
    fireEvent.click(screen.getByRole("button", { name: "确认发布" }));
    expect(t.onConfirm).toHaveBeenCalledWith("manual");
    expect(t.onSessionExpired).not.toHaveBeenCalled();
  });

  it("reports an expiry, also when it arrives after the dialog closed", async () => {
    let fail!: (err: unknown) => void;
    const t = setup(
      "publish",
      () => new Promise<BookInfo[]>((_, reject) => (fail = reject)),
    );
    t.view.unmount();
    await act(async () => fail(new SessionExpiredError()));
    expect(t.onSessionExpired).toHaveBeenCalledTimes(1);
  });

  it("asks again for the projects when its mode changes", async () => {
    const t = setup("publish");
    await act(async () => {});
    t.view.rerender(
      <PublishDialog
        mode="private"
        fetchProjects={t.fetchProjects}
        onConfirm={t.onConfirm}
        onSessionExpired={t.onSessionExpired}
        onClose={t.onClose}
      />,
    );
    await act(async () => {});
    expect(t.fetchProjects).toHaveBeenCalledTimes(2);
    expect(t.projects()).toEqual(["我的mine"]);
  });
});
