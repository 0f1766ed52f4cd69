// The page's database, loaded after the first frame: the store library and
// the database's definition are a chunk of their own (about a seventh of the
// page's script, and its longest-running module), which nothing on the way to
// the first frame reads. Every part of the page reaches the database through
// here; a caller before the chunk is in waits for it. The first to load it is
// the draft list, read once the shell's first frame is drawn.

import type { KestrelpadDB } from "./db";
import { sharedLoad } from "./sharedLoad";

// A failed load is tried again by the next caller.
const loadOnce = sharedLoad<KestrelpadDB>();
let announceLoaded: (db: KestrelpadDB) => void;
const loaded = new Promise<KestrelpadDB>((resolve) => {
  announceLoaded = resolve;
});

/** Resolves with the database shared by the whole page (loaded once). */
export function loadDatabase(
  load: () => Promise<{ db: KestrelpadDB }> = () => import("./db"),
): Promise<KestrelpadDB> {
  return loadOnce(() =>
    load().then((module) => {
      announceLoaded(module.db);
      return module.db;
    }),
  );
}

/**
 * Resolves with the database once a reader has loaded it, without loading it:
 * for work that should follow the page's first use of the store, not start it.
 */
export function databaseLoaded(): Promise<KestrelpadDB> {
  return loaded;
}
