// Which media links each stored draft names, kept beside the draft, so that
// deleting a note can ask which other notes still link its media without
// reading every body (a store of 10,000 notes of 10 KB takes seconds to read).
//
// Every write to the drafts table passes through `draftLinksMiddleware`, which
// stores with the record the links its body names (`linkedMedia`, indexed
// entry by entry) and the version of the scan that found them (`linkScan`).
// Readers never see the two fields: the middleware removes them from every
// record read, so a Draft stays the record that its writers wrote.
//
// A draft written around this layer (straight into IndexedDB, or stored before
// the index existed) has no current `linkScan`. Such drafts may link anything:
// `linksNamedByDrafts` reads and scans them, and `indexDraftLinks` gives them
// their list in the background.

import type { DBCore, Middleware } from "dexie";
import type { KestrelpadDB } from "../db";
import {
  derivedFieldsMiddleware,
  rewriteRecords,
  type RewriteOptions,
} from "../derivedFields";
import { MEDIA_KINDS, mediaLink, scanLinkedIds } from "./linkSchemes";

const LINKS = "linkedMedia";
const SCAN = "linkScan";
/** Raised whenever `bodyLinks` changes what it finds, so that older lists are made anew. */
export const LINK_SCAN = 1;

/** The drafts table's indexes over the two fields (multi-entry for the links). */
export const DRAFT_LINK_INDEXES = `*${LINKS}, ${SCAN}`;

const TABLE = "drafts";

/** Every media link (prefix and id) the body names, each once. */
export function bodyLinks(body: string): string[] {
  const links = new Set<string>();
  for (const kind of MEDIA_KINDS)
    for (const id of scanLinkedIds(kind, body)) links.add(mediaLink(kind, id));
  return [...links];
}

type Stored = Record<string, unknown>;

function withLinks(value: Stored): Stored {
  const body = typeof value.body === "string" ? value.body : "";
  return { ...value, [LINKS]: bodyLinks(body), [SCAN]: LINK_SCAN };
}

/** Keeps the link list of every draft written and hides it from readers. */
export const draftLinksMiddleware: Middleware<DBCore> = derivedFieldsMiddleware(
  {
    name: "draftLinks",
    table: TABLE,
    fields: [LINKS, SCAN],
    derive: withLinks,
  },
);

/** Ids of the drafts whose list is missing or was made by another scan. */
async function unindexedIds(db: KestrelpadDB): Promise<string[]> {
  const table = db.table(TABLE);
  const [all, indexed] = await Promise.all([
    table.count(),
    table.where(SCAN).equals(LINK_SCAN).count(),
  ]);
  if (all === indexed) return [];
  const current = new Set(
    await table.where(SCAN).equals(LINK_SCAN).primaryKeys(),
  );
  const keys = (await table.toCollection().primaryKeys()) as string[];
  return keys.filter((key) => !current.has(key));
}

/**
 * Which of `links` some stored draft names. Drafts without a current list are
 * read and scanned, so a draft the index does not know yet still keeps what it
 * links. One read-only transaction, so the answer is one state of the store.
 */
export function linksNamedByDrafts(
  db: KestrelpadDB,
  links: readonly string[],
): Promise<Set<string>> {
  return db.transaction("r", db.drafts, async () => {
    const stale = await unindexedIds(db);
    const skip = new Set(stale);
    const named = new Set<string>();
    // An older scan's list may name what its body no longer links, or miss
    // what it does: only current lists are asked, the rest is scanned.
    await db.drafts
      .where(LINKS)
      .anyOf(links)
      .eachKey((link, cursor) => {
        if (!skip.has(cursor.primaryKey)) named.add(link as string);
      });
    if (stale.length > 0) {
      const wanted = new Set(links);
      for (const draft of await db.drafts.bulkGet(stale))
        for (const link of bodyLinks(draft?.body ?? ""))
          if (wanted.has(link)) named.add(link);
    }
    return named;
  });
}

/**
 * Gives every draft without a current list its list, in the background (see
 * rewriteRecords). Resolves with the number of drafts indexed.
 */
export async function indexDraftLinks(
  db: KestrelpadDB,
  options: RewriteOptions = {},
): Promise<number> {
  return rewriteRecords(db.drafts, await unindexedIds(db), options);
}
