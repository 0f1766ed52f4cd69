import { describe, expect, it, vi } from "vitest";
import Dexie from "dexie";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import {
  DRAFTS_SCHEMA,
  KestrelpadDB,
  MEDIA_SCHEMA,
  type Draft,
  type StoredDraft,
} from "./db";
import { createDraftStore, upsertDraft, removeDraft } from "./drafts";
import { summaryOf, type DraftSummary } from "./draftSummaries";

/** Each test gets its own IndexedDB. */
function freshIdb() {
  return { indexedDB: new IDBFactory(), IDBKeyRange };
}

function draft(fields: Partial<Draft> = {}): Draft {
  return {
    title: "标题",
    project: "梅山",
    phase: "施工阶段",
    bidSection: "标段1",
    discipline: "水工",
    category: "site_issue",
    tags: [],
    body: "正文",
    type: "private",
    createdAt: 1000,
    dirty: true,
    ...fields,
  };
}

const media = (id: string) => ({
  id,
  path: `/m/${id}`,
  name: id,
  size: 1,
  createdAt: 1,
});

describe("draft store", () => {
  it("lists nothing in an empty database", async () => {
    const store = createDraftStore(new KestrelpadDB("kestrelpad", freshIdb()), {
      removeLinkedMedia: async () => {},
    });
    expect(await store.listDrafts()).toEqual([]);
  });

  it("assigns draft_<ms> to a new draft and replaces it on the next save", async () => {
    const store = createDraftStore(new KestrelpadDB("kestrelpad", freshIdb()), {
      removeLinkedMedia: async () => {},
      now: () => 1718000000000,
    });
    const id = await store.saveDraft(
      draft({ body: "  kept as given \n", publishedAt: undefined }),
    );
    expect(id).toBe("draft_1718000000000");
    const stored = await store.getDraft(id);
    expect(stored?.body).toBe("  kept as given \n");
    expect(stored && "publishedAt" in stored).toBe(false);

    await store.saveDraft(draft({ id, title: "新标题", dirty: false }));
    const all = await store.listDrafts();
    expect(all).toHaveLength(1);
    expect(all[0]).toMatchObject({ id, title: "新标题", dirty: false });
  });

  it("orders by createdAt descending, equal times by id descending", async () => {
    const store = createDraftStore(new KestrelpadDB("kestrelpad", freshIdb()), {
      removeLinkedMedia: async () => {},
    });
    for (const [id, createdAt] of [
      ["draft_1", 5],
      ["draft_3", 5],
      ["draft_9", 1],
      ["draft_2", 5],
      ["draft_0", 7],
    ] as const) {
      await store.saveDraft(draft({ id, createdAt }));
    }
    expect((await store.listDrafts()).map((d) => d.id)).toEqual([
      "draft_0",
      "draft_3",
      "draft_2",
      "draft_1",
      "draft_9",
    ]);
  });

  it("marks a draft published (two fields only) and ignores unknown ids", async () => {
    const store = createDraftStore(new KestrelpadDB("kestrelpad", freshIdb()), {
      removeLinkedMedia: async () => {},
      now: () => 42,
    });
    await store.saveDraft(draft({ id: "draft_1", dirty: true }));
    await store.markDraftPublished("draft_1");
    await expect(
      store.markDraftPublished("draft_missing"),
    ).resolves.toBeUndefined();
    expect(await store.getDraft("draft_1")).toEqual({
      ...draft({ id: "draft_1" }),
      publishedAt: 42,
      dirty: false,
    });
    expect(await store.getDraft("draft_missing")).toBeUndefined();
  });

  it("deletes the record and the media its body links, and fails when either fails", async () => {
    const removeLinkedMedia = vi.fn(async (_body: string) => {});
    const database = new KestrelpadDB("kestrelpad", freshIdb());
    const store = createDraftStore(database, { removeLinkedMedia });
    await store.saveDraft(
      draft({ id: "draft_1", body: "![](localimage://a)" }),
    );
    await store.deleteDraft(
      draft({ id: "draft_1", body: "![](localimage://a)" }),
    );
    expect(await store.listDrafts()).toEqual([]);
    expect(removeLinkedMedia).toHaveBeenCalledWith("![](localimage://a)");

    removeLinkedMedia.mockRejectedValueOnce("磁盘错误");
    await store.saveDraft(draft({ id: "draft_2" }));
    await expect(store.deleteDraft(draft({ id: "draft_2" }))).rejects.toBe(
      "磁盘错误",
    );
  });
});

