import { afterEach, describe, expect, it, vi } from "vitest";
import { formatLogLine, installGlobalErrorHandlers, logError } from "./log";

afterEach(() => {
  delete window.__KESTRELPAD__;
  vi.unstubAllGlobals();
});

const at = new Date(2024, 0, 5, 7, 8, 9);

describe("formatLogLine", () => {
  it.each<[string, unknown, string]>([
    ["打开链接失败", undefined, "[2024-01-05 07:08:09] [ERROR] 打开链接失败\n"],
    [
      "x",
      "Failed to open: denied",
      '[2024-01-05 07:08:09] [ERROR] x | "Failed to open: denied"\n',
    ],
    [
      "paste image failed",
      { src: "http://a/b.png", error: "timeout" },
      '[2024-01-05 07:08:09] [ERROR] paste image failed | {"src":"http://a/b.png","error":"timeout"}\n',
    ],
    ["y", null, "[2024-01-05 07:08:09] [ERROR] y | null\n"],
  ])("%s with %j", (message, detail, line) => {
    expect(formatLogLine(message, detail, at)).toBe(line);
  });

  it("keeps the message and stack of an Error and survives cycles", () => {
    const err = new TypeError("boom");
    expect(formatLogLine("boom", err, at)).toContain(
      '"name":"TypeError","message":"boom"',
    );
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(formatLogLine("c", cyclic, at)).toBe(
      "[2024-01-05 07:08:09] [ERROR] c | [object Object]\n",
    );
  });
});

describe("logError", () => {
  it("hands the line to log_to_file and never fails", async () => {
    const fetchMock = vi
      .fn<typeof fetch>()
      .mockRejectedValue(new Error("offline"));
    vi.stubGlobal("fetch", fetchMock);
    window.__KESTRELPAD__ = { token: "t", mediaBase: "" };
    expect(logError("导出 Markdown 文件失败", "disk")).toBeUndefined();
    await vi.waitFor(() => expect(fetchMock).toHaveBeenCalled());
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe("kestrelpad://localhost/ipc/log_to_file");
    expect(JSON.parse(String(init?.body)).message).toMatch(
      /^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[ERROR\] 导出 Markdown 文件失败 \| "disk"\n$/,
    );
  });

  it("is harmless without a host", () => {
    expect(() => logError("no host")).not.toThrow();
  });
});

describe("global handlers", () => {
  it("log uncaught errors and unhandled rejections", async () => {
    const fetchMock = vi
      .fn<typeof fetch>()
      .mockResolvedValue(new Response("null"));
    vi.stubGlobal("fetch", fetchMock);
    window.__KESTRELPAD__ = { token: "t", mediaBase: "" };
    const target = new EventTarget() as Window;
    installGlobalErrorHandlers(target);

    target.dispatchEvent(
      new ErrorEvent("error", {
        message: "Uncaught x",
        error: new Error("bad thing"),
      }),
    );
    const rejection = new Event("unhandledrejection") as PromiseRejectionEvent;
    Object.defineProperty(rejection, "reason", { value: "store refused" });
    target.dispatchEvent(rejection);

    await vi.waitFor(() => expect(fetchMock).toHaveBeenCalledTimes(2));
    const lines = fetchMock.mock.calls.map(
      ([, init]) => JSON.parse(String(init?.body)).message,
    );
    expect(lines[0]).toMatch(
      /\] \[ERROR\] bad thing \| \{"name":"Error","message":"bad thing"/,
    );
    expect(lines[1]).toMatch(
      /\] \[ERROR\] Unhandled promise rejection \| "store refused"\n$/,
    );
  });
});
