// Files in the media folders that no record names: the host stored them and
// answered, but the program was killed before the page wrote their records
// (a staging, a download, or a package import between its files and its
// records). Nothing can ever link to them, so they are removed once at start.
//
// A file is removed only when all of these hold:
// - it was last written before this run of the host began (so no staging of
//   this run can still be on its way to a record);
// - no record of any media table names it (compared by file name, which the
//   host makes unique with the time in nanoseconds);
// - it is newer than the oldest record in the store. Files older than every
//   record predate this database (the webview's storage was reset or moved,
//   or upgraded away old records): they are left for a database that may come
//   back. For the same reason a store without any media record removes nothing.

import type { KestrelpadDB, MediaRecord } from "../db";
import { MEDIA_KINDS, TABLE_OF } from "./linkSchemes";

/** The answer of list_media_files; times in milliseconds since 1970. */
export interface MediaListing {
  startedAt: number;
  files: { path: string; modifiedAt: number }[];
}

export interface OrphanSweepDeps {
  db: KestrelpadDB;
  /** Runs a host command; rejects with the host's error text. */
  invoke: <T>(name: string, args?: object) => Promise<T>;
}

const fileName = (path: string) => path.split(/[\\/]/).pop() ?? path;

/** The listed files that the rule above removes, given every record of the store. */
export function orphanedFiles(
  listing: MediaListing,
  records: readonly Pick<MediaRecord, "path" | "createdAt">[],
): string[] {
  if (records.length === 0) return [];
  const named = new Set(records.map((r) => fileName(r.path ?? "")));
  const oldest = records.reduce(
    (min, r) => Math.min(min, r.createdAt),
    Infinity,
  );
  return listing.files
    .filter(
      (f) =>
        f.modifiedAt < listing.startedAt &&
        f.modifiedAt > oldest &&
        !named.has(fileName(f.path)),
    )
    .map((f) => f.path);
}

/** Finds and removes the orphaned files; answers the paths removed. */
export async function removeOrphanedMedia(
  deps: OrphanSweepDeps,
): Promise<string[]> {
  const listing = await deps.invoke<MediaListing>("list_media_files");
  // Without a file from an earlier run there is nothing to compare: the
  // records are not read.
  if (!listing.files.some((f) => f.modifiedAt < listing.startedAt)) return [];
  const tables = await Promise.all(
    MEDIA_KINDS.map((kind) => deps.db[TABLE_OF[kind]].toArray()),
  );
  const orphans = orphanedFiles(listing, tables.flat());
  for (const path of orphans) await deps.invoke("delete_local_file", { path });
  return orphans;
}
