// The media tables as the File menu flows use them: reads for an export,
// record writes for an import.

import { db as defaultDb, type KestrelpadDB, type MediaRecord } from "../db";
import type { MediaKind, MediaTables } from "./types";

const TABLE = {
  image: "images",
  attachment: "attachments",
  video: "videos",
} as const satisfies Record<MediaKind, keyof KestrelpadDB>;

export function mediaTables(database: KestrelpadDB = defaultDb): MediaTables {
  return {
    read: (kind, id) => database[TABLE[kind]].get(id),
    async write(kind: MediaKind, record: MediaRecord) {
      await database[TABLE[kind]].put(record);
    },
  };
}
