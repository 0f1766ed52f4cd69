import { describe, expect, it } from "vitest";
import Dexie from "dexie";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import {
  DRAFTS_SCHEMA,
  KestrelpadDB,
  MEDIA_SCHEMA,
  type StoredDraft,
} from "../db";
import { createDraftStore } from "../drafts";
import { bodyLinks, indexDraftLinks, linksNamedByDrafts } from "./draftLinks";
import { putRaw, storedDraft } from "../storedDrafts.testing";

function freshIdb() {
  return { indexedDB: new IDBFactory(), IDBKeyRange };
}

const draft = (id: string, body: string) => storedDraft(id, { body });

/** The records exactly as IndexedDB holds them. */
function readRaw(db: KestrelpadDB): Promise<Record<string, unknown>[]> {
  return new Promise((resolve, reject) => {
    const all = db
      .backendDB()
      .transaction("drafts")
      .objectStore("drafts")
      .getAll();
    all.onsuccess = () => resolve(all.result);
    all.onerror = () => reject(all.error);
  });
}

async function openStore() {
  const db = new KestrelpadDB("kestrelpad", freshIdb());
  await db.open();
  const store = createDraftStore(db, { removeLinkedMedia: async () => {} });
  return { db, store };
}

const named = async (db: KestrelpadDB, links: string[]) =>
  [...(await linksNamedByDrafts(db, links))].sort();

describe("bodyLinks", () => {
  it("finds each link of the three kinds once, ids as the scanners read them", () => {
    expect(
      bodyLinks(
        "![](localimage://a_1) localimage://a_1 [f](localattachment://f-2)\n" +
          '<video src="videofile://v3" controls></video> localimage://b.c LOCALIMAGE://x localimage://',
      ),
    ).toEqual([
      "localimage://a_1",
      "localimage://b",
      "localattachment://f-2",
      "videofile://v3",
    ]);
  });
});

describe("the drafts' link index", () => {
  const A = "localimage://a";
  const B = "localattachment://b";
  const V = "videofile://v";

  it("follows every way a draft is written, and readers never see it", async () => {
    const { db, store } = await openStore();
    await store.saveDraft(draft("draft_1", `![](${A}) [b](${B})`));
    await db.drafts.bulkPut([
      draft("draft_2", `<video src="${V}"></video>`),
      draft("draft_3", "none"),
    ]);
    expect(await named(db, [A, B, V])).toEqual([B, A, V].sort());

    // A later save of other text, a partial update and a modify each replace the list.
    await store.saveDraft(draft("draft_1", `only [b](${B})`));
    await db.drafts.update("draft_2", { body: "video removed" });
    await db.drafts
      .where(":id")
      .equals("draft_3")
      .modify((d) => void (d.body = `![](${A})`));
    await store.markDraftPublished("draft_3");
    expect(await named(db, [A, B, V])).toEqual([B, A].sort());

    // Every reader gets the record its writer wrote, and nothing more.
    const expected = {
      ...draft("draft_1", `only [b](${B})`),
    };
    expect(await store.getDraft("draft_1")).toEqual(expected);
    expect(await db.drafts.bulkGet(["draft_1"])).toEqual([expected]);
    expect((await store.listDrafts()).find((d) => d.id === "draft_1")).toEqual(
      expected,
    );
    const seen: StoredDraft[] = [];
    await db.drafts.each((d) => void seen.push(d));
    expect(seen.find((d) => d.id === "draft_1")).toEqual(expected);
    // while the stored record carries the list.
    const raw = (await readRaw(db)).find((r) => r.id === "draft_1");
    expect(raw).toMatchObject({ ...expected, linkedMedia: [B] });
  });

  it("treats drafts without a current list as linking whatever their body links, until indexed", async () => {
    const { db } = await openStore();
    const written = [
      // written around Dexie: no list at all
      draft("draft_raw", `![](${A})`),
      // an older scan's list, which no longer matches the body
      { ...draft("draft_old", `[b](${B})`), linkedMedia: [V], linkScan: 0 },
    ];
    await putRaw(db, written);
    await db.drafts.put(draft("draft_new", "no media"));
    expect(await named(db, [A, B, V])).toEqual([A, B].sort());

    expect(await indexDraftLinks(db, { chunk: 1 })).toBe(2);
    expect(await indexDraftLinks(db)).toBe(0);
    expect(await named(db, [A, B, V])).toEqual([A, B].sort());
    // Indexing rewrote no field of the drafts.
    expect(await db.drafts.get("draft_raw")).toEqual(written[0]);
    expect(await db.drafts.get("draft_old")).toEqual(
      draft("draft_old", `[b](${B})`),
    );
    const raw = await readRaw(db);
    expect(raw.map((r) => r.linkedMedia)).toEqual([[], [B], [A]]);
  });

  it("never undoes a save that races with the indexing of the same draft", async () => {
    const { db, store } = await openStore();
    await putRaw(
      db,
      Array.from({ length: 20 }, (_, i) => draft(`draft_${i}`, "old")),
    );
    const saves = Array.from({ length: 20 }, (_, i) =>
      store.saveDraft(draft(`draft_${i}`, `new ![](${A}${i})`)),
    );
    await Promise.all([indexDraftLinks(db, { chunk: 3 }), ...saves]);
    for (const d of await store.listDrafts())
      expect(d.body).toBe(`new ![](${A}${d.id.slice(6)})`);
    expect(await named(db, [`${A}7`])).toEqual([`${A}7`]);
  });

  it("opens a version 7 database with its drafts whole; their links count before and after indexing", async () => {
    const idb = freshIdb();
    const old = new Dexie("kestrelpad", idb);
    old.version(7).stores({
      drafts: DRAFTS_SCHEMA,
      images: MEDIA_SCHEMA,
      attachments: MEDIA_SCHEMA,
      videos: MEDIA_SCHEMA,
    });
    const stored = [draft("draft_1", `![](${A})`), draft("draft_2", "text")];
    await old.table("drafts").bulkPut(stored);
    old.close();

    const db = new KestrelpadDB("kestrelpad", idb);
    await db.open();
    expect(await db.drafts.toArray()).toEqual(stored);
    expect(await named(db, [A, B])).toEqual([A]);
    await indexDraftLinks(db);
    expect(await db.drafts.toArray()).toEqual(stored);
    expect(await named(db, [A, B])).toEqual([A]);
  });
});
