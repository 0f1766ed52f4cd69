import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setApiBase } from "./apiBase";
import { createServerClient, RequestTimeoutError } from "./client";
import { writeLastTarget } from "./history";
import { startTestServer, type Reply, type TestServer } from "./testServer";
import { SessionExpiredError } from "./types";
import { USER_KEY } from "./user";

let server: TestServer;
let token: string | null;

const LIMITS = { requestMs: 300, uploadIdleMs: 300, noteMs: 300 };

/** The host's answers to upload_media_file, and the arguments it was called with. */
let hostUpload: { calls: unknown[]; answer: () => Promise<unknown> };

function client(limits = LIMITS) {
  return createServerClient({
    storage: localStorage,
    getToken: () => token,
    setToken: async (value) => {
      token = value;
    },
    fetch: (input, init) => fetch(input, init),
    createXhr: () => new XMLHttpRequest(),
    invoke: <T>(name: string, args?: object) => {
      expect(name).toBe("upload_media_file");
      hostUpload.calls.push(args);
      return hostUpload.answer() as Promise<T>;
    },
    limits,
  });
}

/** Every request is answered with `reply`. */
const answer = (reply: Reply) => server.setHandler(() => reply);

/** A base address where nothing listens. */
async function deadBase(): Promise<string> {
  const gone = await startTestServer();
  await gone.close();
  return gone.base;
}

beforeEach(async () => {
  localStorage.clear();
  token = "T0k";
  hostUpload = { calls: [], answer: () => Promise.reject("not expected") };
  server = await startTestServer();
  setApiBase(server.base);
});

afterEach(() => server.close());

const ok = (data: unknown) => ({ body: { code: 0, data } });
const SIGNED_IN = ok({
  token: "N3w",
  user: { username: "wang", real_name: "王工" },
});

describe("login", () => {
  it("posts the credentials and stores token and user", async () => {
    token = null;
    answer(SIGNED_IN);
    expect(await client().login("wang", " p w ")).toBe(true);
    const [request] = server.requests;
    expect(request.method).toBe("POST");
    expect(request.path).toBe("/api/v1/auth/login");
    expect(request.headers["content-type"]).toBe("application/json");
    expect(JSON.parse(request.text)).toEqual({
      username: "wang",
      password: " p w ",
    });
    expect(token).toBe("N3w");
    expect(JSON.parse(localStorage.getItem(USER_KEY)!)).toEqual({
      username: "wang",
      real_name: "王工",
    });
  });

  it.each<[string, Reply]>([
    ["a failure status", { status: 500, body: SIGNED_IN.body }],
    ["another code", { body: { code: 1, message: "bad password" } }],
    ["no token", ok({ user: {} })],
    ["an empty token", ok({ token: "", user: {} })],
    ["no user", ok({ token: "x" })],
    ["no data", { body: { code: 0 } }],
    ["an answer that is not JSON", { body: "<html>" }],
    ["no answer in time", { hang: true }],
  ])("is false for %s and stores nothing", async (_what, reply) => {
    token = null;
    answer(reply);
    expect(await client().login("wang", "pw")).toBe(false);
    expect(token).toBeNull();
    expect(localStorage.getItem(USER_KEY)).toBeNull();
  });

  it("is false when the server cannot be reached", async () => {
    setApiBase(await deadBase());
    expect(await client().login("wang", "pw")).toBe(false);
  });
});

describe("checkSession", () => {
  it("answers expired without a request when no token is stored", async () => {
    token = null;
    expect(await client().checkSession()).toBe("expired");
    expect(server.requests).toEqual([]);
  });

  it.each<[Reply, string]>([
    [{ body: { code: 0 } }, "valid"],
    [{ body: { code: 401 } }, "expired"],
    [{ status: 401, body: { code: 401 } }, "unreachable"],
    [{ body: { code: 500 } }, "unreachable"],
    [{ body: "not json" }, "unreachable"],
    [{ hang: true }, "unreachable"],
  ])("%j → %s", async (reply, expected) => {
    answer(reply);
    expect(await client().checkSession()).toBe(expected);
    expect(server.requests[0].headers.authorization).toBe("Bearer T0k");
    expect(server.requests[0].path).toBe("/api/v1/auth/session");
  });

  it("answers unreachable when the server cannot be reached", async () => {
    setApiBase(await deadBase());
    expect(await client().checkSession()).toBe("unreachable");
  });
});

