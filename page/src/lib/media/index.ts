// The page's media store on the shared database and host client. Loading this
// module also makes deleting a draft remove the media its body links to.

import { db } from "../db";
import { setLinkedMediaRemover } from "../drafts";
import { fileUrl, invoke } from "../host";
import { newMediaId } from "./mediaId";
import { createMediaStore } from "./store";

export const mediaStore = createMediaStore({
  db,
  invoke,
  fileUrl,
  fetch: (input, init) => fetch(input, init),
  now: Date.now,
  newId: () => newMediaId(),
});

setLinkedMediaRemover(mediaStore.deleteLinkedMedia);

export const {
  stageImageFile,
  stageAttachmentFile,
  stageVideoFile,
  pickAndStageVideo,
  stageImageFromUrl,
  stageImageSource,
  stageDroppedPath,
  resolveImageUrl,
  resolveVideoUrl,
  getAttachmentInfo,
  openAttachment,
  saveAttachmentAs,
  readImageForUpload,
  readAttachmentForUpload,
  readVideoForUpload,
  stagedForUpload,
  deleteImage,
  deleteAttachment,
  deleteVideo,
  deleteLinkedMedia,
} = mediaStore;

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
