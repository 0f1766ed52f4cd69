import { describe, expect, it } from "vitest";
import type { Draft } from "../db";
import { createDraftStore } from "../drafts";
import { createFakeHost, createTestMediaStore } from "./fakeHost";

const png = (name = "shot.png", type = "image/png") =>
  new File([new Uint8Array([137, 80, 78, 71])], name, { type });

describe("staging files", () => {
  it.each([
    [
      "stageImageFile",
      "import_image_file",
      "images",
      "localimage://",
      "image/png",
      "image/png",
    ],
    [
      "stageImageFile",
      "import_image_file",
      "images",
      "localimage://",
      "",
      "image/png",
    ],
    [
      "stageAttachmentFile",
      "import_attachment_file",
      "attachments",
      "localattachment://",
      "application/pdf",
      "application/pdf",
    ],
    [
      "stageAttachmentFile",
      "import_attachment_file",
      "attachments",
      "localattachment://",
      "",
      "application/octet-stream",
    ],
    [
      "stageVideoFile",
      "import_video_file_data",
      "videos",
      "videofile://",
      "video/mp4",
      undefined,
    ],
  ] as const)(
    "%s sends the file's bytes as they are to %s and records the copy in %s",
    async (operation, command, table, prefix, fileType, recordType) => {
      const host = createFakeHost();
      const { store, db } = createTestMediaStore(host);
      const link = await store[operation](png("a.b.png", fileType));
      expect(link).toBe(`${prefix}id1`);
      expect(host.calls).toEqual([
        { name: command, args: { name: "a.b.png" } },
      ]);
      const record = await db[table].get("id1");
      expect(record).toEqual({
        id: "id1",
        path: `/data/${table}/1_a.b.png`,
        name: "a.b.png",
        ...(recordType ? { type: recordType } : {}),
        size: 4,
        createdAt: 1700000000001,
      });
      expect([...host.files.get(record!.path)!]).toEqual([137, 80, 78, 71]);
    },
  );

  it("writes no record when the host fails, and passes its error on", async () => {
    const host = createFakeHost({
      failing: { import_image_file: "Failed to write image: disk full" },
    });
    const { store, db } = createTestMediaStore(host);
    await expect(store.stageImageFile(png())).rejects.toBe(
      "Failed to write image: disk full",
    );
    expect(await db.images.count()).toBe(0);
  });
});

describe("stageImageSource", () => {
  const web = {
    "https://example.com/a.jpg": { bytes: [1, 2, 3], mime: "image/jpeg" },
    "http://example.com/b": { bytes: [4], mime: "" },
  };

  it.each([
    ["", ""],
    ["localimage://abc", "localimage://abc"],
    ["images/a.png", "images/a.png"],
    ["ftp://example.com/a.png", "ftp://example.com/a.png"],
    ["Data:image/png;base64,AA==", "Data:image/png;base64,AA=="],
  ])("returns %j unchanged", async (source, result) => {
    const host = createFakeHost({ web });
    const { store } = createTestMediaStore(host);
    expect(await store.stageImageSource(source)).toBe(result);
    expect(host.calls).toEqual([]);
  });

  it("stages a data: URL from its bytes", async () => {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    expect(await store.stageImageSource("data:image/jpeg;base64,/9j/")).toBe(
      "localimage://id1",
    );
    expect(host.calls[0].args.name).toBe("image.jpg");
    expect(await db.images.get("id1")).toMatchObject({
      type: "image/jpeg",
      size: 3,
    });
  });

  it("stages a blob: URL from the fetched body, and fails without writing when it cannot be fetched", async () => {
    const host = createFakeHost();
    const blobs: Record<string, Blob> = {
      "blob:kestrelpad://localhost/1": new Blob([new Uint8Array([9])], {
        type: "image/gif",
      }),
    };
    const { store: withBlobs, db } = createTestMediaStore({
      ...host,
      fetch: (async (url: string) => ({
        ok: url in blobs,
        status: url in blobs ? 200 : 404,
        blob: async () => blobs[url],
      })) as unknown as typeof fetch,
    });
    expect(
      await withBlobs.stageImageSource("blob:kestrelpad://localhost/1"),
    ).toBe("localimage://id1");
    expect(host.calls[0].args).toEqual({ name: "image.gif" });
    expect([...host.files.get("/data/images/1_image.gif")!]).toEqual([9]);
    await expect(
      withBlobs.stageImageSource("blob:kestrelpad://localhost/2"),
    ).rejects.toThrow("blob fetch failed");
    // The address that could not be read reached neither the host nor the table.
    expect(host.calls.map((call) => call.name)).toEqual(["import_image_file"]);
    expect((await db.images.toArray()).map((record) => record.id)).toEqual([
      "id1",
    ]);
  });

  it.each([
    ["https://example.com/a.jpg", "image/jpeg", 3],
    ["http://example.com/b", "image/png", 1],
  ])("has the host download %s", async (url, type, size) => {
    const host = createFakeHost({ web });
    const { store, db } = createTestMediaStore(host);
    expect(await store.stageImageSource(url)).toBe("localimage://id1");
    expect(host.calls).toEqual([
      { name: "import_url_image", args: { src: url } },
    ]);
    expect(await db.images.get("id1")).toMatchObject({
      name: "image.png",
      type,
      size,
    });
  });

  it.each([
    ["HTTPS://EXAMPLE.COM/A.JPG", "不支持的图片地址"],
    ["file:///tmp/x.png", "不支持的图片地址"],
    ["https://example.com/missing.png", "下载图片失败: HTTP 404"],
  ])("hands %s to the host and passes its refusal on", async (url, error) => {
    const host = createFakeHost({ web });
    const { store, db } = createTestMediaStore(host);
    await expect(store.stageImageSource(url)).rejects.toBe(error);
    expect(host.commands()).toEqual(["import_url_image"]);
    expect(await db.images.count()).toBe(0);
  });
});

