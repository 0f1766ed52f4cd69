// The media tables as the note package flows use them: the records of linked
// media are read for an export, and an import writes records that keep the
// ids the package gives (the media store only creates records with new ids).

import { db as defaultDb, type KestrelpadDB } from "../db";
import { TABLE_OF } from "../media/linkSchemes";
import type { MediaTables } from "./types";

export function mediaTables(database: KestrelpadDB = defaultDb): MediaTables {
  return {
    read: (kind, id) => database[TABLE_OF[kind]].get(id),
    async write(kind, record) {
      await database[TABLE_OF[kind]].put(record);
    },
  };
}
