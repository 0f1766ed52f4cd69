// Stored drafts for the tests of the drafts table and its indexes.

import type { KestrelpadDB, StoredDraft } from "./db";

/** A stored draft of the given id; the fields not given are those of a plain note. */
export function storedDraft(
  id: string,
  fields: Partial<StoredDraft> = {},
): StoredDraft {
  return {
    id,
    title: id,
    project: "梅山",
    phase: "施工阶段",
    bidSection: "标段1",
    discipline: "水工",
    category: "site_issue",
    tags: ["渗流"],
    body: `正文 ${id}`,
    type: "private",
    createdAt: 1000,
    dirty: true,
    ...fields,
  };
}

/** Writes records straight into IndexedDB, around Dexie and its middleware. */
export function putRaw(db: KestrelpadDB, records: object[]): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = db.backendDB().transaction("drafts", "readwrite");
    for (const r of records) tx.objectStore("drafts").put(r);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
}