describe("picked and dropped files", () => {
  it("records a picked video without type or size, and nothing when cancelled", async () => {
    const cancelled = createTestMediaStore(
      createFakeHost({ pickedVideo: null }),
    );
    expect(await cancelled.store.pickAndStageVideo()).toBeNull();
    expect(await cancelled.db.videos.count()).toBe(0);

    const { store, db } = createTestMediaStore(
      createFakeHost({ pickedVideo: "dam.webm" }),
    );
    expect(await store.pickAndStageVideo()).toBe("videofile://id1");
    expect(await db.videos.get("id1")).toEqual({
      id: "id1",
      path: "/data/videos/1_dam.webm",
      name: "dam.webm",
      size: 0,
      createdAt: 1700000000001,
    });
  });

  it.each([
    ["/home/u/Scan.JPEG", "image", "images", "localimage://id1", "image/jpeg"],
    ["/home/u/clip.MPG", "video", "videos", "videofile://id1", undefined],
    [
      "/home/u/notes.pdf",
      "attachment",
      "attachments",
      "localattachment://id1",
      "application/pdf",
    ],
    [
      "/home/u/odd.bin",
      "mystery",
      "attachments",
      "localattachment://id1",
      "application/octet-stream",
    ],
  ] as const)(
    "registers a dropped %s",
    async (path, kind, table, link, type) => {
      const host = createFakeHost({ droppable: { [path]: kind } });
      const { store, db } = createTestMediaStore(host);
      const name = path.split("/").pop();
      expect(await store.stageDroppedPath(path)).toEqual({
        link,
        name,
        kind: kind === "mystery" ? "attachment" : kind,
      });
      const record = await db[table].get("id1");
      expect(record).toMatchObject({ name, size: 0 });
      expect(record?.type).toBe(type);
    },
  );

  it("records a picture the host stored from the clipboard, as it reported it", async () => {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    const stored = {
      name: "截图.jpeg",
      path: "/data/images/截图_1.jpeg",
      mime: "image/jpeg",
      size: 2048,
    };
    expect(await store.recordStagedImage(stored)).toBe("localimage://id1");
    expect(await db.images.get("id1")).toEqual({
      id: "id1",
      path: stored.path,
      name: "截图.jpeg",
      type: "image/jpeg",
      size: 2048,
      createdAt: 1700000000001,
    });
    expect(host.calls).toEqual([]);
  });

  it("answers nothing for a path the host declines", async () => {
    const { store, db } = createTestMediaStore(createFakeHost());
    expect(await store.stageDroppedPath("/home/u/folder")).toBeNull();
    expect(await db.attachments.count()).toBe(0);
  });
});

