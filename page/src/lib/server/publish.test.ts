import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Draft, StoredDraft } from "../db";
import { createDraftStore, type DraftStore } from "../drafts";
import { createFakeHost, createTestMediaStore } from "../media/fakeHost";
import type { MediaStore } from "../media";
import { setApiBase } from "./apiBase";
import { createServerClient } from "./client";
import { writeLastTarget } from "./history";
import {
  createPublisher,
  publishProgressText,
  type PublishProgress,
} from "./publish";
import {
  startTestServer,
  type ReceivedRequest,
  type Reply,
  type TestServer,
} from "./testServer";

// The real client against a real HTTP server, the real media store on a fake
// host (files in memory) and the real draft store on a fake IndexedDB.

let server: TestServer;
let token: string | null;
let media: MediaStore;
let drafts: DraftStore;
let logError: ReturnType<
  typeof vi.fn<(message: string, detail?: unknown) => void>
>;
/** Answers an upload; by default with a URL naming the uploaded file. */
let onUpload: (request: ReceivedRequest, n: number) => Reply;
let onNote: (request: ReceivedRequest) => Reply;

const WEB = "https://web.test/pic.png";
const uploads = () =>
  server.requests.filter((r) => r.path.startsWith("/api/v1/upload/"));
const notes = () => server.requests.filter((r) => r.path === "/api/v1/notes");
const postedBody = () => JSON.parse(notes()[0].text).body as string;

beforeEach(async () => {
  localStorage.clear();
  token = "T0k";
  const host = createFakeHost({
    web: { [WEB]: { bytes: [9, 9], mime: "image/png" } },
  });
  const made = createTestMediaStore(host);
  media = made.store;
  drafts = createDraftStore(made.db, {
    removeLinkedMedia: media.deleteLinkedMedia,
    now: () => 1700000000000,
  });
  logError = vi.fn();
  let uploaded = 0;
  onUpload = (request) => ({
    body: {
      code: 0,
      data: { url: `https://kb/${(request.form?.get("file") as File).name}` },
    },
  });
  onNote = () => ({ body: { code: 0, data: { id: 77 } } });
  server = await startTestServer((request) =>
    request.path === "/api/v1/notes"
      ? onNote(request)
      : onUpload(request, ++uploaded),
  );
  setApiBase(server.base);
});

afterEach(() => server.close());

function publisher() {
  const client = createServerClient({
    storage: localStorage,
    getToken: () => token,
    setToken: async () => {},
    fetch: (input, init) => fetch(input, init),
    createXhr: () => new XMLHttpRequest(),
    invoke: () => Promise.reject("the host is not used here"),
    limits: { requestMs: 300, uploadIdleMs: 300, noteMs: 300 },
  });
  return createPublisher({
    getToken: () => token,
    storage: localStorage,
    uploadImage: client.uploadImage,
    uploadAttachment: client.uploadAttachment,
    postNote: client.postNote,
    stageImageSource: media.stageImageSource,
    readImageForUpload: media.readImageForUpload,
    readAttachmentForUpload: media.readAttachmentForUpload,
    readVideoForUpload: media.readVideoForUpload,
    getDraft: drafts.getDraft,
    saveDraft: drafts.saveDraft,
    logError,
  });
}

const file = (name: string, type = "application/octet-stream") =>
  new File([new Uint8Array([1, 2, 3])], name, { type });
const image = (name: string) => media.stageImageFile(file(name, "image/png"));
const attachment = (name: string) =>
  media.stageAttachmentFile(file(name, "application/pdf"));
const video = (name: string) => media.stageVideoFile(file(name, "video/mp4"));

const note = (body: string, fields: Partial<Draft> = {}): Draft => ({
  id: "draft_1",
  title: "标题",
  project: "梅山水库除险加固工程",
  phase: "施工阶段",
  bidSection: "标段1",
  discipline: "水工",
  category: "site_issue",
  tags: ["灌浆"],
  body,
  type: "publish",
  createdAt: 5,
  dirty: true,
  ...fields,
});

