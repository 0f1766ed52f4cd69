import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { Editor } from "../Editor";
import type { MediaStore } from "../../lib/media/store";
import { installJsdomLayoutStubs } from "./jsdomLayout";
import { createPasteAndDrop, type PasteDropDeps } from "./pasteDrop";
import {
  needsHostClipboard,
  type HostClipboardMedia,
} from "./pasteHostClipboard";
import {
  createFakeHost,
  createTestMediaStore,
  type FakeHostOptions,
} from "../../lib/media/fakeHost";
import {
  convertPastedHtml,
  type PastedHtmlResult,
} from "../../lib/clipboard/convertPastedHtml";

installJsdomLayoutStubs();
afterEach(cleanup);

function setup(
  body = "",
  hostOptions: FakeHostOptions = {},
  overrides: Partial<PasteDropDeps> = {},
  onStore: (store: MediaStore) => Partial<PasteDropDeps> = () => ({}),
) {
  const host = createFakeHost(hostOptions);
  const { store, db } = createTestMediaStore(host);
  const notify = { info: vi.fn(), error: vi.fn() };
  const dropHandlers: ((payload: unknown) => void)[] = [];
  const unlisten = vi.fn();
  const extension = createPasteAndDrop({
    ...store,
    convertPastedHtml: (html) =>
      convertPastedHtml(html, {
        stageImageSource: store.stageImageSource,
        logError: () => {},
      }),
    listen: async (_event, handler) => {
      dropHandlers.push(handler);
      return unlisten;
    },
    notify,
    logError: vi.fn(),
    readHostClipboard: async () => ({ kind: "none" }),
    ...overrides,
    ...onStore(store),
  });
  const editor = (shown: string) => (
    <Editor
      body={shown}
      onChange={() => {}}
      darkMode={false}
      highlight=""
      pasteAndDrop={extension}
    />
  );
  const result = render(editor(body));
  const rerender = (shown: string) => result.rerender(editor(shown));
  const view = EditorView.findFromDOM(
    result.container.querySelector(".cm-editor") as HTMLElement,
  )!;
  const emitDrop = (payload: unknown) =>
    dropHandlers.forEach((h) => h(payload));
  return {
    host,
    db,
    notify,
    view,
    emitDrop,
    unlisten,
    unmount: result.unmount,
    rerender,
  };
}

interface Clip {
  text?: string;
  html?: string;
  uriList?: string;
  files?: File[];
}

function paste(view: EditorView, clip: Clip): Event {
  const event = new Event("paste", { bubbles: true, cancelable: true });
  const flavours: Record<string, string> = {
    "text/plain": clip.text ?? "",
    "text/html": clip.html ?? "",
    "text/uri-list": clip.uriList ?? "",
  };
  Object.defineProperty(event, "clipboardData", {
    value: {
      getData: (type: string) => flavours[type] ?? "",
      items: (clip.files ?? []).map((file) => ({
        kind: "file",
        type: file.type,
        getAsFile: () => file,
      })),
      types: Object.keys(flavours).filter((t) => flavours[t]),
    },
  });
  view.contentDOM.dispatchEvent(event);
  return event;
}

function drop(view: EditorView, files: File[]): Event {
  const event = new Event("drop", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "dataTransfer", {
    value: { files, types: ["Files"], getData: () => "" },
  });
  Object.assign(event, { clientX: 0, clientY: 0 });
  view.contentDOM.dispatchEvent(event);
  return event;
}

const select = (view: EditorView, from: number, to = from) =>
  view.dispatch({ selection: EditorSelection.single(from, to) });
const text = (view: EditorView) => view.state.doc.toString();
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
async function until(check: () => boolean) {
  for (let i = 0; i < 200 && !check(); i++) await settle();
}
const file = (name: string, type: string) =>
  new File([new Uint8Array([1, 2])], name, { type });

