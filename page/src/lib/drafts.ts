// The draft store: the five operations on the drafts table.

import type { Draft, KestrelpadDB, StoredDraft } from "./db";

/** Removes the media a note body links to; provided by the media store. */
export type LinkedMediaRemover = (body: string) => Promise<void>;

export interface DraftStore {
  getDraft(id: string): Promise<StoredDraft | undefined>;
  saveDraft(draft: Draft): Promise<string>;
  markDraftPublished(id: string): Promise<void>;
  listDrafts(): Promise<StoredDraft[]>;
  deleteDraft(draft: Draft): Promise<void>;
}

export interface DraftStoreOptions {
  now?: () => number;
  /**
   * Called with the body of every deleted draft. Required, so that a store
   * whose deletions leave media behind is never made by accident.
   */
  removeLinkedMedia: LinkedMediaRemover;
}

export function createDraftStore(
  database: KestrelpadDB,
  options: DraftStoreOptions,
): DraftStore {
  const now = options.now ?? Date.now;
  return {
    getDraft: (id) => database.drafts.get(id),

    async saveDraft(draft) {
      const id = draft.id ?? `draft_${now()}`;
      const record: StoredDraft = { ...draft, id };
      if (record.publishedAt === undefined) delete record.publishedAt;
      await database.drafts.put(record);
      return id;
    },

    async markDraftPublished(id) {
      await database.drafts.update(id, { publishedAt: now(), dirty: false });
    },

    listDrafts: () => database.drafts.orderBy("createdAt").reverse().toArray(),

    async deleteDraft(draft) {
      await Promise.all([
        draft.id ? database.drafts.delete(draft.id) : Promise.resolve(),
        options.removeLinkedMedia(draft.body ?? ""),
      ]);
    },
  };
}

/** Newest first; equal creation times in descending id order (as listDrafts returns them). */
export function compareDrafts(a: StoredDraft, b: StoredDraft): number {
  if (a.createdAt !== b.createdAt) return b.createdAt - a.createdAt;
  return a.id < b.id ? 1 : a.id > b.id ? -1 : 0;
}

/**
 * The list with `draft` inserted or replaced, kept in listDrafts order, so the
 * shell need not re-read every record after each save.
 */
export function upsertDraft(
  list: readonly StoredDraft[],
  draft: StoredDraft,
): StoredDraft[] {
  const next = list.filter((d) => d.id !== draft.id);
  let lo = 0;
  let hi = next.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (compareDrafts(next[mid], draft) <= 0) lo = mid + 1;
    else hi = mid;
  }
  next.splice(lo, 0, draft);
  return next;
}

export function removeDraft(
  list: readonly StoredDraft[],
  id: string,
): StoredDraft[] {
  return list.filter((d) => d.id !== id);
}
