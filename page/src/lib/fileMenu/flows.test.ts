import { beforeEach, describe, expect, it, vi } from "vitest";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB, type MediaRecord } from "../db";
import { exportFileName } from "../title";
import type { FileMenuHandlers } from "../../shell/types";
import { createFileMenuFlows, FAILURE_LOG, type FileMenuDeps } from "./flows";
import { mediaTables } from "./mediaTables";
import type { ImportedMediaItem, MediaTables } from "./types";

const NOW = 1_700_000_000_000;

function record(id: string, fields: Partial<MediaRecord> = {}): MediaRecord {
  return {
    id,
    path: `/data/${id}`,
    name: "",
    size: 5,
    createdAt: 1,
    ...fields,
  };
}

let database: KestrelpadDB;
let tables: MediaTables;
let body: string;
let calls: string[];
const showOpenedText = vi.fn<FileMenuHandlers["showOpenedText"]>();
let handlers: FileMenuHandlers;
const host = vi.fn<(name: string, args?: object) => Promise<unknown>>();
const deps = {
  invoke: host as FileMenuDeps["invoke"],
  logError: vi.fn<FileMenuDeps["logError"]>(),
  toastSuccess: vi.fn<FileMenuDeps["toastSuccess"]>(),
  toastError: vi.fn<FileMenuDeps["toastError"]>(),
  console: { error: vi.fn<Console["error"]>() },
  media: undefined as unknown as MediaTables,
  now: () => NOW,
};

/** The host answers each command with the given value (or rejects with the error text). */
function answer(result: unknown, fail = false) {
  host.mockImplementation(async (name: string) => {
    calls.push(name);
    if (fail) throw result;
    return result;
  });
}

beforeEach(() => {
  database = new KestrelpadDB("kestrelpad", {
    indexedDB: new IDBFactory(),
    IDBKeyRange,
  });
  tables = mediaTables(database);
  body = "";
  calls = [];
  vi.clearAllMocks();
  handlers = {
    showOpenedText,
    exportFileName: () => exportFileName(body),
    getBody: () => body,
    flushPendingSave: vi.fn(async () => {
      calls.push("flush");
    }),
  };
  host.mockReset();
  deps.media = tables;
});

const flows = () => createFileMenuFlows(handlers, deps);

describe("exporting a note package", () => {
  it("sends each linked record once, in order of first appearance, and skips missing ones", async () => {
    await database.images.bulkPut([
      record("img1", { name: "dam.jpg", type: "image/jpeg" }),
      record("sized", { type: "" }),
      record("nopath", { path: "" }),
    ]);
    await database.attachments.put(record("att1", { type: "application/pdf" }));
    await database.attachments.put(record("att2", { type: "" }));
    await database.videos.put(record("vid1", { type: "video/webm" }));
    body = [
      "## 2024/05 大坝巡查",
      "![dam](localimage://img1)",
      "[report](localattachment://att1)",
      '<video src="videofile://vid1" controls></video>',
      "![again](localimage://img1)",
      '<img src="localimage://sized" width="400">',
      "![gone](localimage://deleted)",
      "![nopath](localimage://nopath)",
      "[raw](localattachment://att2)",
    ].join("\n");
    answer("/home/u/2024_05 大坝巡查.zip");

    await flows().exportPackage();

    expect(host).toHaveBeenCalledWith("export_md_zip", {
      fileName: "2024_05 大坝巡查",
      content: body,
      media: [
        {
          id: "img1",
          kind: "image",
          name: "dam.jpg",
          mime: "image/jpeg",
          sourcePath: "/data/img1",
        },
        {
          id: "att1",
          kind: "attachment",
          name: "att1",
          mime: "application/pdf",
          sourcePath: "/data/att1",
        },
        {
          id: "vid1",
          kind: "video",
          name: "video.mp4",
          sourcePath: "/data/vid1",
        },
        {
          id: "sized",
          kind: "image",
          name: "sized.png",
          sourcePath: "/data/sized",
        },
        {
          id: "att2",
          kind: "attachment",
          name: "att2",
          sourcePath: "/data/att2",
        },
      ],
    });
    expect(deps.toastSuccess).toHaveBeenCalledWith("已导出压缩包");
  });

  it("exports an empty note as 未命名笔记 with no media", async () => {
    answer("/tmp/未命名笔记.zip");
    await flows().exportPackage();
    expect(host).toHaveBeenCalledWith("export_md_zip", {
      fileName: "未命名笔记",
      content: "",
      media: [],
    });
  });

  it("sends the text as it was when the item was chosen", async () => {
    await database.images.put(record("a"));
    body = "![x](localimage://a)";
    const slowTables: MediaTables = {
      ...tables,
      async readAll(media) {
        body += "\ntyped while looking up";
        return tables.readAll(media);
      },
    };
    answer("/tmp/x.zip");
    await createFileMenuFlows(handlers, {
      ...deps,
      media: slowTables,
    }).exportPackage();
    expect(host.mock.calls[0][1]).toMatchObject({
      content: "![x](localimage://a)",
    });
  });
});

