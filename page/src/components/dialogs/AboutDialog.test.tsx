import { afterEach, describe, expect, it, vi } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { AboutDialog, DOCUMENTATION_URL } from "./AboutDialog";

afterEach(cleanup);

const DIRS = {
  webviewDir: "/home/ing/.local/share/com.kestrelpad.app",
  dataDir: "/home/ing/.local/share/com.kestrelpad.app/data",
};

/** A host whose commands answer from `answers` (a value, or a rejection). */
function setup(answers: Record<string, () => Promise<unknown>>) {
  const invoke = vi.fn((name: string) =>
    (answers[name] ?? (() => Promise.resolve(null)))(),
  );
  const logError = vi.fn();
  const notifyError = vi.fn();
  const close = vi.fn();
  render(
    <AboutDialog
      close={close}
      invoke={invoke}
      logError={logError}
      notifyError={notifyError}
    />,
  );
  return { invoke, logError, notifyError, close };
}

describe("AboutDialog's data folders", () => {
  it("shows both folders, names them in the backup hint and opens one on click", async () => {
    const t = setup({
      get_data_dirs: () => Promise.resolve(DIRS),
      open_local_file: () => Promise.resolve(null),
    });
    const dataButton = await screen.findByRole("button", {
      name: DIRS.dataDir,
    });
    expect(dataButton.title).toBe("点击打开目录");
    expect(dataButton.parentElement?.textContent).toBe(
      `${DIRS.dataDir}（images/、attachments/、videos/）`,
    );
    expect(
      screen.getByText(
        `备份方法：复制上面 ${DIRS.webviewDir} 与 ${DIRS.dataDir} 两个目录， 或通过「文件 → 导出为 Markdown 文件 / 导出压缩包」导出单篇笔记。`,
      ),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: DIRS.webviewDir }));
    expect(t.invoke).toHaveBeenCalledWith("open_local_file", {
      path: DIRS.webviewDir,
    });
    expect(
      t.invoke.mock.calls.filter(([name]) => name === "get_data_dirs"),
    ).toHaveLength(1);
  });

  it("keeps loading on both lines and only logs when the folders are unknown", async () => {
    const t = setup({
      get_data_dirs: () =>
        Promise.reject("Failed to resolve data directory: x"),
    });
    await waitFor(() =>
      expect(t.logError).toHaveBeenCalledWith(
        "获取数据目录失败",
        "Failed to resolve data directory: x",
      ),
    );
    expect(screen.getAllByText("加载中…")).toHaveLength(2);
    expect(t.notifyError).not.toHaveBeenCalled();
    expect(screen.queryByTitle("点击打开目录")).toBeNull();
  });
});

describe("AboutDialog's failures to open", () => {
  it.each([
    [
      "a folder",
      "open_local_file",
      () => fireEvent.click(screen.getByRole("button", { name: DIRS.dataDir })),
      "打开本地路径失败",
      "打开目录失败：",
    ],
    [
      "the documentation",
      "open_url",
      () =>
        fireEvent.click(screen.getByRole("link", { name: DOCUMENTATION_URL })),
      "打开链接失败",
      "打开链接失败：",
    ],
  ])("opening %s", async (_what, command, click, logLine, notice) => {
    for (const [failure, text] of [
      ["No application opens it", "No application opens it"],
      [new Error("gio: not found"), "gio: not found"],
    ] as const) {
      const t = setup({
        get_data_dirs: () => Promise.resolve(DIRS),
        [command]: () => Promise.reject(failure),
      });
      await screen.findByRole("button", { name: DIRS.dataDir });
      click();
      await waitFor(() =>
        expect(t.notifyError).toHaveBeenCalledWith(`${notice}${text}`),
      );
      expect(t.logError).toHaveBeenCalledWith(logLine, text);
      expect(t.close).not.toHaveBeenCalled();
      cleanup();
    }
  });

  it("opens the documentation through the host, not the page", async () => {
    const t = setup({});
    const link = screen.getByRole("link", { name: DOCUMENTATION_URL });
    expect(fireEvent.click(link)).toBe(false);
    expect(t.invoke).toHaveBeenCalledWith("open_url", {
      url: DOCUMENTATION_URL,
    });
  });
});