describe("publishDraft", () => {
  it("posts a note without media at once, unchanged, with its classification and target", async () => {
    const result = await publisher()(
      note("# 标题\n正文 [链接](https://x.test)"),
      " book-1 ",
    );
    expect(result).toEqual({ success: true, message: "Uploaded", docId: 77 });
    expect(uploads()).toEqual([]);
    expect(JSON.parse(notes()[0].text)).toEqual({
      project: "梅山水库除险加固工程",
      category: "site_issue",
      tags: ["灌浆"],
      body: "# 标题\n正文 [链接](https://x.test)",
      type: "publish",
      book_identify: "book-1",
    });
    expect(notes()[0].headers.authorization).toBe("Bearer T0k");
  });

  it("stages web pictures, uploads every medium in order and rewrites only the links", async () => {
    const shot = await image("shot.png");
    const sized = await image("sized.png");
    const doc = await attachment("报告.pdf");
    const clip = await video("clip.mp4");
    const body = [
      `![远处的图](${WEB} "标题")`,
      `![截图](${shot} "说明")`,
      `<img src="${sized}" width="300" align="center">`,
      `[报告.pdf](${doc})`,
      `<video src="${clip}" controls></video>`,
    ].join("\n");
    const draft = note(body);
    const result = await publisher()(draft, "book-1");

    expect(result.success).toBe(true);
    expect(
      uploads().map((r) => [
        r.path,
        (r.form?.get("file") as File).name,
        r.form?.get("book_identify"),
      ]),
    ).toEqual([
      ["/api/v1/upload/image", "image.png", "book-1"],
      ["/api/v1/upload/image", "shot.png", "book-1"],
      ["/api/v1/upload/image", "sized.png", "book-1"],
      ["/api/v1/upload/attachment", "报告.pdf", "book-1"],
      ["/api/v1/upload/attachment", "clip.mp4", "book-1"],
    ]);
    expect(postedBody()).toBe(
      [
        "![](https://kb/image.png)",
        "![](https://kb/shot.png)",
        '<img src="https://kb/sized.png" width="300" align="center">',
        "[报告.pdf](https://kb/报告.pdf)",
        '<video src="https://kb/clip.mp4" controls></video>',
      ].join("\n"),
    );
    // The note handed in keeps its local links.
    expect(draft.body).toBe(body);
  });

  it("uploads a link that occurs twice twice", async () => {
    const [one, two] = [await video("v1.mp4"), await video("v2.mp4")];
    const body = `<video src="${two}"></video>\n${one}\n${one}`;
    expect((await publisher()(note(body), "b")).success).toBe(true);
    expect(uploads().map((r) => (r.form?.get("file") as File).name)).toEqual([
      "v2.mp4",
      "v1.mp4",
      "v1.mp4",
    ]);
    expect(postedBody()).toBe(
      '<video src="https://kb/v2.mp4"></video>\nhttps://kb/v1.mp4\nhttps://kb/v1.mp4',
    );
  });

  it.each<{
    what: string;
    body: () => Promise<string>;
    upload?: (request: ReceivedRequest, n: number) => Reply;
    message: string;
    logged: [string, string][];
    uploaded: number;
  }>([
    {
      what: "a second image without a record",
      body: async () => `![](${await image("a.png")})\n![](localimage://gone)`,
      message: "1 张图片尚未上传成功，请联网后重试",
      logged: [],
      uploaded: 1,
    },
    {
      what: "a failed image upload and a video without a record",
      body: async () =>
        `![](${await image("a.png")})\n<video src="videofile://gone" controls></video>`,
      upload: () => ({ status: 500, body: "oops" }),
      message: "1 张图片、1 个视频尚未上传成功，请联网后重试",
      logged: [["上传图片失败", "Upload failed: 500"]],
      uploaded: 1,
    },
    {
      what: "a web picture that cannot be downloaded",
      body: async () => "![x](https://web.test/missing.png)",
      message: "1 张图片尚未上传成功，请联网后重试",
      logged: [["发布时补下载图片失败", "下载图片失败: HTTP 404"]],
      uploaded: 0,
    },
    {
      what: "a refused attachment and a refused video",
      body: async () =>
        `[a](${await attachment("a.pdf")})\n${await video("v.mp4")}`,
      upload: () => ({ body: { code: 9, message: "文件过大" } }),
      message: "1 个附件、1 个视频尚未上传成功，请联网后重试",
      logged: [
        ["上传附件失败", "文件过大"],
        ["上传视频失败", "文件过大"],
      ],
      uploaded: 2,
    },
    {
      what: "an image in HTML form without a record",
      body: async () => '<img src="localimage://gone" width="200">',
      message: "1 张图片尚未上传成功，请联网后重试",
      logged: [],
      uploaded: 0,
    },
    {
      what: "an upload the server never answers",
      body: async () => `![](${await image("a.png")})`,
      upload: () => ({ hang: true }),
      message: "1 张图片尚未上传成功，请联网后重试",
      logged: [["上传图片失败", "POST /upload/image timed out"]],
      uploaded: 1,
    },
  ])(
    "does not post with $what",
    async ({ body, upload, message, logged, uploaded }) => {
      if (upload) onUpload = upload;
      const result = await publisher()(note(await body()), "b");
      expect(result).toEqual({ success: false, message });
      expect(logError.mock.calls).toEqual(logged);
      expect(uploads()).toHaveLength(uploaded);
      expect(notes()).toEqual([]);
    },
  );

  it("stops at an expiry on the second upload", async () => {
    const body = [
      await image("1.png"),
      await image("2.png"),
      await image("3.png"),
    ]
      .map((link) => `![](${link})`)
      .join("\n");
    onUpload = (_request, n) =>
      n === 2
        ? { body: { code: 401 } }
        : { body: { code: 0, data: { url: "https://kb/x" } } };
    expect(await publisher()(note(body), "b")).toEqual({
      success: false,
      message: "登录已过期，请重新登录",
      expired: true,
    });
    expect(uploads()).toHaveLength(2);
    expect(notes()).toEqual([]);
  });

  it.each<[string, Reply, object]>([
    [
      "HTTP 500 that is not JSON",
      { status: 500, body: "Internal Server Error" },
      { success: false, message: "HTTP 500" },
    ],
    [
      "code 0 without data",
      { body: { code: 0 } },
      { success: false, message: "上传失败" },
    ],
    [
      "another code with a message",
      { body: { code: 3, message: "项目不存在" } },
      { success: false, message: "项目不存在" },
    ],
    [
      "a failure status with a message",
      { status: 403, body: { code: 3, message: "无权限" } },
      { success: false, message: "无权限" },
    ],
    [
      "code 401",
      { body: { code: 401 } },
      { success: false, message: "登录已过期，请重新登录", expired: true },
    ],
    [
      "code 401 with status 401",
      { status: 401, body: { code: 401 } },
      { success: false, message: "登录已过期，请重新登录", expired: true },
    ],
  ])("answers the note request's %s", async (_what, reply, expected) => {
    onNote = () => reply;
    expect(await publisher()(note("正文"), "b")).toEqual(expected);
  });

  it.each([
    ["spaces only", "   "],
    ["empty", ""],
  ])("refuses a target of %s without a request", async (_what, identity) => {
    writeLastTarget("publish", "remembered");
    expect(
      await publisher()(note(`![](${await image("a.png")})`), identity),
    ).toEqual({
      success: false,
      message: "请先选择目标项目",
    });
    expect(server.requests).toEqual([]);
  });

  it.each<["publish" | "private", string]>([
    ["publish", "public-book"],
    ["private", "my-project"],
  ])("takes the last %s target when none is given", async (type, expected) => {
    writeLastTarget("publish", " public-book ");
    writeLastTarget("private", "my-project");
    await publisher()(note("正文", { type }), null);
    expect(JSON.parse(notes()[0].text)).toMatchObject({
      type,
      book_identify: expected,
    });
  });

  it("keeps a note of a signed-out user as a draft and asks for a sign-in", async () => {
    token = null;
    const draft = note("离线写的", { id: null });
    expect(await publisher()(draft, "b")).toEqual({
      success: false,
      message: "请先登录",
      expired: true,
    });
    expect(server.requests).toEqual([]);
    expect((await drafts.listDrafts()).map((d) => [d.id, d.body])).toEqual([
      ["draft_1700000000000", "离线写的"],
    ]);
  });

  describe("when the note request fails on the network", () => {
    beforeEach(() => {
      onNote = () => ({ hang: true });
    });
    const offline = {
      success: false,
      message: "Network error (POST /notes timed out), saved offline",
    };

    it("logs it and keeps the note as a draft", async () => {
      expect(await publisher()(note("正文"), " b")).toEqual(offline);
      expect(logError.mock.calls).toEqual([
        ["发布笔记失败", "POST /notes timed out"],
      ]);
      expect(await drafts.getDraft("draft_1")).toMatchObject({
        body: "正文",
        dirty: true,
      });
    });

    it("leaves a stored copy with newer edits as it is", async () => {
      const stored: StoredDraft = {
        ...note("正文与之后的修改"),
        id: "draft_1",
      };
      await drafts.saveDraft(stored);
      expect(await publisher()(note("正文"), "b")).toEqual(offline);
      expect(await drafts.getDraft("draft_1")).toEqual(stored);
    });
  });

  it("reports where it stands while it runs", async () => {
    const body = `![](${WEB})\n![](${await image("a.png")})\n[f](${await attachment("f.pdf")})`;
    const seen: PublishProgress[] = [];
    await publisher()(note(body), "b", (p) => seen.push(p));
    const stages = seen
      .filter((p) => p.stage !== "upload" || p.sent === undefined)
      .map(publishProgressText);
    expect(stages).toEqual([
      "正在下载网络图片 1/1…",
      "正在上传 1/3…",
      "正在上传 2/3…",
      "正在上传 3/3…",
      "正在提交笔记…",
    ]);
    const bytes = seen.find(
      (p) => p.stage === "upload" && p.sent !== undefined,
    );
    expect(bytes && publishProgressText(bytes)).toMatch(
      /^正在上传 \d\/3…（\d+%）$/,
    );
  });

  it("never posts a local link, even one the server's answer brings back", async () => {
    onUpload = () => ({
      body: { code: 0, data: { url: "localimage://sneaky" } },
    });
    const result = await publisher()(note(`![](${await image("a.png")})`), "b");
    expect(result).toEqual({
      success: false,
      message: "1 张图片尚未上传成功，请联网后重试",
    });
    expect(notes()).toEqual([]);
  });
});