describe("exporting a Markdown file", () => {
  it("sends the name and the untrimmed text and confirms a written file", async () => {
    body = "\n  # 溢洪道/闸门?  \n正文\n\n";
    answer("/home/u/溢洪道_闸门_.md");
    await flows().exportMarkdownFile();
    expect(host).toHaveBeenCalledWith("export_md_file", {
      fileName: "溢洪道_闸门_",
      content: body,
    });
    expect(deps.toastSuccess).toHaveBeenCalledWith("已导出");
  });
});

describe("opening a Markdown file", () => {
  it("stores a pending autosave first, then shows the file's text", async () => {
    answer({ path: "/home/u/a.md", content: "# 打开的笔记" });
    await flows().openMarkdownFile();
    expect(calls).toEqual(["flush", "open_md_file"]);
    expect(showOpenedText).toHaveBeenCalledWith("# 打开的笔记", "markdown");
  });
});

describe("opening a file handed over by the desktop", () => {
  it("stores a pending autosave first, then shows the file's text as the menu does", async () => {
    vi.mocked(handlers.flushPendingSave).mockImplementation(async () => {
      calls.push("flush");
      expect(showOpenedText).not.toHaveBeenCalled();
    });
    await flows().openHandedFile({
      path: "/home/u/巡查.md",
      content: "# 巡查\n",
    });
    expect(calls).toEqual(["flush"]);
    expect(showOpenedText).toHaveBeenCalledWith("# 巡查\n", "markdown");
    expect(deps.toastError).not.toHaveBeenCalled();
    expect(host).not.toHaveBeenCalled();
  });

  it("refuses a file that could not be read with an error toast naming it, and logs why", async () => {
    const error =
      "Failed to read file: stream did not contain valid UTF-8 (invalid byte at offset 0)";
    await flows().openHandedFile({ path: "/home/u/照片.png", error });
    expect(calls).toEqual(["flush"]);
    expect(showOpenedText).not.toHaveBeenCalled();
    expect(deps.toastError).toHaveBeenCalledWith(
      "打开 Markdown 文件失败：照片.png",
    );
    expect(deps.logError).toHaveBeenCalledWith("打开 Markdown 文件失败", error);
    expect(deps.console.error).toHaveBeenCalledWith(
      "open_md_file failed:",
      error,
    );
    expect(deps.toastSuccess).not.toHaveBeenCalled();
  });
});