describe("resolution and attachment actions", () => {
  async function seeded() {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    await db.images.put({
      id: "i1",
      path: "/data/images/现场 1.png",
      name: "a.png",
      size: 0,
      createdAt: 1,
    });
    await db.images.put({
      id: "nopath",
      path: "",
      name: "x",
      size: 0,
      createdAt: 1,
    });
    await db.videos.put({
      id: "v1",
      path: "/data/videos/v.mp4",
      name: "v.mp4",
      size: 0,
      createdAt: 1,
    });
    await db.attachments.put({
      id: "a1",
      path: "/data/attachments/r.pdf",
      name: "报告.pdf",
      size: 0,
      createdAt: 1,
    });
    await db.attachments.put({
      id: "a2",
      path: "/data/attachments/x",
      name: "",
      size: 0,
      createdAt: 1,
    });
    return { host, store };
  }

  it("resolves records with a path to the file server's address", async () => {
    const { store } = await seeded();
    expect(await store.resolveImageUrl("i1")).toBe(
      "http://127.0.0.1:9/token/data/images/%E7%8E%B0%E5%9C%BA%201.png",
    );
    expect(await store.resolveVideoUrl("v1")).toBe(
      "http://127.0.0.1:9/token/data/videos/v.mp4",
    );
    for (const missing of ["nopath", "gone"])
      expect(await store.resolveImageUrl(missing)).toBeNull();
    expect(await store.resolveVideoUrl("i1")).toBeNull();
  });

  it("gives attachment info with the id as the name of last resort", async () => {
    const { store } = await seeded();
    expect(await store.getAttachmentInfo("a1")).toEqual({
      path: "/data/attachments/r.pdf",
      name: "报告.pdf",
    });
    expect(await store.getAttachmentInfo("a2")).toEqual({
      path: "/data/attachments/x",
      name: "a2",
    });
    expect(await store.getAttachmentInfo("gone")).toBeNull();
  });

  it("opens and saves through the host, and does nothing without a record", async () => {
    const { store, host } = await seeded();
    await store.openAttachment("a1");
    await store.saveAttachmentAs("a1");
    await store.saveAttachmentAs("a2");
    await store.openAttachment("gone");
    await store.saveAttachmentAs("gone");
    expect(host.calls).toEqual([
      { name: "open_local_file", args: { path: "/data/attachments/r.pdf" } },
      {
        name: "save_local_file",
        args: { path: "/data/attachments/r.pdf", fileName: "报告.pdf" },
      },
      {
        name: "save_local_file",
        args: { path: "/data/attachments/x", fileName: "a2" },
      },
    ]);
  });

  it("passes a failed open on to the caller", async () => {
    const host = createFakeHost({
      failing: { open_local_file: "Failed to open file: no handler" },
    });
    const { store, db } = createTestMediaStore(host);
    await db.attachments.put({
      id: "a",
      path: "/p",
      name: "n",
      size: 0,
      createdAt: 1,
    });
    await expect(store.openAttachment("a")).rejects.toBe(
      "Failed to open file: no handler",
    );
  });
});

describe("reading back for upload", () => {
  it.each([
    [
      "readImageForUpload",
      "images",
      "x.png",
      "image/png",
      "x.png",
      "image/png",
    ],
    ["readImageForUpload", "images", "", "", "m.png", "image/png"],
    [
      "readAttachmentForUpload",
      "attachments",
      "r.pdf",
      "application/pdf",
      "r.pdf",
      "application/pdf",
    ],
    [
      "readAttachmentForUpload",
      "attachments",
      "",
      "",
      "m",
      "application/octet-stream",
    ],
    [
      "readVideoForUpload",
      "videos",
      "clip.webm",
      "video/webm",
      "clip.webm",
      "video/mp4",
    ],
    ["readVideoForUpload", "videos", "", "", "m.mp4", "video/mp4"],
  ] as const)(
    "%s of a %s record named %j",
    async (reader, table, name, type, fileName, fileType) => {
      const host = createFakeHost();
      const { store, db } = createTestMediaStore(host);
      host.files.set("/data/f", new Uint8Array([5, 6]));
      await db[table].put({
        id: "m",
        path: "/data/f",
        name,
        ...(type ? { type } : {}),
        size: 2,
        createdAt: 1,
      });
      const file = await store[reader]("m");
      expect(file?.name).toBe(fileName);
      expect(file?.type).toBe(fileType);
      expect([...new Uint8Array(await file!.arrayBuffer())]).toEqual([5, 6]);
      // The host sends the same file under the same name and type.
      const kind = (
        { images: "image", attachments: "attachment", videos: "video" } as const
      )[table];
      expect(await store.stagedForUpload(kind, "m")).toEqual({
        stagedPath: "/data/f",
        name: fileName,
        type: fileType,
      });
    },
  );

  it("answers nothing for a missing record, a record without path, or a file that is gone", async () => {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    await db.images.put({
      id: "nopath",
      path: "",
      name: "a",
      size: 0,
      createdAt: 1,
    });
    await db.images.put({
      id: "gone",
      path: "/data/images/gone.png",
      name: "a",
      size: 0,
      createdAt: 1,
    });
    for (const id of ["missing", "nopath", "gone"])
      expect(await store.readImageForUpload(id)).toBeNull();
    for (const id of ["missing", "nopath"])
      expect(await store.stagedForUpload("image", id)).toBeNull();
  });
});

function draft(body: string, id?: string): Draft {
  return {
    id,
    title: "t",
    project: "p",
    phase: "",
    bidSection: "",
    discipline: "",
    category: "site_issue",
    tags: [],
    body,
    type: "private",
    createdAt: 1,
    dirty: true,
  };
}

