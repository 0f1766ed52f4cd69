import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  HOST_UNAVAILABLE,
  dispatchHostEvent,
  fileUrl,
  installHostClient,
  invoke,
  invokeWithBytes,
  listen,
  readBlob,
  BLOB_SLICE_BYTES,
  markReady,
  setWindowTheme,
} from "./host";

const fetchMock = vi.fn<typeof fetch>();

beforeEach(() => {
  window.__KESTRELPAD__ = {
    token: "tok123",
    mediaBase: "http://127.0.0.1:41234/abc",
  };
  vi.stubGlobal("fetch", fetchMock);
});

afterEach(() => {
  delete window.__KESTRELPAD__;
  vi.unstubAllGlobals();
  fetchMock.mockReset();
});

describe("invoke", () => {
  it("posts the arguments with the token and resolves with the JSON result", async () => {
    fetchMock.mockResolvedValue(new Response('{"path":"/x"}', { status: 200 }));
    await expect(
      invoke("import_image_file", { sourcePath: "/a.png" }),
    ).resolves.toEqual({
      path: "/x",
    });
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe("kestrelpad://localhost/ipc/import_image_file");
    expect(init?.method).toBe("POST");
    expect(init?.headers).toMatchObject({
      "X-KestrelPad-Token": "tok123",
      "Content-Type": "application/json",
    });
    expect(init?.body).toBe('{"sourcePath":"/a.png"}');
  });

  it("posts to the origin the Windows shell injects", async () => {
    window.__KESTRELPAD__ = {
      token: "tok123",
      mediaBase: "http://kestrelpad.localhost/media/abc",
      origin: "http://kestrelpad.localhost",
    };
    fetchMock.mockImplementation(async () => new Response("null"));
    await invoke("log_to_file", {});
    await setWindowTheme("dark");
    expect(fetchMock.mock.calls.map(([url]) => url)).toEqual([
      "http://kestrelpad.localhost/ipc/log_to_file",
      "http://kestrelpad.localhost/shell/theme",
    ]);
  });

  it.each([
    ["null", 200, null],
    ["", 200, null],
  ])("resolves %j with status %s to %j", async (body, status, result) => {
    fetchMock.mockResolvedValue(new Response(body, { status }));
    await expect(invoke("log_to_file", {})).resolves.toBe(result);
  });

  it("rejects with the host's error text as a plain string", async () => {
    fetchMock.mockResolvedValue(
      new Response("Failed to write image: disk full", { status: 500 }),
    );
    await expect(invoke("save_image")).rejects.toBe(
      "Failed to write image: disk full",
    );
  });

  it("rejects with a clear text, without fetching, when the host is absent", async () => {
    delete window.__KESTRELPAD__;
    await expect(invoke("get_data_dirs")).rejects.toBe(HOST_UNAVAILABLE);
    await expect(setWindowTheme("dark")).rejects.toBe(HOST_UNAVAILABLE);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe("invokeWithBytes", () => {
  it("posts the bytes as they are and the other arguments as encoded JSON in a header", async () => {
    fetchMock.mockResolvedValue(
      new Response('{"name":"坝 1%.png","path":"/x"}', { status: 200 }),
    );
    const bytes = new Blob([new Uint8Array([0, 255, 10, 37])]);
    await expect(
      invokeWithBytes("import_image_file", { name: "坝 1%.png" }, bytes),
    ).resolves.toEqual({ name: "坝 1%.png", path: "/x" });
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toBe("kestrelpad://localhost/ipc/import_image_file");
    expect(init?.method).toBe("POST");
    // Never the Blob itself (see invokeWithBytes).
    expect(init?.body).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(init?.body as ArrayBuffer)]).toEqual([
      0, 255, 10, 37,
    ]);
    const headers = init?.headers as Record<string, string>;
    expect(headers["X-KestrelPad-Token"]).toBe("tok123");
    expect(headers["Content-Type"]).toBe("application/octet-stream");
    // Header values are Latin-1 only; the name survives as percent-encoding.
    expect(headers["X-KestrelPad-Args"]).toMatch(/^[\x21-\x7e]+$/);
    expect(
      JSON.parse(decodeURIComponent(headers["X-KestrelPad-Args"])),
    ).toEqual({ name: "坝 1%.png" });
  });

  it.each([
    ["empty", 0],
    ["one byte", 1],
    ["exactly one slice", BLOB_SLICE_BYTES],
    ["two slices and a bit", 2 * BLOB_SLICE_BYTES + 3],
  ])("reads a blob (%s) whole and in order", async (_label, size) => {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 7919) >>> 3);
    const read = await readBlob(new Blob([bytes]));
    expect(read.byteLength).toBe(size);
    const mismatch = new Uint8Array(read).findIndex((b, i) => b !== bytes[i]);
    expect(mismatch).toBe(-1);
  });

  it("rejects with the host's error text, and without fetching when the host is absent", async () => {
    fetchMock.mockResolvedValue(
      new Response("Failed to write video: No space left on device", {
        status: 500,
      }),
    );
    const bytes = new Blob([new Uint8Array([1])]);
    await expect(
      invokeWithBytes("import_video_file_data", { name: "v.mp4" }, bytes),
    ).rejects.toBe("Failed to write video: No space left on device");
    delete window.__KESTRELPAD__;
    fetchMock.mockClear();
    await expect(
      invokeWithBytes("import_video_file_data", { name: "v.mp4" }, bytes),
    ).rejects.toBe(HOST_UNAVAILABLE);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe("events and readiness", () => {
  it("delivers events to every listener until it unsubscribes, past a failing one", async () => {
    vi.useFakeTimers();
    try {
      const seen: unknown[] = [];
      const failing = await listen("drag-drop", () => {
        throw new Error("handler bug");
      });
      const unlisten = await listen("drag-drop", (p) => seen.push(p));
      installHostClient();
      window.__kestrelpadDispatch?.("drag-drop", { paths: ["/a"] });
      unlisten();
      failing();
      dispatchHostEvent("drag-drop", { paths: ["/b"] });
      expect(seen).toEqual([{ paths: ["/a"] }]);
      // The failure is re-thrown outside the dispatch loop for the global handler.
      expect(() => vi.runAllTimers()).toThrow("handler bug");
    } finally {
      vi.useRealTimers();
    }
  });

  it("becomes ready once and tells the host", async () => {
    fetchMock.mockResolvedValue(new Response("null", { status: 200 }));
    const api = installHostClient();
    expect(window.kestrelpad).toBe(api);
    expect(api.ready).toBe(false);
    markReady();
    markReady();
    expect(api.ready).toBe(true);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(fetchMock.mock.calls[0][0]).toBe(
      "kestrelpad://localhost/shell/ready",
    );
  });
});

describe("fileUrl", () => {
  const base = "http://127.0.0.1:41234/abc";
  it.each([
    [
      "/home/张三/images/a b#1.png",
      "/home/%E5%BC%A0%E4%B8%89/images/a%20b%231.png",
    ],
    // A backslash is part of a POSIX name, not a separator.
    ["/home/u/images/a\\b.png", "/home/u/images/a%5Cb.png"],
    [
      "C:\\Users\\张三\\AppData\\Roaming\\com.kestrelpad.app\\images\\a b.png",
      "/C%3A/Users/%E5%BC%A0%E4%B8%89/AppData/Roaming/com.kestrelpad.app/images/a%20b.png",
    ],
    ["c:/Users/u/images/x.png", "/c%3A/Users/u/images/x.png"],
    ["\\\\server\\share\\images\\x#1.png", "/server/share/images/x%231.png"],
  ])("serves %s under the media base", (path, served) => {
    expect(fileUrl(path)).toBe(base + served);
  });
});