describe("pasting files", () => {
  it("inserts a screenshot at the cursor without replacing the selection", async () => {
    const { view, notify, db } = setup("测量水位记录");
    select(view, 2, 4);
    const event = paste(view, { files: [file("image.png", "image/png")] });
    expect(event.defaultPrevented).toBe(true);
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe("测量水位\n![截图.png](localimage://id1)\n记录");
    expect(view.state.selection.main.head).toBe(
      4 + "\n![截图.png](localimage://id1)\n".length,
    );
    expect(notify.info).toHaveBeenCalledWith(
      "已暂存图片，提交时会自动上传到目标项目",
    );
    expect(await db.images.get("id1")).toMatchObject({
      type: "image/png",
      size: 2,
    });
  });

  it.each([
    [
      "clip.MOV",
      "",
      '<video src="videofile://id1" controls></video>',
      "已暂存视频，提交时会自动上传到目标项目",
    ],
    [
      "报告.pdf",
      "application/pdf",
      "[报告.pdf](localattachment://id1)",
      "已暂存附件，提交时会自动上传到目标项目",
    ],
    [
      "shot.jpg",
      "image/jpeg",
      "![截图.jpeg](localimage://id1)",
      "已暂存图片，提交时会自动上传到目标项目",
    ],
  ])("stages %s (%j) by its kind", async (name, type, form, message) => {
    const { view, notify } = setup();
    paste(view, { files: [file(name, type)] });
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe(`\n${form}\n`);
    expect(notify.info).toHaveBeenCalledWith(message);
  });

  it.each([
    ["shot.png", "image/png", "import_image_file", "截图.png 暂存失败"],
    [
      "报告.pdf",
      "application/pdf",
      "import_attachment_file",
      "报告.pdf 附件暂存失败",
    ],
    ["v.webm", "video/webm", "import_video_file_data", "v.webm 视频暂存失败"],
  ])(
    "reports a failed staging of %s and inserts nothing",
    async (name, type, command, message) => {
      const { view, notify } = setup("x", {
        failing: { [command]: "Failed: disk full" },
      });
      paste(view, { files: [file(name, type)] });
      await until(() => notify.error.mock.calls.length > 0);
      expect(notify.error).toHaveBeenCalledWith(message);
      expect(text(view)).toBe("x");
    },
  );

  it("converts the HTML of a clipboard that also holds files, and ignores the files", async () => {
    const { view, notify, host } = setup("");
    paste(view, {
      html: "<p><b>坝顶</b>高程</p>",
      text: "坝顶高程",
      files: [file("a.png", "image/png")],
    });
    await until(() => text(view) !== "");
    expect(text(view)).toBe("**坝顶**高程");
    expect(host.calls).toEqual([]);
    expect(notify.error).not.toHaveBeenCalled();
  });

  it("leaves a clipboard with neither HTML nor files to the editor's own paste", () => {
    const { view } = setup("ab");
    select(view, 1);
    const event = paste(view, { text: "plain *text*" });
    expect(text(view)).toBe("aplain *text*b");
    expect(event.defaultPrevented).toBe(true);
  });

  it.each([
    ["www.example.com", "水位", "[水位](https://www.example.com)"],
    ["https://a.test/x", "水位", "[水位](https://a.test/x)"],
    ["www.example.com", "", "www.example.com水位"],
  ])(
    "pastes the address %s over the selection %j as a link",
    (address, selected, result) => {
      const { view } = setup("水位");
      select(view, 0, selected.length);
      paste(view, { text: address });
      expect(text(view)).toBe(result);
    },
  );

  it.each([
    ["inside inline code", "`水位`", 1, 3, "`www.example.com`"],
    ["across an element's edge", "水位**高程**", 1, 5, "水www.example.com程**"],
    [
      "inside a fenced block",
      "```js\nlet a\n```",
      6,
      9,
      "```js\nwww.example.com a\n```",
    ],
  ])(
    "pastes an address over a selection %s as plain text",
    (_label, body, from, to, result) => {
      const { view } = setup(body);
      select(view, from, to);
      paste(view, { text: "www.example.com" });
      expect(text(view)).toBe(result);
    },
  );
});

