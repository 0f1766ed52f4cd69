import { describe, expect, it } from "vitest";
import { createFakeHost, createTestMediaStore } from "./fakeHost";
import { orphanedFiles, removeOrphanedMedia } from "./orphans";

describe("orphanedFiles", () => {
  const records = [
    { path: "/d/images/a_5.png", createdAt: 100 },
    { path: "/d/attachments/b_6.pdf", createdAt: 300 },
    // The same store before its data folder moved, and one from Windows.
    { path: "/old/home/images/c_8.png", createdAt: 400 },
    { path: "C:\\Users\\x\\images\\w_9.png", createdAt: 400 },
  ];
  const startedAt = 1000;

  it.each([
    [
      "unnamed, from an earlier run, within the store's time",
      "/d/images/x_7.png",
      500,
      true,
    ],
    ["unnamed attachment", "/d/attachments/y_7.bin", 999, true],
    ["named by a record", "/d/images/a_5.png", 500, false],
    ["named by a record of another table", "/d/videos/b_6.pdf", 500, false],
    ["named by a record under another folder", "/d/images/c_8.png", 500, false],
    [
      "named by a record with Windows separators",
      "/d/images/w_9.png",
      500,
      false,
    ],
    [
      "written in this run (its record may be on its way)",
      "/d/images/n_1.png",
      1000,
      false,
    ],
    ["written later in this run", "/d/images/n_2.png", 1500, false],
    ["as old as the oldest record", "/d/images/o_1.png", 100, false],
    ["older than every record", "/d/images/o_2.png", 50, false],
  ])("%s", (_case, path, modifiedAt, removed) => {
    const listing = { startedAt, files: [{ path, modifiedAt }] };
    expect(orphanedFiles(listing, records)).toEqual(removed ? [path] : []);
  });

  it("removes nothing from a store without records", () => {
    const listing = {
      startedAt,
      files: [{ path: "/d/images/x.png", modifiedAt: 500 }],
    };
    expect(orphanedFiles(listing, [])).toEqual([]);
  });
});

describe("removeOrphanedMedia", () => {
  const png = () =>
    new File([new Uint8Array([1, 2, 3])], "坝顶.png", { type: "image/png" });

  it("removes the files no record names and keeps every recorded one readable", async () => {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    const image = await store.stageImageFile(png());
    const attachment = await store.stageAttachmentFile(
      new File(["pdf"], "报告.pdf"),
    );
    // Stored by the host of a run killed before the page recorded them.
    const orphans = ["/data/images/900_lost.png", "/data/videos/901_lost.mp4"];
    for (const path of orphans) {
      host.files.set(path, new Uint8Array([9]));
      host.modifiedAt.set(path, ++host.run.clock);
    }
    host.run.startedAt = host.run.clock + 1000;

    expect(await removeOrphanedMedia({ db, invoke: host.invoke })).toEqual(
      orphans,
    );
    expect(orphans.filter((path) => host.files.has(path))).toEqual([]);
    const recorded = (
      await Promise.all([db.images.toArray(), db.attachments.toArray()])
    ).flat();
    expect(recorded.map((r) => host.files.has(r.path))).toEqual([true, true]);
    const read = await store.readImageForUpload(
      image.slice("localimage://".length),
    );
    expect(new Uint8Array(await read!.arrayBuffer())).toEqual(
      new Uint8Array([1, 2, 3]),
    );
    expect(
      await store.getAttachmentInfo(
        attachment.slice("localattachment://".length),
      ),
    ).not.toBeNull();
  });

  it("leaves the files of this run alone while their records may still be written", async () => {
    const host = createFakeHost();
    const { store, db } = createTestMediaStore(host);
    await store.stageImageFile(png());
    host.run.startedAt = host.run.clock + 1;
    // Staged in this run, its record not written yet.
    host.files.set("/data/images/950_new.png", new Uint8Array([1]));
    host.modifiedAt.set("/data/images/950_new.png", host.run.startedAt + 5);
    expect(await removeOrphanedMedia({ db, invoke: host.invoke })).toEqual([]);
    expect(host.files.has("/data/images/950_new.png")).toBe(true);
  });

  it("reads no record when no file is from an earlier run", async () => {
    const host = createFakeHost();
    const { db } = createTestMediaStore(host);
    let read = false;
    db.images.hook("reading", (record) => ((read = true), record));
    expect(await removeOrphanedMedia({ db, invoke: host.invoke })).toEqual([]);
    expect(read).toBe(false);
    expect(host.commands()).toEqual(["list_media_files"]);
  });

  it("passes on a failed listing and removes nothing", async () => {
    const host = createFakeHost({
      failing: { list_media_files: "Failed to resolve app data dir: x" },
    });
    const { db } = createTestMediaStore(host);
    await expect(removeOrphanedMedia({ db, invoke: host.invoke })).rejects.toBe(
      "Failed to resolve app data dir: x",
    );
    expect(host.commands()).toEqual(["list_media_files"]);
  });
});