describe("importing a note package", () => {
  const items: ImportedMediaItem[] = [
    { id: "i1", kind: "image", name: "", path: "/m/images/_1" },
    {
      id: "i2",
      kind: "image",
      name: "plan.jpg",
      mime: "image/jpeg",
      path: "/m/images/plan_2.jpg",
    },
    { id: "a1", kind: "attachment", name: "", path: "/m/attachments/_3" },
    {
      id: "a2",
      kind: "attachment",
      name: "r.pdf",
      mime: "application/pdf",
      path: "/m/attachments/r_4.pdf",
    },
    {
      id: "v1",
      kind: "video",
      name: "",
      mime: "video/webm",
      path: "/m/videos/_5",
    },
    {
      id: "v2",
      kind: "video",
      name: "walk.webm",
      path: "/m/videos/walk_6.webm",
    },
    { id: "nopath", kind: "image", name: "x.png", path: "" },
    { id: "au1", kind: "audio", name: "a.mp3", path: "/m/images/a_7.mp3" },
  ];

  it("registers each medium under its own id with its defaults, then shows the note", async () => {
    await database.images.put(
      record("i2", { path: "/old/copy", name: "old.jpg" }),
    );
    answer({ content: "![p](localimage://i1)", media: items });
    await flows().importPackage();

    const base = { size: 0, createdAt: NOW };
    expect(await database.images.toArray()).toEqual([
      {
        id: "i1",
        path: "/m/images/_1",
        name: "i1.png",
        type: "image/png",
        ...base,
      },
      {
        id: "i2",
        path: "/m/images/plan_2.jpg",
        name: "plan.jpg",
        type: "image/jpeg",
        ...base,
      },
    ]);
    expect(await database.attachments.toArray()).toEqual([
      {
        id: "a1",
        path: "/m/attachments/_3",
        name: "a1",
        type: "application/octet-stream",
        ...base,
      },
      {
        id: "a2",
        path: "/m/attachments/r_4.pdf",
        name: "r.pdf",
        type: "application/pdf",
        ...base,
      },
    ]);
    expect(await database.videos.toArray()).toEqual([
      { id: "v1", path: "/m/videos/_5", name: "video.mp4", ...base },
      { id: "v2", path: "/m/videos/walk_6.webm", name: "walk.webm", ...base },
    ]);
    // The audio file has no table: its copy is removed again.
    expect(calls).toEqual(["flush", "import_md_zip", "delete_local_file"]);
    expect(host).toHaveBeenLastCalledWith("delete_local_file", {
      path: "/m/images/a_7.mp3",
    });
    expect(showOpenedText).toHaveBeenCalledWith(
      "![p](localimage://i1)",
      "package",
    );
  });

  it("shows an empty note text too", async () => {
    answer({ content: "", media: [] });
    await flows().importPackage();
    expect(showOpenedText).toHaveBeenCalledWith("", "package");
  });

  it("stores no record when one cannot be written, removes every imported file, leaves the note alone and says why", async () => {
    // The third record's write fails inside the transaction that wrote the first two.
    vi.spyOn(database.attachments, "put").mockImplementation(() => {
      throw new Error("quota exceeded");
    });
    await database.images.put(
      record("i2", { path: "/old/copy", name: "old.jpg" }),
    );
    answer({ content: "text", media: items });
    await flows().importPackage();
    // What was stored before the import stays as it was.
    expect(await database.images.toArray()).toEqual([
      record("i2", { path: "/old/copy", name: "old.jpg" }),
    ]);
    expect(await database.videos.count()).toBe(0);
    const removed = host.mock.calls
      .filter(([name]) => name === "delete_local_file")
      .map(([, args]) => (args as { path: string }).path);
    expect(removed).toEqual(items.flatMap((i) => (i.path ? [i.path] : [])));
    expect(showOpenedText).not.toHaveBeenCalled();
    expect(deps.logError).toHaveBeenCalledWith(
      "导入笔记压缩包失败",
      new Error("quota exceeded"),
    );
    expect(deps.toastError).toHaveBeenCalledWith(
      "导入笔记压缩包失败：磁盘空间已满",
    );
  });
});

type Flow =
  "openMarkdownFile" | "importPackage" | "exportMarkdownFile" | "exportPackage";
const FLOWS: {
  flow: Flow;
  command: keyof typeof FAILURE_LOG;
  message: string;
}[] = [
  {
    flow: "openMarkdownFile",
    command: "open_md_file",
    message: "打开 Markdown 文件失败",
  },
  {
    flow: "exportMarkdownFile",
    command: "export_md_file",
    message: "导出 Markdown 文件失败",
  },
  {
    flow: "exportPackage",
    command: "export_md_zip",
    message: "导出笔记压缩包失败",
  },
  {
    flow: "importPackage",
    command: "import_md_zip",
    message: "导入笔记压缩包失败",
  },
];

describe.each(FLOWS)("$flow", ({ flow, command, message }) => {
  beforeEach(() => {
    body = "![a](localimage://a)";
  });

  it("logs a failing command and shows what failed and why", async () => {
    const error = "Failed to write file: Permission denied";
    answer(error, true);
    await flows()[flow]();
    expect(host.mock.calls[0][0]).toBe(command);
    expect(deps.console.error).toHaveBeenCalledWith(
      `${command} failed:`,
      error,
    );
    expect(deps.logError).toHaveBeenCalledWith(message, error);
    expect(deps.toastError).toHaveBeenCalledWith(`${message}：文件夹不可写入`);
    expect(deps.toastSuccess).not.toHaveBeenCalled();
    expect(showOpenedText).not.toHaveBeenCalled();
  });

  it("shows nothing and changes nothing when the dialog is cancelled", async () => {
    answer(null);
    await flows()[flow]();
    expect(host.mock.calls[0][0]).toBe(command);
    expect(deps.console.error).not.toHaveBeenCalled();
    expect(deps.logError).not.toHaveBeenCalled();
    expect(deps.toastSuccess).not.toHaveBeenCalled();
    expect(deps.toastError).not.toHaveBeenCalled();
    expect(showOpenedText).not.toHaveBeenCalled();
    expect(await database.images.count()).toBe(0);
  });
});
