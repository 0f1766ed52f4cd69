// The page's media store on the shared database and host client. Its
// operations are reached through `mediaStore`, which the store's factory
// defines; the application wires its draft removal to the store at start.

import { db } from "../db";
import { fileUrl, invoke, invokeWithBytes } from "../host";
import { newMediaId } from "./mediaId";
import { createMediaStore } from "./store";

export const mediaStore = createMediaStore({
  db,
  invoke,
  invokeWithBytes,
  fileUrl,
  fetch: (input, init) => fetch(input, init),
  now: Date.now,
  newId: () => newMediaId(),
});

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
