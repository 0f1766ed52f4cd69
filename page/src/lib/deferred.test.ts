import { describe, expect, it, vi } from "vitest";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB, type Draft } from "./db";
import {
  createDraftStore,
  DRAFT_STORE_METHODS,
  type DraftStore,
} from "./drafts";
import { deferredMethods } from "./deferred";

function draft(title: string, createdAt: number): Draft {
  return {
    title,
    project: "",
    phase: "",
    bidSection: "",
    discipline: "",
    category: "",
    tags: [],
    body: `# ${title}`,
    type: "private",
    createdAt,
    dirty: false,
  };
}

/** A promise settled from outside: the database chunk arriving later. */
function later<T>() {
  let resolve!: (value: T) => void;
  let reject!: (err: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("deferredMethods", () => {
  it("lets a note be saved, changed and read before the store exists, in the order asked", async () => {
    const db = new KestrelpadDB("deferred-order", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    });
    const arrival = later<DraftStore>();
    const make = vi.fn(() => arrival.promise);
    const store = deferredMethods(make, DRAFT_STORE_METHODS);

    // Asked while the database is still loading…
    const saved = store.saveDraft({ ...draft("第一稿", 1000), id: "draft_1" });
    const changed = store.saveDraft({
      ...draft("第二稿", 1000),
      id: "draft_1",
    });
    const read = store.getDraft("draft_1");
    arrival.resolve(
      createDraftStore(db, { removeLinkedMedia: async () => {} }),
    );
    // …and once it is in.
    await expect(saved).resolves.toBe("draft_1");
    await expect(changed).resolves.toBe("draft_1");
    expect((await read)?.title).toBe("第二稿");
    await store.markDraftPublished("draft_1");
    await store.saveDraft({ ...draft("另一篇", 2000), id: "draft_2" });
    expect((await store.listDrafts()).map((d) => d.title)).toEqual([
      "另一篇",
      "第二稿",
    ]);
    expect((await store.getDraft("draft_1"))?.publishedAt).toBeTypeOf("number");
    expect(make).toHaveBeenCalledTimes(1);
    db.close();
  });

  it("rejects the calls waiting for a store that could not be made, and makes it again for the next", async () => {
    const db = new KestrelpadDB("deferred-retry", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    });
    const make = vi
      .fn<() => Promise<DraftStore>>()
      .mockRejectedValueOnce(new Error("chunk not loaded"))
      .mockResolvedValue(
        createDraftStore(db, { removeLinkedMedia: async () => {} }),
      );
    const store = deferredMethods(make, DRAFT_STORE_METHODS);

    const first = store.listDrafts();
    const second = store.getDraft("draft_1");
    await expect(first).rejects.toThrow("chunk not loaded");
    await expect(second).rejects.toThrow("chunk not loaded");
    await expect(
      store.saveDraft({ ...draft("再试", 3000), id: "draft_3" }),
    ).resolves.toBe("draft_3");
    expect(make).toHaveBeenCalledTimes(2);
    db.close();
  });
});