describe("fetchProjects", () => {
  it("maps the books of the answer", async () => {
    answer(
      ok({
        books: [
          { identify: "pub", name: "公开", privately_owned: 0 },
          { identify: "mine", name: "", privately_owned: 1 },
          { identify: "odd", privately_owned: "1" },
          { name: "no identity" },
          "junk",
        ],
      }),
    );
    expect(await client().fetchProjects()).toEqual([
      { identify: "pub", name: "公开", privatelyOwned: 0 },
      { identify: "mine", name: "", privatelyOwned: 1 },
      { identify: "odd", name: "", privatelyOwned: "1" },
    ]);
    expect(server.requests[0].headers.authorization).toBe("Bearer T0k");
  });

  it.each<[string, Reply]>([
    [
      "a failure status",
      { status: 500, body: ok({ books: [{ identify: "a" }] }).body },
    ],
    ["an expiry with a failure status", { status: 401, body: { code: 401 } }],
    ["no books", ok({})],
    ["no data", { body: { code: 0 } }],
    ["not JSON", { body: "<html>" }],
    ["no answer in time", { hang: true }],
  ])("is empty for %s", async (_what, reply) => {
    answer(reply);
    expect(await client().fetchProjects()).toEqual([]);
  });

  it("is empty without a request when signed out", async () => {
    token = null;
    expect(await client().fetchProjects()).toEqual([]);
    expect(server.requests).toEqual([]);
  });

  it("fails with SessionExpiredError for code 401", async () => {
    answer({ body: { code: 401, message: "token expired" } });
    const failure = await client()
      .fetchProjects()
      .catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(SessionExpiredError);
    expect(failure).toMatchObject({
      name: "SessionExpiredError",
      message: "Session expired",
    });
  });
});

const picture = () =>
  new File([new Uint8Array(2048)], "图.png", { type: "image/png" });

describe("uploads", () => {
  it("sends the file, the trimmed identity and the token as multipart form data", async () => {
    answer(ok({ url: "https://kb/files/1.png" }));
    const progress = vi.fn();
    expect(await client().uploadImage(picture(), "  book-1 ", progress)).toBe(
      "https://kb/files/1.png",
    );
    const [request] = server.requests;
    expect(request.path).toBe("/api/v1/upload/image");
    expect(request.headers.authorization).toBe("Bearer T0k");
    expect(request.form?.get("book_identify")).toBe("book-1");
    const file = request.form?.get("file") as File;
    expect([file.name, file.type, file.size]).toEqual([
      "图.png",
      "image/png",
      2048,
    ]);
    expect(progress).toHaveBeenLastCalledWith(
      expect.any(Number),
      expect.any(Number),
    );
  });

  it("takes the last public target when no identity is given, and no token header when signed out", async () => {
    token = null;
    writeLastTarget("publish", " last ");
    writeLastTarget("private", "other");
    answer(ok({ url: "u" }));
    await client().uploadAttachment(picture());
    const [request] = server.requests;
    expect(request.path).toBe("/api/v1/upload/attachment");
    expect(request.form?.get("book_identify")).toBe("last");
    expect(request.headers.authorization).toBeUndefined();
  });

  it("fails without a request when there is no identity", async () => {
    await expect(client().uploadImage(picture(), "  ")).rejects.toThrow(
      "Book identify is required",
    );
    await expect(client().uploadImage(picture())).rejects.toThrow(
      "Book identify is required",
    );
    expect(server.requests).toEqual([]);
  });

  it.each<[string, Reply, string]>([
    [
      "a failure status",
      { status: 502, body: ok({ url: "u" }).body },
      "Upload failed: 502",
    ],
    [
      "another code with a message",
      { body: { code: 7, message: "文件过大" } },
      "文件过大",
    ],
    [
      "another code without a message",
      { body: { code: 7 } },
      "No URL in response",
    ],
    ["code 0 without a URL", ok({}), "No URL in response"],
    ["code 0 without data", { body: { code: 0 } }, "No URL in response"],
  ])("fails for %s", async (_what, reply, message) => {
    answer(reply);
    await expect(client().uploadImage(picture(), "b")).rejects.toThrow(message);
  });

  it("fails with the parsing failure for a success answer that is not JSON", async () => {
    answer({ body: "<html>oops</html>" });
    await expect(client().uploadImage(picture(), "b")).rejects.toBeInstanceOf(
      SyntaxError,
    );
  });

  it("fails with SessionExpiredError for code 401", async () => {
    answer({ body: { code: 401 } });
    await expect(
      client().uploadAttachment(picture(), "b"),
    ).rejects.toBeInstanceOf(SessionExpiredError);
  });

  it("gives up when nothing moves, and when the server cannot be reached", async () => {
    answer({ hang: true });
    await expect(client().uploadImage(picture(), "b")).rejects.toBeInstanceOf(
      RequestTimeoutError,
    );
    setApiBase(await deadBase());
    await expect(client().uploadImage(picture(), "b")).rejects.toThrow(
      /network error/,
    );
  });
});

/** An XMLHttpRequest whose events the test fires by hand. */
class ManualXhr {
  upload: { onprogress: ((e: Partial<ProgressEvent>) => void) | null } = {
    onprogress: null,
  };
  onprogress: (() => void) | null = null;
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onabort: (() => void) | null = null;
  status = 0;
  responseText = "";
  aborted = false;
  open() {}
  setRequestHeader() {}
  send() {}
  abort() {
    this.aborted = true;
    this.onabort?.();
  }
  progress(loaded: number, total: number) {
    this.upload.onprogress?.({ lengthComputable: true, loaded, total });
  }
  answer(status: number, body: unknown) {
    this.status = status;
    this.responseText = JSON.stringify(body);
    this.onload?.();
  }
}

