// The page's media store on the shared database and host client. Its
// operations are reached through `mediaStore`, which the store's factory
// defines; the application wires its draft removal to the store at start.

import { db } from "../db";
import { fileUrl, invoke, invokeWithBytes } from "../host";
import { newMediaId } from "./mediaId";
import { createMediaStore } from "./store";
import { removeOrphanedMedia } from "./orphans";
import { logError } from "../log";

export const mediaStore = createMediaStore({
  db,
  invoke,
  invokeWithBytes,
  fileUrl,
  fetch: (input, init) => fetch(input, init),
  now: Date.now,
  newId: () => newMediaId(),
});

/**
 * Removes the media files a killed run stored without their records (see
 * orphans.ts). Run once, after the store opened; a failure is only logged.
 * The marks "kp:orphans-start" and "kp:orphans-checked" tell the start-up
 * benchmarks when it ran.
 */
export async function removeOrphanedMediaOfEarlierRuns(): Promise<void> {
  performance.mark("kp:orphans-start");
  try {
    await removeOrphanedMedia({ db, invoke });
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
