// The page's media store on the shared database and host client. Its
// operations are reached through `mediaStore`, which the store's factory
// defines; the application wires its draft removal to the store at start.
// The store is made once the database is loaded (database.ts); an operation
// called before that waits for it.

import { loadDatabase } from "../database";
import { deferredMethods } from "../deferred";
import { fileUrl, invoke, invokeWithBytes } from "../host";
import { newMediaId } from "./mediaId";
import {
  createMediaStore,
  MEDIA_STORE_METHODS,
  type MediaStore,
} from "./store";
import { removeOrphanedMedia } from "./orphans";
import { logError } from "../log";

export const mediaStore: MediaStore = deferredMethods(
  () =>
    loadDatabase().then((db) =>
      createMediaStore({
        db,
        invoke,
        invokeWithBytes,
        fileUrl,
        fetch: (input, init) => fetch(input, init),
        now: Date.now,
        newId: () => newMediaId(),
      }),
    ),
  MEDIA_STORE_METHODS,
);

/**
 * Removes the media files a killed run stored without their records (see
 * orphans.ts). Run once, after the store opened; a failure is only logged.
 * The marks "kp:orphans-start" and "kp:orphans-checked" tell the start-up
 * benchmarks when it ran.
 */
export async function removeOrphanedMediaOfEarlierRuns(): Promise<void> {
  performance.mark("kp:orphans-start");
  try {
    await removeOrphanedMedia({ db: await loadDatabase(), invoke });
  } catch (error) {
    logError("清理无记录的媒体文件失败", error);
  }
  performance.mark("kp:orphans-checked");
}

export * from "./linkSchemes";
export { newMediaId } from "./mediaId";
export { extensionForMime, mimeFromFileName, mediaKindOfFile } from "./mime";
export { parseDataUrl, fetchBlobAsFile, fileToBase64 } from "./dataUrl";
export type {
  MediaStore,
  StagedDrop,
  StagedUpload,
  AttachmentInfo,
} from "./store";
