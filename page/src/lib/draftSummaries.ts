// What the draft list shows of each stored draft, read without the bodies.
//
// A store of 1,000 notes of 10 KB holds 10 MB of bodies; reading whole records
// to list their titles costs the page that much memory and the start-up the
// time to copy it. So every write to the drafts table passes through
// `draftSummaryMiddleware`, which stores with the record its list entry
// (`listEntry`): one IndexedDB key holding every field but the body, indexed.
// Listing walks that index's keys only; the records themselves are not read.
// Readers never see the field: the middleware removes it from every record read.
//
// The entry lives in the record it summarises, so a record written around this
// layer (straight into IndexedDB, or stored before the index existed) simply
// has none, never a stale one: `listDraftSummaries` reads such records whole,
// and `indexDraftSummaries` gives them their entry in the background.

import type { DBCore, Middleware } from "dexie";
import type { KestrelpadDB, StoredDraft } from "./db";
import {
  derivedFieldsMiddleware,
  rewriteRecords,
  type RewriteOptions,
} from "./derivedFields";

/** A stored draft without its body: what the draft list holds. */
export type DraftSummary = Omit<StoredDraft, "body">;

const ENTRY = "listEntry";
/** Raised whenever the entry's layout changes, so that older entries are made anew. */
const ENTRY_FORMAT = 1;

/** The drafts table's index over the entries. */
export const DRAFT_SUMMARY_INDEX = ENTRY;

const TABLE = "drafts";

/** The text fields of a draft, in the order the entry holds them. */
const TEXTS = [
  "title",
  "project",
  "phase",
  "bidSection",
  "discipline",
  "category",
  "type",
] as const;

/**
 * The entry's fields in order. The format comes first, so that the current
 * entries are one range of the index; then creation time and id, so that the
 * index orders them as the list does (read backwards: newest first, equal
 * times by descending id). The publish time, which a draft may lack, is last.
 */
type Entry = [
  format: number,
  createdAt: number,
  id: string,
  texts: string[],
  tags: string[],
  dirty: 0 | 1,
  publishedAt?: number,
];

/** Every entry of the current format, and no other (arrays sort after numbers). */
const CURRENT: [lower: [number], upper: [number, never[]]] = [
  [ENTRY_FORMAT],
  [ENTRY_FORMAT, []],
];

type Stored = Record<string, unknown>;

const isNumber = (v: unknown): v is number =>
  typeof v === "number" && !Number.isNaN(v);

const isTexts = (v: unknown): v is string[] =>
  Array.isArray(v) && v.every((t) => typeof t === "string");

/**
 * The list entry of a stored record, or undefined when one of its fields is
 * missing or not what a draft holds (such a record is listed from the record
 * itself, so that the list shows it exactly as stored).
 */
export function listEntry(value: Stored): Entry | undefined {
  const { id, createdAt, tags, dirty, publishedAt } = value;
  const texts = TEXTS.map((field) => value[field]);
  if (typeof id !== "string" || !isNumber(createdAt)) return undefined;
  if (!isTexts(texts) || !isTexts(tags) || typeof dirty !== "boolean")
    return undefined;
  if (publishedAt !== undefined && !isNumber(publishedAt)) return undefined;
  const entry: Entry = [
    ENTRY_FORMAT,
    createdAt,
    id,
    texts,
    [...tags],
    dirty ? 1 : 0,
  ];
  if (publishedAt !== undefined) entry.push(publishedAt);
  return entry;
}

/** The summary an entry holds, or undefined for an entry of another format. */
export function summaryOfEntry(key: unknown): DraftSummary | undefined {
  if (!Array.isArray(key) || key[0] !== ENTRY_FORMAT) return undefined;
  const [, createdAt, id, texts, tags, dirty, publishedAt] = key as Entry;
  const summary = {
    id,
    ...Object.fromEntries(TEXTS.map((field, i) => [field, texts[i]])),
    tags,
    createdAt,
    dirty: dirty === 1,
  } as DraftSummary;
  if (publishedAt !== undefined) summary.publishedAt = publishedAt;
  return summary;
}

