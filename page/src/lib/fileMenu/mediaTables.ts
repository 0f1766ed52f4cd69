// The media tables as the note package flows use them: the records of linked
// media are read for an export, and an import writes records that keep the
// ids the package gives (the media store only creates records with new ids).

import { db as defaultDb, type KestrelpadDB } from "../db";
import { TABLE_OF } from "../media/linkSchemes";
import type { MediaTables } from "./types";

export function mediaTables(database: KestrelpadDB = defaultDb): MediaTables {
  const all = [database.images, database.attachments, database.videos];
  return {
    readAll: (media) =>
      database.transaction("r", all, () =>
        Promise.all(
          media.map(({ kind, id }) => database[TABLE_OF[kind]].get(id)),
        ),
      ),
    async writeAll(entries) {
      await database.transaction("rw", all, () =>
        Promise.all(
          entries.map(({ kind, record }) =>
            database[TABLE_OF[kind]].put(record),
          ),
        ),
      );
    },
  };
}
