// The local media store: staging files through the host into the media
// directories, the MediaRecords that name them, and everything that resolves,
// reads back or deletes them by the ids that notes link to.

import type { KestrelpadDB, MediaRecord } from "../db";
import {
  IMAGE_PREFIX,
  MEDIA_KINDS,
  TABLE_OF,
  linkedId,
  mediaLink,
  type MediaKind,
} from "./linkSchemes";
import { bodyLinks, linksNamedByDrafts } from "./draftLinks";
import { fetchBlobAsFile, parseDataUrl } from "./dataUrl";
import { mimeFromFileName } from "./mime";

/** `StoredFile` of the host's staging commands. */
interface StoredFile {
  name: string;
  path: string;
}

/** `DroppedFile` of import_dropped_file. */
interface DroppedFile extends StoredFile {
  kind: string;
}

/** `DownloadedImage` of import_url_image. */
interface DownloadedImage extends StoredFile {
  mime: string;
  size: number;
}

/** A picture the host has already stored in images/ (pasted from the system clipboard). */
export interface StagedImage {
  name: string;
  path: string;
  mime: string;
  size: number;
}

export interface StagedDrop {
  link: string;
  name: string;
  kind: MediaKind;
}

/** A staged file to be uploaded by the host straight from the disk. */
export interface StagedUpload {
  stagedPath: string;
  name: string;
  type: string;
}

export interface AttachmentInfo {
  path: string;
  name: string;
}

export interface MediaStoreDeps {
  db: KestrelpadDB;
  /** Runs a host command; rejects with the host's error text. */
  invoke: <T>(name: string, args?: object) => Promise<T>;
  /** Runs a host command that takes a file's bytes as they are, beside `args`. */
  invokeWithBytes: <T>(name: string, args: object, bytes: Blob) => Promise<T>;
  /** Loopback address under which the host serves a staged file. */
  fileUrl: (path: string) => string;
  fetch: typeof fetch;
  now: () => number;
  newId: () => string;
}

export type MediaStore = ReturnType<typeof createMediaStore>;

/** Every operation of a MediaStore, for a stand-in that forwards them (deferred.ts). */
export const MEDIA_STORE_METHODS = {
  stageImageFile: true,
  stageAttachmentFile: true,
  stageVideoFile: true,
  pickAndStageVideo: true,
  stageImageFromUrl: true,
  stageImageSource: true,
  stageDroppedPath: true,
  recordStagedImage: true,
  resolveImageUrl: true,
  resolveVideoUrl: true,
  getAttachmentInfo: true,
  openAttachment: true,
  saveAttachmentAs: true,
  readImageForUpload: true,
  readAttachmentForUpload: true,
  readVideoForUpload: true,
  stagedForUpload: true,
  deleteImage: true,
  deleteAttachment: true,
  deleteVideo: true,
  deleteLinkedMedia: true,
} as const satisfies Record<keyof MediaStore, true>;