describe("deleting media", () => {
  it("removes the file and the record; a file already gone or failing to delete is no failure", async () => {
    const cases: Record<string, string>[] = [{}, { delete_local_file: "busy" }];
    for (const failing of cases) {
      const host = createFakeHost({ failing });
      const { store, db } = createTestMediaStore(host);
      host.files.set("/data/images/a.png", new Uint8Array([1]));
      await db.images.put({
        id: "a",
        path: "/data/images/a.png",
        name: "a",
        size: 1,
        createdAt: 1,
      });
      await db.images.put({
        id: "b",
        path: "/data/images/removed-by-hand.png",
        name: "b",
        size: 1,
        createdAt: 1,
      });
      await store.deleteImage("a");
      await store.deleteImage("b");
      await store.deleteImage("never-existed");
      expect(await db.images.count()).toBe(0);
      expect(host.commands()).toEqual([
        "delete_local_file",
        "delete_local_file",
      ]);
    }
  });

  async function withDrafts() {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    const drafts = createDraftStore(db, {
      removeLinkedMedia: store.deleteLinkedMedia,
    });
    const put = async (
      table: "images" | "attachments" | "videos",
      id: string,
    ) => {
      const path = `/data/${table}/${id}`;
      host.files.set(path, new Uint8Array([1]));
      await db[table].put({ id, path, name: id, size: 1, createdAt: 1 });
    };
    return { host, db, drafts, put };
  }

  it("deleting a draft removes every medium its body links to, once per id", async () => {
    const { host, db, drafts, put } = await withDrafts();
    await put("images", "abc");
    await put("images", "ab");
    await put("attachments", "r1");
    await put("videos", "v1");
    await put("images", "untouched");
    const body =
      "![](localimage://abc)\nlocalimage://abc again, localimage://ab.c\n" +
      '[r](localattachment://r1)\n<video src="videofile://v1" controls></video>\n' +
      "LOCALIMAGE://untouched";
    await drafts.saveDraft(draft(body, "draft_1"));
    await drafts.deleteDraft(draft(body, "draft_1"));
    expect(await db.images.toCollection().primaryKeys()).toEqual(["untouched"]);
    expect(await db.attachments.count()).toBe(0);
    expect(await db.videos.count()).toBe(0);
    expect([...host.files.keys()]).toEqual(["/data/images/untouched"]);
    expect(
      host.commands().filter((c) => c === "delete_local_file"),
    ).toHaveLength(4);
    expect(await db.drafts.count()).toBe(0);
  });

  it("keeps media that another stored draft links to", async () => {
    const { host, db, drafts, put } = await withDrafts();
    await put("images", "shared");
    await put("images", "own");
    await put("attachments", "doc");
    const first =
      "![](localimage://shared) ![](localimage://own) [d](localattachment://doc)";
    await drafts.saveDraft(draft(first, "draft_1"));
    // The same text copied into a second note, and an exact copy of the first note.
    await drafts.saveDraft(
      draft("copied: ![](localimage://shared)", "draft_2"),
    );
    await drafts.saveDraft(draft(first, "draft_3"));
    await drafts.deleteDraft(draft(first, "draft_1"));
    expect(await db.images.count()).toBe(2);
    expect(await db.attachments.count()).toBe(1);

    await drafts.deleteDraft(draft(first, "draft_3"));
    expect(await db.images.toCollection().primaryKeys()).toEqual(["shared"]);
    expect(await db.attachments.count()).toBe(0);
    expect([...host.files.keys()]).toEqual(["/data/images/shared"]);

    await drafts.deleteDraft(
      draft("copied: ![](localimage://shared)", "draft_2"),
    );
    expect(await db.images.count()).toBe(0);
    expect(host.files.size).toBe(0);
  });

  it("keeps what a draft stored around the link index links, and follows a draft's edits", async () => {
    const { host, db, drafts, put } = await withDrafts();
    for (const id of ["raw", "edited", "own"]) await put("images", id);
    const body =
      "![](localimage://raw) ![](localimage://edited) ![](localimage://own)";
    await drafts.saveDraft(draft(body, "draft_1"));
    // A draft written straight into IndexedDB, as before the index existed.
    await new Promise<void>((resolve, reject) => {
      const tx = db.backendDB().transaction("drafts", "readwrite");
      tx.objectStore("drafts").put(draft("![](localimage://raw)", "draft_2"));
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    });
    // A draft that linked a picture and no longer does.
    await drafts.saveDraft(draft("![](localimage://edited)", "draft_3"));
    await drafts.saveDraft(draft("picture removed", "draft_3"));
    await drafts.deleteDraft(draft(body, "draft_1"));
    expect(await db.images.toCollection().primaryKeys()).toEqual(["raw"]);
    expect([...host.files.keys()]).toEqual(["/data/images/raw"]);
  });
});
