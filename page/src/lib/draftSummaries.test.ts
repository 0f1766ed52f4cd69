import { describe, expect, it } from "vitest";
import Dexie from "dexie";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import {
  DRAFTS_SCHEMA,
  KestrelpadDB,
  MEDIA_SCHEMA,
  type StoredDraft,
} from "./db";
import { createDraftStore } from "./drafts";
import { DRAFT_LINK_INDEXES } from "./media/draftLinks";
import { putRaw, storedDraft } from "./storedDrafts.testing";
import {
  getDraftSummary,
  indexDraftSummaries,
  listDraftSummaries,
  summaryOf,
} from "./draftSummaries";

function freshIdb() {
  return { indexedDB: new IDBFactory(), IDBKeyRange };
}

const draft = (id: string, fields: Partial<StoredDraft> = {}) =>
  storedDraft(id, { title: `标题 ${id}`, ...fields });

/** How many records a request read whole from the drafts table. */
function countRecordReads(db: KestrelpadDB) {
  const reads = { count: 0 };
  db.use({
    stack: "dbcore",
    name: "countRecordReads",
    create: (down) => ({
      ...down,
      table: (name) => {
        const table = down.table(name);
        return {
          ...table,
          get: async (req) => {
            const value = await table.get(req);
            if (value !== undefined) reads.count++;
            return value;
          },
          getMany: async (req) => {
            const values = await table.getMany(req);
            reads.count += values.length;
            return values;
          },
          query: async (req) => {
            const res = await table.query(req);
            if (req.values) reads.count += res.result.length;
            return res;
          },
          openCursor: async (req) => {
            if (req.values) reads.count++;
            return table.openCursor(req);
          },
        };
      },
    }),
  });
  return reads;
}

async function openStore() {
  const db = new KestrelpadDB("kestrelpad", freshIdb());
  const reads = countRecordReads(db);
  await db.open();
  const store = createDraftStore(db, {
    removeLinkedMedia: async () => {},
    now: () => 99,
  });
  return { db, store, reads };
}

/** What the list must hold: every stored record without its body, newest first. */
async function expectedList(db: KestrelpadDB) {
  const all = await db.drafts.orderBy("createdAt").reverse().toArray();
  return all.map(summaryOf);
}