describe("pasting HTML", () => {
  it("keeps a picture that could not be staged and says how many", async () => {
    const { view, notify } = setup("前后");
    select(view, 1);
    paste(view, { html: '<p>图<img src="https://gone.test/a.png"></p>' });
    await until(() => notify.error.mock.calls.length > 0);
    expect(text(view)).toBe("前图![](https://gone.test/a.png)后");
    expect(notify.error).toHaveBeenCalledWith("1 张图片未能保存，请手动插入");
  });

  it.each([
    ["<!-- x -->", [], "未能解析粘贴的内容"],
    [
      '<img src="https://gone.test/a.png" alt="">',
      ["https://gone.test/a.png"],
      "部分图片未能保存",
    ],
  ])(
    "reports HTML that converts to nothing: %s",
    async (html, failed, message) => {
      const { view, notify } = setup(
        "x",
        {},
        {
          convertPastedHtml: async () => ({
            markdown: "",
            failedImages: failed,
          }),
        },
      );
      paste(view, { html });
      await until(() => notify.error.mock.calls.length > 0);
      expect(notify.error).toHaveBeenCalledWith(message);
      expect(text(view)).toBe("x");
    },
  );

  it("reports a conversion that throws", async () => {
    const { view, notify } = setup(
      "x",
      {},
      {
        convertPastedHtml: async () => {
          throw new TypeError("boom");
        },
      },
    );
    paste(view, { html: "<p>a</p>" });
    await until(() => notify.error.mock.calls.length > 0);
    expect(notify.error).toHaveBeenCalledWith("粘贴图文失败");
    expect(text(view)).toBe("x");
  });

  it("puts the Markdown where the paste was made although the text changed meanwhile", async () => {
    let finish!: (result: PastedHtmlResult) => void;
    const { view } = setup(
      "abcXYZdef",
      {},
      {
        convertPastedHtml: () => new Promise((resolve) => (finish = resolve)),
      },
    );
    select(view, 3, 6); // "XYZ"
    paste(view, { html: "<p>new</p>" });
    // Typing before, at both edges of and after the selection while pictures are staged.
    view.dispatch({ changes: { from: 0, insert: "0123" } });
    view.dispatch({
      changes: [
        { from: 7, insert: "<" },
        { from: 10, insert: ">" },
      ],
    });
    view.dispatch({ changes: { from: view.state.doc.length, insert: "!" } });
    expect(text(view)).toBe("0123abc<XYZ>def!");
    finish({ markdown: "**新**", failedImages: [] });
    await until(() => text(view).includes("新"));
    expect(text(view)).toBe("0123abc<**新**>def!");
    expect(view.state.selection.main.head).toBe(8 + "**新**".length);
  });

  it("maps an empty selection before text typed at it afterwards, and past deleted text", async () => {
    let finish!: (result: PastedHtmlResult) => void;
    const { view } = setup(
      "0123456789",
      {},
      {
        convertPastedHtml: () => new Promise((resolve) => (finish = resolve)),
      },
    );
    select(view, 8);
    paste(view, { html: "<p>x</p>" });
    view.dispatch({ changes: { from: 8, insert: "typed" } });
    view.dispatch({ changes: { from: 2, to: 5 } });
    finish({ markdown: "M", failedImages: [] });
    await until(() => text(view).includes("M"));
    expect(text(view)).toBe("01567Mtyped89");
  });

  it("drops a conversion that finishes after another note was loaded", async () => {
    let finish!: (result: PastedHtmlResult) => void;
    const { view, notify, rerender } = setup(
      "first note",
      {},
      {
        convertPastedHtml: () => new Promise((resolve) => (finish = resolve)),
      },
    );
    paste(view, { html: "<p>x</p>" });
    rerender("other note");
    finish({ markdown: "M", failedImages: [] });
    await settle();
    await settle();
    expect(text(view)).toBe("other note");
    expect(notify.error).not.toHaveBeenCalled();
  });
});

