import { describe, expect, it, vi } from "vitest";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB } from "./db";
import { databaseLoaded, loadDatabase } from "./database";

describe("loadDatabase", () => {
  it("loads the database once, and again after a failed load; work waiting for a load starts none", async () => {
    const db = new KestrelpadDB("load-once", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    });
    let announced: KestrelpadDB | null = null;
    void databaseLoaded().then((loaded) => (announced = loaded));
    await expect(
      loadDatabase(() => Promise.reject(new Error("offline chunk"))),
    ).rejects.toThrow("offline chunk");
    expect(announced).toBeNull();
    const load = vi.fn(async () => ({ db }));
    await expect(loadDatabase(load)).resolves.toBe(db);
    await expect(loadDatabase(load)).resolves.toBe(db);
    await expect(
      loadDatabase(async () => ({ db: new KestrelpadDB("other") })),
    ).resolves.toBe(db);
    expect(load).toHaveBeenCalledTimes(1);
    expect(announced).toBe(db);
  });
});