describe("the draft list read from the entries", () => {
  it("follows saves, publishing and deletions without reading a record", async () => {
    const { db, store, reads } = await openStore();
    const steps: [string, () => Promise<unknown>][] = [
      ["save", () => store.saveDraft(draft("draft_1", { createdAt: 5 }))],
      [
        "save at the same time",
        () => store.saveDraft(draft("draft_3", { createdAt: 5 })),
      ],
      ["save older", () => store.saveDraft(draft("draft_9", { createdAt: 1 }))],
      [
        "save untitled, without tags",
        () => store.saveDraft(draft("draft_2", { title: "", tags: [] })),
      ],
      [
        "rename",
        () =>
          store.saveDraft(
            draft("draft_1", {
              createdAt: 5,
              title: "新标题",
              tags: ["a", "b"],
            }),
          ),
      ],
      ["publish", () => store.markDraftPublished("draft_3")],
      [
        "edit after publishing",
        () =>
          store.saveDraft({
            ...draft("draft_3", { createdAt: 5 }),
            publishedAt: 99,
          }),
      ],
      ["delete", () => store.deleteDraft({ id: "draft_9" })],
      [
        "new note of the same time and a lower id",
        () =>
          store.saveDraft(draft("draft_0", { createdAt: 5, type: "publish" })),
      ],
    ];
    for (const [step, run] of steps) {
      await run();
      const expected = await expectedList(db);
      reads.count = 0;
      expect(await listDraftSummaries(db), step).toEqual(expected);
      expect(reads.count, step).toBe(0);
    }
    expect((await listDraftSummaries(db)).map((d) => d.id)).toEqual([
      "draft_2",
      "draft_3",
      "draft_1",
      "draft_0",
    ]);
  });

  it("gives one draft's summary from its entry alone, and from the record where the entry cannot", async () => {
    const { db, store, reads } = await openStore();
    await store.saveDraft(draft("draft_1", { createdAt: 5 }));
    // Ids that sort right around it, at the same time.
    await store.saveDraft(draft("draft_", { createdAt: 5 }));
    await store.saveDraft(draft("draft_10", { createdAt: 5 }));
    await store.saveDraft(
      draft("draft_2", { createdAt: 7, type: "publish", publishedAt: 9 }),
    );
    await store.saveDraft(draft("draft_3", { createdAt: 8 }));
    await store.markDraftPublished("draft_3");
    await putRaw(db, [draft("draft_raw", { createdAt: 4 })]);
    const cases: [id: string, createdAt: number, reads: number][] = [
      ["draft_1", 5, 0],
      ["draft_", 5, 0],
      ["draft_10", 5, 0],
      ["draft_2", 7, 0],
      ["draft_3", 8, 0],
      // another creation time than the stored one: the record is read
      ["draft_1", 6, 1],
      // written without an entry
      ["draft_raw", 4, 1],
    ];
    for (const [id, createdAt, expectedReads] of cases) {
      reads.count = 0;
      const record = await db.drafts.get(id);
      reads.count = 0;
      expect(await getDraftSummary(db, id, createdAt), id).toEqual(
        summaryOf(record!),
      );
      expect(reads.count, `${id} at ${createdAt}`).toBe(expectedReads);
    }
    expect(await getDraftSummary(db, "draft_9", 5)).toBeUndefined();
  });

  it("never shows the entry to readers of a record", async () => {
    const { db, store } = await openStore();
    await store.saveDraft(draft("draft_1"));
    expect(await store.getDraft("draft_1")).toEqual(draft("draft_1"));
    expect(await db.drafts.toArray()).toEqual([draft("draft_1")]);
    expect(await store.listDrafts()).toEqual([draft("draft_1")]);
  });

  it("lists drafts written around it from their records until they are indexed", async () => {
    const { db, store, reads } = await openStore();
    await store.saveDraft(draft("draft_1", { createdAt: 3 }));
    await store.saveDraft(draft("draft_2", { createdAt: 2 }));
    // An earlier session's records, one of them replacing an indexed draft.
    await putRaw(db, [
      draft("draft_2", { createdAt: 2, title: "改写的标题" }),
      draft("draft_raw", { createdAt: 4 }),
      // fields a draft does not hold: listed as stored, never indexed
      { ...draft("draft_odd", { createdAt: 1 }), tags: [1, 2] },
      { ...draft("draft_sparse", { createdAt: 0 }), project: undefined },
    ]);
    const expected = await expectedList(db);
    expect(expected.map((d) => d.title)).toContain("改写的标题");
    expect(await listDraftSummaries(db)).toEqual(expected);

    expect(await indexDraftSummaries(db, { chunk: 1 })).toBe(4);
    reads.count = 0;
    expect(await listDraftSummaries(db)).toEqual(expected);
    // Only the records whose fields cannot make an entry are read.
    expect(reads.count).toBe(2);
    expect(await indexDraftSummaries(db)).toBe(2);
  });

  it("lists the drafts of a database made before the entries, and indexes them", async () => {
    const idb = freshIdb();
    const old = new Dexie("kestrelpad", idb);
    const all = {
      drafts: `${DRAFTS_SCHEMA}, ${DRAFT_LINK_INDEXES}`,
      images: MEDIA_SCHEMA,
      attachments: MEDIA_SCHEMA,
      videos: MEDIA_SCHEMA,
    };
    old.version(8).stores(all);
    await old.open();
    const stored = [
      draft("draft_1", { createdAt: 1 }),
      draft("draft_2", { createdAt: 2 }),
    ];
    await old.table("drafts").bulkPut(stored);
    old.close();

    const db = new KestrelpadDB("kestrelpad", idb);
    await db.open();
    const expected = [stored[1], stored[0]].map(summaryOf);
    expect(await listDraftSummaries(db)).toEqual(expected);
    const pauses: number[] = [];
    expect(
      await indexDraftSummaries(db, {
        chunk: 1,
        pause: async () => void pauses.push(1),
      }),
    ).toBe(2);
    expect(pauses).toHaveLength(1);
    expect(await listDraftSummaries(db)).toEqual(expected);
    expect(await db.drafts.toArray()).toEqual(stored);
  });
});
