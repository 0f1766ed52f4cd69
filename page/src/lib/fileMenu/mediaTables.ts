// The media tables as the note package flows use them: the records of linked
// media are read for an export, and an import writes records that keep the
// ids the package gives (the media store only creates records with new ids).

import type { KestrelpadDB } from "../db";
import { loadDatabase } from "../database";
import { TABLE_OF } from "../media/linkSchemes";
import type { MediaTables } from "./types";

/** The tables of `given`, or of the page's database when none is given. */
export function mediaTables(given?: KestrelpadDB): MediaTables {
  const open = async () => given ?? (await loadDatabase());
  const tables = (database: KestrelpadDB) => [
    database.images,
    database.attachments,
    database.videos,
  ];
  return {
    async readAll(media) {
      const database = await open();
      return database.transaction("r", tables(database), () =>
        Promise.all(
          media.map(({ kind, id }) => database[TABLE_OF[kind]].get(id)),
        ),
      );
    },
    async writeAll(entries) {
      const database = await open();
      await database.transaction("rw", tables(database), () =>
        Promise.all(
          entries.map(({ kind, record }) =>
            database[TABLE_OF[kind]].put(record),
          ),
        ),
      );
    },
  };
}