export function createMediaStore(deps: MediaStoreDeps) {
  const { db, invoke, now, newId } = deps;
  const table = (kind: MediaKind) => db[TABLE_OF[kind]];

  async function record(
    kind: MediaKind,
    fields: Omit<MediaRecord, "id" | "createdAt">,
  ): Promise<string> {
    const id = newId();
    const entry: MediaRecord = { id, ...fields, createdAt: now() };
    if (entry.type === undefined) delete entry.type;
    await table(kind).put(entry);
    return mediaLink(kind, id);
  }

  const STAGE_COMMAND: Record<MediaKind, string> = {
    image: "import_image_file",
    attachment: "import_attachment_file",
    video: "import_video_file_data",
  };
  const DEFAULT_TYPE: Record<MediaKind, string | undefined> = {
    image: "image/png",
    attachment: "application/octet-stream",
    video: undefined,
  };

  /** Hands a file's bytes to the host and records the stored copy; returns its link. */
  async function stageFile(kind: MediaKind, file: File): Promise<string> {
    const stored = await deps.invokeWithBytes<StoredFile>(
      STAGE_COMMAND[kind],
      { name: file.name },
      file,
    );
    return record(kind, {
      path: stored.path,
      name: stored.name || file.name,
      type: kind === "video" ? undefined : file.type || DEFAULT_TYPE[kind],
      size: file.size,
    });
  }

  const stageImageFile = (file: File) => stageFile("image", file);
  const stageAttachmentFile = (file: File) => stageFile("attachment", file);
  const stageVideoFile = (file: File) => stageFile("video", file);

  /** Lets the user pick a video in the host's dialog; null when cancelled. */
  async function pickAndStageVideo(): Promise<string | null> {
    const stored = await invoke<StoredFile | null>("import_video_file");
    if (!stored) return null;
    return record("video", { path: stored.path, name: stored.name, size: 0 });
  }

  /** Has the host download (or copy, for file:) a picture and records it. */
  async function stageImageFromUrl(url: string): Promise<string> {
    const image = await invoke<DownloadedImage>("import_url_image", {
      src: url,
    });
    return record("image", {
      path: image.path,
      name: image.name,
      type: image.mime || "image/png",
      size: image.size,
    });
  }

  /**
   * A picture source as a local image link: data: and blob: sources are
   * staged from their bytes, http(s): and file: ones through the host; an
   * empty source, a local link or anything else comes back unchanged.
   */
  async function stageImageSource(source: string): Promise<string> {
    if (source === "" || source.startsWith(IMAGE_PREFIX)) return source;
    if (source.startsWith("data:")) return stageImageFile(parseDataUrl(source));
    if (source.startsWith("blob:"))
      return stageImageFile(await fetchBlobAsFile(source, deps.fetch));
    if (/^(https?|file):\/\//i.test(source)) return stageImageFromUrl(source);
    return source;
  }

  /** Records a picture the host stored itself; returns its link. */
  function recordStagedImage(image: StagedImage): Promise<string> {
    return record("image", {
      path: image.path,
      name: image.name,
      type: image.mime || "image/png",
      size: image.size,
    });
  }

  /** Registers a file dropped from the operating system; null when the host declines the path. */
  async function stageDroppedPath(path: string): Promise<StagedDrop | null> {
    const dropped = await invoke<DroppedFile | null>("import_dropped_file", {
      path,
    });
    if (!dropped) return null;
    const kind: MediaKind =
      dropped.kind === "image" || dropped.kind === "video"
        ? dropped.kind
        : "attachment";
    const link = await record(kind, {
      path: dropped.path,
      name: dropped.name,
      type: kind === "video" ? undefined : mimeFromFileName(dropped.name),
      size: 0,
    });
    return { link, name: dropped.name, kind };
  }

  /** The record when it exists and names a stored file. */
  async function storedRecord(
    kind: MediaKind,
    id: string,
  ): Promise<(MediaRecord & { path: string }) | null> {
    const found = await table(kind).get(id);
    return found && found.path ? found : null;
  }

  async function resolveUrl(kind: MediaKind, id: string) {
    const found = await storedRecord(kind, id);
    return found ? deps.fileUrl(found.path) : null;
  }
  const resolveImageUrl = (id: string) => resolveUrl("image", id);
  const resolveVideoUrl = (id: string) => resolveUrl("video", id);

  async function getAttachmentInfo(id: string): Promise<AttachmentInfo | null> {
    const found = await storedRecord("attachment", id);
    return found ? { path: found.path, name: found.name || id } : null;
  }

  /** Opens a staged attachment with the system's default program. */
  async function openAttachment(id: string): Promise<void> {
    const found = await storedRecord("attachment", id);
    if (found) await invoke("open_local_file", { path: found.path });
  }

  /** Lets the user save a copy of a staged attachment. */
  async function saveAttachmentAs(id: string): Promise<void> {
    const found = await storedRecord("attachment", id);
    if (found)
      await invoke("save_local_file", {
        path: found.path,
        fileName: found.name || id,
      });
  }

  /** The name and type a staged medium is uploaded under. */
  const UPLOAD_AS: Record<
    MediaKind,
    {
      name(found: MediaRecord, id: string): string;
      type(found: MediaRecord): string;
    }
  > = {
    image: {
      name: (r, id) => r.name || `${id}.png`,
      type: (r) => r.type || "image/png",
    },
    attachment: {
      name: (r, id) => r.name || id,
      type: (r) => r.type || "application/octet-stream",
    },
    video: { name: (r, id) => r.name || `${id}.mp4`, type: () => "video/mp4" },
  };

  /**
   * The stored bytes as a file for uploading. Null when there is no record,
   * no path, or the file is no longer there (the server answers it with an
   * error status), so that publishing counts the medium as not uploaded
   * instead of sending the error page.
   */
  async function readForUpload(
    kind: MediaKind,
    id: string,
  ): Promise<File | null> {
    const found = await storedRecord(kind, id);
    if (!found) return null;
    const response = await deps.fetch(deps.fileUrl(found.path));
    if (!response.ok) return null;
    const blob = await response.blob();
    return new File([blob], UPLOAD_AS[kind].name(found, id), {
      type: UPLOAD_AS[kind].type(found),
    });
  }

  const readImageForUpload = (id: string) => readForUpload("image", id);
  const readAttachmentForUpload = (id: string) =>
    readForUpload("attachment", id);
  const readVideoForUpload = (id: string) => readForUpload("video", id);

  /**
   * A staged medium for the host to send from the disk (see the server
   * client's upload): its path and the name and type the server is told.
   * Null when there is no record or it names no file.
   */
  async function stagedForUpload(
    kind: MediaKind,
    id: string,
  ): Promise<StagedUpload | null> {
    const found = await storedRecord(kind, id);
    if (!found) return null;
    return {
      stagedPath: found.path,
      name: UPLOAD_AS[kind].name(found, id),
      type: UPLOAD_AS[kind].type(found),
    };
  }

  /** Removes the stored file (ignoring any failure) and the record. */
  async function deleteMedia(kind: MediaKind, id: string): Promise<void> {
    const found = await table(kind).get(id);
    if (found?.path) {
      await invoke("delete_local_file", { path: found.path }).catch(() => {});
    }
    await table(kind).delete(id);
  }
  const deleteImage = (id: string) => deleteMedia("image", id);
  const deleteAttachment = (id: string) => deleteMedia("attachment", id);
  const deleteVideo = (id: string) => deleteMedia("video", id);

  /**
   * Removes the media a deleted note's body links to, except those another
   * stored draft still links to (text copied between notes shares its media).
   * Which links other drafts name comes from the drafts' link index
   * (draftLinks.ts), not from reading every body.
   *
   * deleteDraft starts the removal of the draft's record before calling this,
   * and IndexedDB runs a read over the drafts table only after every earlier
   * write to it has finished, so the read below no longer sees the deleted
   * draft and whatever it finds is another note.
   */
  async function deleteLinkedMedia(body: string): Promise<void> {
    const links = bodyLinks(body);
    if (links.length === 0) return;
    const named = await linksNamedByDrafts(db, links);
    const removals: Promise<void>[] = [];
    for (const kind of MEDIA_KINDS)
      for (const link of links) {
        const id = linkedId(kind, link);
        if (id !== null && !named.has(link))
          removals.push(deleteMedia(kind, id));
      }
    await Promise.all(removals);
  }

  return {
    stageImageFile,
    stageAttachmentFile,
    stageVideoFile,
    pickAndStageVideo,
    stageImageFromUrl,
    stageImageSource,
    stageDroppedPath,
    recordStagedImage,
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
  };
}