describe("schema upgrades", () => {
  async function openAt(
    idb: ReturnType<typeof freshIdb>,
    version: number,
    stores: Record<string, string>,
    fill: (db: Dexie) => Promise<unknown>,
  ) {
    const old = new Dexie("kestrelpad", idb);
    old.version(version).stores(stores);
    await old.open();
    await fill(old);
    old.close();
  }

  it("creates a new database at IndexedDB version 90 with all four tables", async () => {
    const database = new KestrelpadDB("kestrelpad", freshIdb());
    await database.open();
    expect(database.backendDB().version).toBe(90);
    expect(database.tables.map((t) => t.name).sort()).toEqual([
      "attachments",
      "drafts",
      "images",
      "videos",
    ]);
  });

  it("opens a version 2 database: images cleared, drafts kept, new tables empty", async () => {
    const idb = freshIdb();
    await openAt(
      idb,
      2,
      { drafts: DRAFTS_SCHEMA, images: MEDIA_SCHEMA },
      async (db) => {
        await db
          .table("drafts")
          .bulkPut([draft({ id: "draft_1" }), draft({ id: "draft_2" })]);
        await db.table("images").bulkPut([media("img_1"), media("img_2")]);
      },
    );
    const database = new KestrelpadDB("kestrelpad", idb);
    await database.open();
    expect(database.backendDB().version).toBe(90);
    expect((await database.drafts.toArray()).map((d) => d.id)).toEqual([
      "draft_1",
      "draft_2",
    ]);
    expect(await database.images.count()).toBe(0);
    expect(await database.attachments.count()).toBe(0);
    expect(await database.videos.count()).toBe(0);
  });

  it("opens a version 6 database: only images cleared", async () => {
    const idb = freshIdb();
    const all = {
      drafts: DRAFTS_SCHEMA,
      images: MEDIA_SCHEMA,
      attachments: MEDIA_SCHEMA,
      videos: MEDIA_SCHEMA,
    };
    await openAt(idb, 6, all, async (db) => {
      await db.table("drafts").put(draft({ id: "draft_1" }));
      await db.table("images").put(media("img_1"));
      await db.table("attachments").put(media("att_1"));
      await db.table("videos").put(media("vid_1"));
    });
    const database = new KestrelpadDB("kestrelpad", idb);
    await database.open();
    expect(await database.drafts.count()).toBe(1);
    expect(await database.images.count()).toBe(0);
    expect((await database.attachments.toArray()).map((r) => r.id)).toEqual([
      "att_1",
    ]);
    expect((await database.videos.toArray()).map((r) => r.id)).toEqual([
      "vid_1",
    ]);
  });
});

describe("cached draft list", () => {
  it("stays equal to the stored list through inserts, rewrites and removals", async () => {
    const store = createDraftStore(new KestrelpadDB("kestrelpad", freshIdb()), {
      removeLinkedMedia: async () => {},
    });
    let cached: DraftSummary[] = [];
    // A fixed pseudo-random walk: many equal creation times, ids out of order.
    let seed = 7;
    const next = (n: number) =>
      (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    for (let step = 0; step < 120; step++) {
      const id = `draft_${next(40)}`;
      if (next(5) === 0) {
        await store.deleteDraft(draft({ id }));
        cached = removeDraft(cached, id);
      } else {
        const record: StoredDraft = {
          ...draft({ createdAt: next(6), body: `b${step}` }),
          id,
        };
        await store.saveDraft(record);
        cached = upsertDraft(cached, summaryOf(record));
      }
      expect(cached).toEqual(await store.listDraftSummaries());
    }
  });
});