/** The summary of a whole record (a draft without a current entry). */
export function summaryOf(draft: StoredDraft): DraftSummary {
  const summary: DraftSummary & { body?: string } = { ...draft };
  delete summary.body;
  return summary;
}

function withEntry(value: Stored): Stored {
  const copy = { ...value };
  const entry = listEntry(value);
  if (entry) copy[ENTRY] = entry;
  else delete copy[ENTRY];
  return copy;
}

/** Keeps the list entry of every draft written and hides it from readers. */
export const draftSummaryMiddleware: Middleware<DBCore> =
  derivedFieldsMiddleware({
    name: "draftSummary",
    table: TABLE,
    fields: [ENTRY],
    derive: withEntry,
  });

/** Newest first; equal creation times in descending id order. */
export function compareDrafts(a: DraftSummary, b: DraftSummary): number {
  if (a.createdAt !== b.createdAt) return b.createdAt - a.createdAt;
  return a.id < b.id ? 1 : a.id > b.id ? -1 : 0;
}

const currentEntries = (db: KestrelpadDB) =>
  db
    .table(TABLE)
    .where(ENTRY)
    .between(...CURRENT);

/** Ids of the drafts without a current entry. */
async function unlistedIds(
  db: KestrelpadDB,
  listed: ReadonlySet<string>,
): Promise<string[]> {
  const keys = (await db.table(TABLE).toCollection().primaryKeys()) as string[];
  return keys.filter((key) => !listed.has(key));
}

/**
 * Every stored draft without its body, newest first. Drafts without a current
 * entry are read whole; the rest only from the index. One read-only
 * transaction, so the list is one state of the store.
 */
export function listDraftSummaries(db: KestrelpadDB): Promise<DraftSummary[]> {
  return db.transaction("r", db.drafts, async () => {
    const listed: DraftSummary[] = [];
    await currentEntries(db)
      .reverse()
      .eachKey((key) => {
        const summary = summaryOfEntry(key);
        if (summary) listed.push(summary);
      });
    if (listed.length === (await db.drafts.count())) return listed;
    const unlisted = await unlistedIds(db, new Set(listed.map((s) => s.id)));
    for (const record of await db.drafts.bulkGet(unlisted))
      if (record) listed.push(summaryOf(record));
    return listed.sort(compareDrafts);
  });
}

/**
 * The stored draft `id` without its body, as created at `createdAt`: read
 * from its list entry alone, found by the two (a save of a long note needs
 * the stored type and times, not the body it is about to replace). A draft
 * without a current entry, or created at another time, is read whole.
 */
export function getDraftSummary(
  db: KestrelpadDB,
  id: string,
  createdAt: number,
): Promise<DraftSummary | undefined> {
  return db.transaction("r", db.drafts, async () => {
    // Entries start [format, createdAt, id, …]; "\0" after the id bounds the
    // entries of this id and no other.
    const keys = await db
      .table(TABLE)
      .where(ENTRY)
      .between(
        [ENTRY_FORMAT, createdAt, id],
        [ENTRY_FORMAT, createdAt, `${id}\0`],
      )
      .keys();
    const listed = keys
      .map(summaryOfEntry)
      .find((summary) => summary?.id === id);
    if (listed) return listed;
    const record = await db.drafts.get(id);
    return record && summaryOf(record);
  });
}

/**
 * Gives every draft without a current entry its entry, in the background (see
 * rewriteRecords). Resolves with the number of drafts indexed.
 */
export async function indexDraftSummaries(
  db: KestrelpadDB,
  options: RewriteOptions = {},
): Promise<number> {
  const unlisted = await db.transaction("r", db.drafts, async () => {
    const [all, current] = await Promise.all([
      db.drafts.count(),
      currentEntries(db).count(),
    ]);
    if (all === current) return [];
    const listed = (await currentEntries(db).primaryKeys()) as string[];
    return unlistedIds(db, new Set(listed));
  });
  return rewriteRecords(db.drafts, unlisted, options);
}
