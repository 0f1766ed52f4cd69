// The draft store: the operations on the drafts table.

import type { Draft, KestrelpadDB, StoredDraft } from "./db";
import {
  compareDrafts,
  getDraftSummary,
  listDraftSummaries,
  type DraftSummary,
} from "./draftSummaries";

/** Removes the media a note body links to; provided by the media store. */
export type LinkedMediaRemover = (body: string) => Promise<void>;

export interface DraftStore {
  getDraft(id: string): Promise<StoredDraft | undefined>;
  /**
   * The stored draft without its body; `createdAt`, its creation time as the
   * caller knows it, lets it be read without the body.
   */
  getDraftSummary(
    id: string,
    createdAt: number,
  ): Promise<DraftSummary | undefined>;
  saveDraft(draft: Draft): Promise<string>;
  markDraftPublished(id: string): Promise<void>;
  /** Every draft whole, newest first (full-text search reads the bodies). */
  listDrafts(): Promise<StoredDraft[]>;
  /** Every draft without its body, newest first: what the draft list shows. */
  listDraftSummaries(): Promise<DraftSummary[]>;
  /** Deletes the stored draft and the media its stored body links. */
  deleteDraft(draft: Pick<Draft, "id">): Promise<void>;
}

/** Every operation of a DraftStore, for a stand-in that forwards them (deferred.ts). */
export const DRAFT_STORE_METHODS = {
  getDraft: true,
  getDraftSummary: true,
  saveDraft: true,
  markDraftPublished: true,
  listDrafts: true,
  listDraftSummaries: true,
  deleteDraft: true,
} as const satisfies Record<keyof DraftStore, true>;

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

    getDraftSummary: (id, createdAt) =>
      getDraftSummary(database, id, createdAt),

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

    listDraftSummaries: () => listDraftSummaries(database),

    async deleteDraft({ id }) {
      if (!id) return;
      // The list holds no bodies: the links are read from the stored one.
      const stored = await database.drafts.get(id);
      await Promise.all([
        database.drafts.delete(id),
        options.removeLinkedMedia(stored?.body ?? ""),
      ]);
    },
  };
}

/**
 * The list with `draft` inserted or replaced, kept in listDrafts order, so the
 * shell need not re-read every record after each save.
 */
export function upsertDraft(
  list: readonly DraftSummary[],
  draft: DraftSummary,
): DraftSummary[] {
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
  list: readonly DraftSummary[],
  id: string,
): DraftSummary[] {
  return list.filter((d) => d.id !== id);
}