describe("dropping", () => {
  it("stages files dropped as page events and names pictures after the file", async () => {
    const { view, notify } = setup("ab");
    select(view, 1);
    const event = drop(view, [file("坝体.png", "image/png")]);
    expect(event.defaultPrevented).toBe(true);
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe("a\n![坝体.png](localimage://id1)\nb");
  });

  it("takes files dropped beside the editor and inserts them at the cursor", async () => {
    const { view, notify } = setup("ab");
    select(view, 2);
    const over = new Event("dragover", { bubbles: true, cancelable: true });
    Object.defineProperty(over, "dataTransfer", {
      value: { types: ["Files"], dropEffect: "none" },
    });
    document.body.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);

    const event = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(event, "dataTransfer", {
      value: { files: [file("规范.pdf", "application/pdf")], types: ["Files"] },
    });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe("ab\n[规范.pdf](localattachment://id1)\n");
  });

  it("leaves drops beside the editor to whatever took them, and drags of text alone", () => {
    const { view, notify } = setup("ab");
    const taken = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(taken, "dataTransfer", {
      value: { files: [file("a.png", "image/png")], types: ["Files"] },
    });
    taken.preventDefault();
    document.body.dispatchEvent(taken);
    const over = new Event("dragover", { bubbles: true, cancelable: true });
    Object.defineProperty(over, "dataTransfer", {
      value: { types: ["text/plain"] },
    });
    document.body.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(false);
    expect(text(view)).toBe("ab");
    expect(notify.info).not.toHaveBeenCalled();
  });

  it("leaves drops without files to the editor", () => {
    const { view } = setup("ab");
    const event = drop(view, []);
    expect(event.defaultPrevented).toBe(false);
  });

  const droppable = {
    "/u/a.png": "image",
    "/u/v.mp4": "video",
    "/u/r.pdf": "attachment",
  };

  it("inserts a host drop at the cursor when the point is not over the editor, skipping declined paths", async () => {
    const { view, notify, emitDrop } = setup("ab", { droppable });
    select(view, 1);
    document.elementFromPoint = () => document.body;
    emitDrop({ type: "over", paths: ["/u/a.png"], position: { x: 1, y: 1 } });
    emitDrop({
      type: "drop",
      paths: ["/u/a.png", "/u/folder", "/u/v.mp4", "/u/r.pdf"],
      position: { x: 900, y: 40 },
    });
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe(
      'a\n![a.png](localimage://id1)\n<video src="videofile://id2" controls></video>\n[r.pdf](localattachment://id3)\nb',
    );
    expect(notify.info.mock.calls).toEqual([
      ["3 个文件已插入（本地暂存，提交时自动上传）"],
    ]);
  });

  it("inserts nothing when every path is declined", async () => {
    const { view, notify, emitDrop, host } = setup("ab", { droppable });
    document.elementFromPoint = () => null;
    emitDrop({ type: "drop", paths: ["/u/folder"], position: { x: 0, y: 0 } });
    await until(() => host.calls.length > 0);
    await settle();
    expect(text(view)).toBe("ab");
    expect(notify.info).not.toHaveBeenCalled();
  });

  it("stops at an import that fails, says which file and why, and inserts nothing of that drop", async () => {
    const { view, notify, emitDrop, db, host } = setup(
      "ab",
      { droppable },
      {},
      (store) => ({
        stageDroppedPath: (path: string) =>
          path === "/u/locked.doc"
            ? Promise.reject("Failed to copy dropped file: Permission denied")
            : store.stageDroppedPath(path),
      }),
    );
    emitDrop({
      type: "drop",
      paths: ["/u/a.png", "/u/locked.doc", "/u/r.pdf"],
      position: { x: 0, y: 0 },
    });
    await until(() => host.calls.length > 0);
    for (let i = 0; i < 10; i++) await settle();
    expect(text(view)).toBe("ab");
    expect(notify.info).not.toHaveBeenCalled();
    expect(notify.error.mock.calls).toEqual([
      ["locked.doc 暂存失败：文件夹不可写入"],
    ]);
    // The record of the picture imported before the failure stays, without a link.
    expect(await db.images.count()).toBe(1);
    expect(host.calls.map((c) => c.args.path)).toEqual(["/u/a.png"]);
  });

  it("discards a host drop whose imports finish after the editor was removed, and ends the subscription", async () => {
    let release!: () => void;
    const stageDroppedPath = vi.fn(
      () =>
        new Promise<{ link: string; name: string; kind: "image" }>(
          (resolve) => {
            release = () =>
              resolve({
                link: "localimage://late",
                name: "a.png",
                kind: "image",
              });
          },
        ),
    );
    const { view, notify, emitDrop, unlisten, unmount } = setup(
      "ab",
      {},
      { stageDroppedPath },
    );
    await settle();
    emitDrop({ type: "drop", paths: ["/u/a.png"], position: { x: 0, y: 0 } });
    unmount();
    expect(unlisten).toHaveBeenCalled();
    release();
    await settle();
    await settle();
    expect(text(view)).toBe("ab");
    expect(notify.info).not.toHaveBeenCalled();
  });
});