describe("uploads of staged files", () => {
  const staged = {
    stagedPath: "/data/videos/inspection_1.mp4",
    name: "巡检.mp4",
    type: "video/mp4",
  };
  const reply = (status: number, body: string) => () =>
    Promise.resolve({ status, body });

  it("has the host send the file from the disk with the target and the token", async () => {
    hostUpload.answer = reply(
      200,
      '{"code":0,"data":{"url":"https://kb/f/1"}}',
    );
    expect(await client().uploadAttachment(staged, "  dam  ")).toBe(
      "https://kb/f/1",
    );
    token = null;
    writeLastTarget("publish", "canal", localStorage);
    await client().uploadImage(staged);
    expect(hostUpload.calls).toEqual([
      {
        url: `${server.base}/api/v1/upload/attachment`,
        path: staged.stagedPath,
        name: "巡检.mp4",
        mime: "video/mp4",
        bookIdentify: "dam",
        token: "T0k",
      },
      {
        url: `${server.base}/api/v1/upload/image`,
        path: staged.stagedPath,
        name: "巡检.mp4",
        mime: "video/mp4",
        bookIdentify: "canal",
        token: "",
      },
    ]);
  });

  it("reads the server's answer by the upload's rules", async () => {
    const cases: [() => Promise<unknown>, unknown][] = [
      [reply(500, "<html>oops</html>"), new Error("Upload failed: 500")],
      [reply(200, '{"code":401}'), new SessionExpiredError()],
      [reply(200, '{"code":0,"data":{}}'), new Error("No URL in response")],
      [
        reply(200, '{"code":3,"message":"项目不存在"}'),
        new Error("项目不存在"),
      ],
      [
        () => Promise.reject("Failed to upload file: Operation too slow"),
        new Error("Failed to upload file: Operation too slow"),
      ],
    ];
    for (const [answer, failure] of cases) {
      hostUpload.answer = answer;
      await expect(client().uploadImage(staged, "dam")).rejects.toEqual(
        failure,
      );
    }
    expect(hostUpload.calls).toHaveLength(cases.length);
  });

  it("asks nothing of the host without a target", async () => {
    await expect(client().uploadImage(staged, "  ")).rejects.toThrow(
      "Book identify is required",
    );
    expect(hostUpload.calls).toEqual([]);
  });
});

describe("the upload's idle limit", () => {
  afterEach(() => vi.useRealTimers());

  function manualClient() {
    vi.useFakeTimers();
    const xhr = new ManualXhr();
    const c = createServerClient({
      storage: localStorage,
      getToken: () => token,
      setToken: async () => {},
      fetch,
      createXhr: () => xhr as unknown as XMLHttpRequest,
      invoke: () => Promise.reject("not expected"),
    });
    return { xhr, c };
  }

  it("lets a slow upload run as long as bytes keep moving", async () => {
    const { xhr, c } = manualClient();
    const result = c.uploadAttachment(picture(), "b");
    for (let sent = 1; sent <= 10; sent++) {
      await vi.advanceTimersByTimeAsync(25_000);
      xhr.progress(sent, 10);
    }
    await vi.advanceTimersByTimeAsync(25_000);
    xhr.answer(200, { code: 0, data: { url: "https://kb/v.mp4" } });
    await expect(result).resolves.toBe("https://kb/v.mp4");
    expect(xhr.aborted).toBe(false);
  });

  it("aborts after 30 s without progress", async () => {
    const { xhr, c } = manualClient();
    const result = c.uploadAttachment(picture(), "b");
    const failed = expect(result).rejects.toBeInstanceOf(RequestTimeoutError);
    await vi.advanceTimersByTimeAsync(20_000);
    xhr.progress(1, 10);
    await vi.advanceTimersByTimeAsync(29_000);
    expect(xhr.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1_000);
    await failed;
    expect(xhr.aborted).toBe(true);
  });
});

describe("the note request", () => {
  const note = {
    project: "梅山",
    category: "site_issue",
    tags: ["灌浆"],
    body: "正文",
    type: "publish",
    book_identify: "book-1",
  };

  it("posts the note as JSON with the token and reads the answer", async () => {
    answer(ok({ id: 42 }));
    expect(await client().postNote(note)).toEqual({
      ok: true,
      status: 200,
      json: { code: 0, data: { id: 42 } },
    });
    const [request] = server.requests;
    expect(request.path).toBe("/api/v1/notes");
    expect(request.headers["content-type"]).toBe("application/json");
    expect(request.headers.authorization).toBe("Bearer T0k");
    expect(JSON.parse(request.text)).toEqual(note);
  });

  it("reads an answer that is not JSON as none", async () => {
    answer({ status: 500, body: "Internal Server Error" });
    expect(await client().postNote(note)).toEqual({
      ok: false,
      status: 500,
      json: null,
    });
  });

  it("fails when no answer comes in time", async () => {
    answer({ hang: true });
    await expect(client().postNote(note)).rejects.toBeInstanceOf(
      RequestTimeoutError,
    );
  });
});