describe("pasting what only the host can read from the clipboard", () => {
  it.each([
    ["an empty event (a screenshot)", {}, true],
    ["a file manager's copy", { text: "copy\nfile:///home/u/a.pdf" }, true],
    ["a cut with CRLF", { text: "cut\r\nfile:///home/u/a.pdf" }, true],
    [
      "file: addresses only",
      { text: "file:///a.png\r\nFILE:///b.png\r\n" },
      true,
    ],
    [
      "a URI list that skips a comment",
      { text: "# list\nfile:///a.png" },
      true,
    ],
    ["plain text", { text: "copy that" }, false],
    ["a file: address among words", { text: "see file:///a.png" }, false],
    ["a web address", { text: "https://example.com/a.png" }, false],
    ["HTML with an empty text", { html: "<img src=x>" }, false],
    ["files from the webview", { fileCount: 1 }, false],
  ])("%s: %s", (_label, pasted, expected) => {
    expect(
      needsHostClipboard({ html: "", text: "", fileCount: 0, ...pasted }),
    ).toBe(expected);
  });

  const answer = (media: HostClipboardMedia) => ({
    readHostClipboard: vi.fn(async () => media),
  });
  const screenshot = (mime: string, name: string): HostClipboardMedia => ({
    kind: "image",
    name,
    path: `/data/images/${name}`,
    mime,
    size: 79,
  });

  it("inserts a screenshot the host staged at the cursor, keeping the selection, and records it", async () => {
    const { view, notify, db } = setup(
      "测量水位记录",
      {},
      answer(screenshot("image/png", "截图.png")),
    );
    select(view, 2, 4);
    const event = paste(view, {});
    expect(event.defaultPrevented).toBe(true);
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe("测量水位\n![截图.png](localimage://id1)\n记录");
    expect(notify.info.mock.calls).toEqual([
      ["已暂存图片，提交时会自动上传到目标项目"],
    ]);
    expect(await db.images.get("id1")).toEqual({
      id: "id1",
      path: "/data/images/截图.png",
      name: "截图.png",
      type: "image/png",
      size: 79,
      createdAt: 1700000000001,
    });
  });

  it("names a JPEG screenshot after its type", async () => {
    const { view, notify } = setup(
      "",
      {},
      answer(screenshot("image/jpeg", "截图.jpeg")),
    );
    paste(view, {});
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe("\n![截图.jpeg](localimage://id1)\n");
  });

  it("imports copied files like a host drop, at the cursor as it is when they are ready", async () => {
    let release!: () => void;
    const ready = new Promise<void>((resolve) => (release = resolve));
    const { view, notify } = setup(
      "ab",
      { droppable: { "/u/报告.pdf": "attachment", "/u/clip.mp4": "video" } },
      {
        readHostClipboard: async () => {
          await ready;
          return {
            kind: "files",
            paths: ["/u/报告.pdf", "/u/folder", "/u/clip.mp4"],
          };
        },
      },
    );
    select(view, 1);
    const event = paste(view, {
      text: "copy\nfile:///u/%E6%8A%A5%E5%91%8A.pdf\nfile:///u/clip.mp4",
    });
    expect(event.defaultPrevented).toBe(true);
    view.dispatch({ changes: { from: 2, insert: "c" } });
    select(view, 3);
    release();
    await until(() => notify.info.mock.calls.length > 0);
    expect(text(view)).toBe(
      'abc\n[报告.pdf](localattachment://id1)\n<video src="videofile://id2" controls></video>\n',
    );
    expect(notify.info.mock.calls).toEqual([
      ["2 个文件已插入（本地暂存，提交时自动上传）"],
    ]);
  });

  it.each([
    ["a copied file list", "copy\nfile:///u/a.pdf", "x[copy\nfile:///u/a.pdf]"],
    ["an empty paste", "", "x[sel]"],
  ])(
    "pastes %s as text where the host finds neither picture nor files",
    async (_label, pasted, result) => {
      const readHostClipboard = vi.fn(
        async (): Promise<HostClipboardMedia> => ({ kind: "none" }),
      );
      const { view, notify } = setup("x[sel]", {}, { readHostClipboard });
      select(view, 2, 5);
      paste(view, { text: pasted });
      await until(() => readHostClipboard.mock.calls.length > 0);
      for (let i = 0; i < 5; i++) await settle();
      expect(text(view)).toBe(result);
      expect(notify.info).not.toHaveBeenCalled();
      expect(notify.error).not.toHaveBeenCalled();
    },
  );

  it.each([
    [
      "Clipboard image too large: 12000×9000 pixels",
      "剪贴板中的图片太大，未粘贴",
    ],
    [
      "Failed to read clipboard: the program that held the clipboard went away during the read",
      "读取剪贴板失败，请重新复制后再粘贴",
    ],
    [
      "Command paste_clipboard_media not found",
      "读取剪贴板失败，请重新复制后再粘贴",
    ],
    [
      "Failed to write image: No space left on device",
      "截图暂存失败：磁盘空间已满",
    ],
    [
      "Failed to write image: Read-only file system",
      "截图暂存失败：文件夹不可写入",
    ],
  ])("reports the host's %j and inserts nothing", async (error, message) => {
    const logError = vi.fn();
    const { view, notify } = setup(
      "x",
      {},
      {
        readHostClipboard: () => Promise.reject(error),
        logError,
      },
    );
    paste(view, {});
    await until(() => notify.error.mock.calls.length > 0);
    expect(notify.error.mock.calls).toEqual([[message]]);
    expect(logError).toHaveBeenCalledWith("clipboard paste failed", error);
    expect(text(view)).toBe("x");
  });

  it.each([
    [
      "an import fails",
      () =>
        Promise.reject("Failed to copy dropped file: No space left on device"),
      "粘贴文件失败：磁盘空间已满",
    ],
    ["every path is declined", async () => null, "剪贴板中没有可粘贴的文件"],
  ])(
    "reports copied files when %s",
    async (_label, stageDroppedPath, message) => {
      const { view, notify } = setup(
        "x",
        {},
        {
          ...answer({ kind: "files", paths: ["/u/a.pdf"] }),
          stageDroppedPath,
        },
      );
      paste(view, { text: "copy\nfile:///u/a.pdf" });
      await until(() => notify.error.mock.calls.length > 0);
      expect(notify.error.mock.calls).toEqual([[message]]);
      expect(text(view)).toBe("x");
    },
  );

  it("drops a screenshot that arrives after another note was loaded", async () => {
    let release!: () => void;
    const ready = new Promise<void>((resolve) => (release = resolve));
    const { view, notify, rerender } = setup(
      "first note",
      {},
      {
        readHostClipboard: async () => {
          await ready;
          return screenshot("image/png", "截图.png");
        },
      },
    );
    paste(view, {});
    rerender("other note");
    release();
    for (let i = 0; i < 10; i++) await settle();
    expect(text(view)).toBe("other note");
    expect(notify.info).not.toHaveBeenCalled();
  });
});
