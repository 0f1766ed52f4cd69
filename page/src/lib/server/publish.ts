// Publishing one note: web pictures are staged locally first, then every local
// image, attachment and video is uploaded one after another and its link
// replaced in a working copy of the body; only when every medium is on the
// server is the note posted. The stored Draft keeps its local links.
//
// publishDraft never fails: every outcome is a result record.

import type { Draft, StoredDraft } from "../db";
import { readLastTarget } from "./history";
import {
  isObject,
  type NoteRequest,
  type ServerAnswer,
  type UploadProgress,
  type UploadSource,
} from "./client";
import { SessionExpiredError, type PublishResult } from "./types";

type Upload = (
  file: UploadSource,
  identity: string,
  onProgress?: UploadProgress,
) => Promise<string>;

export interface PublishDeps {
  getToken(): string | null;
  storage: Pick<Storage, "getItem">;
  uploadImage: Upload;
  uploadAttachment: Upload;
  postNote(note: NoteRequest): Promise<ServerAnswer>;
  stageImageSource(source: string): Promise<string>;
  readImageForUpload(id: string): Promise<UploadSource | null>;
  readAttachmentForUpload(id: string): Promise<UploadSource | null>;
  readVideoForUpload(id: string): Promise<UploadSource | null>;
  getDraft(id: string): Promise<StoredDraft | undefined>;
  saveDraft(draft: Draft): Promise<string>;
  logError(message: string, detail?: unknown): void;
}

/** Where a running publish stands; `sent` and `size` are bytes of the current upload. */
export type PublishProgress =
  | { stage: "download"; index: number; total: number }
  | {
      stage: "upload";
      index: number;
      total: number;
      sent?: number;
      size?: number;
    }
  | { stage: "post" };

export type PublishDraft = (
  draft: Draft,
  identity?: string | null,
  onProgress?: (progress: PublishProgress) => void,
) => Promise<PublishResult>;

export const SIGN_IN_FIRST = "请先登录";
export const SESSION_EXPIRED_MESSAGE = "登录已过期，请重新登录";
export const TARGET_REQUIRED = "请先选择目标项目";
export const PUBLISHED_MESSAGE = "Uploaded";

const EXPIRED: PublishResult = {
  success: false,
  message: SESSION_EXPIRED_MESSAGE,
  expired: true,
};

/** The text of a progress report, for a notice updated in place. */
export function publishProgressText(progress: PublishProgress): string {
  switch (progress.stage) {
    case "download":
      return `正在下载网络图片 ${progress.index}/${progress.total}…`;
    case "upload": {
      const { sent, size } = progress;
      const share =
        sent !== undefined && size
          ? `（${Math.floor((sent / size) * 100)}%）`
          : "";
      return `正在上传 ${progress.index}/${progress.total}…${share}`;
    }
    case "post":
      return "正在提交笔记…";
  }
}

const ID = "[A-Za-z0-9_-]+";
/** A Markdown image with a web address: "![alt](http… rest)". */
const WEB_IMAGE = /!\[[^\]]*\]\((https?:\/\/[^\s)]+)[^)]*\)/gi;
/** A Markdown image of a local image, else a local image link anywhere (an HTML image's src…). */
const LOCAL_IMAGE = new RegExp(
  `!\\[[^\\]]*\\]\\(localimage://(${ID})[^)]*\\)|localimage://(${ID})`,
  "g",
);
/** A Markdown link to an attachment, else an attachment link anywhere. */
const ATTACHMENT = new RegExp(
  `\\[([^\\]]*)\\]\\(localattachment://(${ID})[^)]*\\)|localattachment://(${ID})`,
  "g",
);
const VIDEO = new RegExp(`videofile://(${ID})`, "g");
const ANY_LOCAL = {
  image: new RegExp(`localimage://${ID}`, "g"),
  attachment: new RegExp(`localattachment://${ID}`, "g"),
  video: new RegExp(`videofile://${ID}`, "g"),
};

type Kind = "image" | "attachment" | "video";

/** One medium to upload and how its text is rewritten once the server has it. */
interface Item {
  kind: Kind;
  id: string;
  rewrite(text: string, url: string): string;
}

/** `text` with the first occurrence of `found` replaced by `by`, literally. */
const replaceFirst = (text: string, found: string, by: string) =>
  text.replace(found, () => by);

/** `text` with the first occurrence of a whole link (not the start of a longer id) replaced. */
function replaceLink(text: string, link: string, by: string): string {
  const escaped = link.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  return text.replace(new RegExp(`${escaped}(?![A-Za-z0-9_-])`), () => by);
}

function imageItems(text: string): Item[] {
  return Array.from(text.matchAll(LOCAL_IMAGE), (m): Item => {
    if (m[1] !== undefined) {
      const found = m[0];
      return {
        kind: "image",
        id: m[1],
        rewrite: (t, url) => replaceFirst(t, found, `![](${url})`),
      };
    }
    const link = `localimage://${m[2]}`;
    return {
      kind: "image",
      id: m[2],
      rewrite: (t, url) => replaceLink(t, link, url),
    };
  });
}

function attachmentItems(text: string): Item[] {
  return Array.from(text.matchAll(ATTACHMENT), (m): Item => {
    if (m[2] !== undefined) {
      const found = m[0];
      const label = m[1];
      return {
        kind: "attachment",
        id: m[2],
        rewrite: (t, url) => replaceFirst(t, found, `[${label}](${url})`),
      };
    }
    const link = `localattachment://${m[3]}`;
    return {
      kind: "attachment",
      id: m[3],
      rewrite: (t, url) => replaceLink(t, link, url),
    };
  });
}

function videoItems(text: string): Item[] {
  return Array.from(text.matchAll(VIDEO), (m): Item => {
    const link = m[0];
    return {
      kind: "video",
      id: m[1],
      rewrite: (t, url) => replaceLink(t, link, url),
    };
  });
}

const messageOf = (err: unknown) =>
  err instanceof Error ? err.message : String(err);

const UNIT: Record<Kind, string> = {
  image: " 张图片",
  attachment: " 个附件",
  video: " 个视频",
};
const KINDS: readonly Kind[] = ["image", "attachment", "video"];

/** "n 张图片、m 个视频尚未上传成功，请联网后重试" for the non-zero counts. */
export function notUploadedMessage(counts: Record<Kind, number>): string {
  const parts = KINDS.filter((k) => counts[k] > 0).map(
    (k) => `${counts[k]}${UNIT[k]}`,
  );
  return `${parts.join("、")}尚未上传成功，请联网后重试`;
}

export function createPublisher(deps: PublishDeps): PublishDraft {
  const reader: Record<Kind, (id: string) => Promise<UploadSource | null>> = {
    image: deps.readImageForUpload,
    attachment: deps.readAttachmentForUpload,
    video: deps.readVideoForUpload,
  };
  const uploader: Record<Kind, Upload> = {
    image: deps.uploadImage,
    attachment: deps.uploadAttachment,
    video: deps.uploadAttachment,
  };
  const uploadFailure: Record<Kind, string> = {
    image: "上传图片失败",
    attachment: "上传附件失败",
    video: "上传视频失败",
  };

  /**
   * Keeps the note as a local draft. A stored copy of the same draft is left
   * alone: the caller stored the note before publishing, and that copy is as
   * new as this one or newer (edits autosaved while the publish ran).
   */
  async function keepOffline(draft: Draft): Promise<void> {
    if (draft.id && (await deps.getDraft(draft.id))) return;
    await deps.saveDraft(draft);
  }

  return async function publishDraft(draft, identity, onProgress) {
    try {
      if (!deps.getToken()) {
        await keepOffline(draft);
        return { success: false, message: SIGN_IN_FIRST, expired: true };
      }
      const target = (
        identity ?? readLastTarget(draft.type, deps.storage)
      ).trim();
      if (target === "") return { success: false, message: TARGET_REQUIRED };

      const failed: Record<Kind, number> = {
        image: 0,
        attachment: 0,
        video: 0,
      };
      let working = draft.body;

      // Web pictures become local images first, so they are uploaded below.
      const webImages = Array.from(draft.body.matchAll(WEB_IMAGE));
      for (const [index, match] of webImages.entries()) {
        onProgress?.({
          stage: "download",
          index: index + 1,
          total: webImages.length,
        });
        try {
          const link = await deps.stageImageSource(match[1]);
          if (link.startsWith("localimage://"))
            working = replaceFirst(working, match[0], `![](${link})`);
          else failed.image++;
        } catch (err) {
          deps.logError("发布时补下载图片失败", messageOf(err));
          failed.image++;
        }
      }

      const items = [
        ...imageItems(working),
        ...attachmentItems(draft.body),
        ...videoItems(draft.body),
      ];
      for (const [index, item] of items.entries()) {
        const position = { index: index + 1, total: items.length };
        onProgress?.({ stage: "upload", ...position });
        const file = await reader[item.kind](item.id);
        if (!file) {
          failed[item.kind]++;
          continue;
        }
        try {
          const url = await uploader[item.kind](file, target, (sent, size) =>
            onProgress?.({ stage: "upload", ...position, sent, size }),
          );
          working = item.rewrite(working, url);
        } catch (err) {
          if (err instanceof SessionExpiredError) return { ...EXPIRED };
          deps.logError(uploadFailure[item.kind], messageOf(err));
          failed[item.kind]++;
        }
      }

      // The server's copy never points at this machine's files.
      if (KINDS.every((k) => failed[k] === 0)) {
        for (const kind of KINDS)
          failed[kind] = working.match(ANY_LOCAL[kind])?.length ?? 0;
      }
      if (KINDS.some((k) => failed[k] > 0))
        return { success: false, message: notUploadedMessage(failed) };

      onProgress?.({ stage: "post" });
      const { ok, status, json } = await deps.postNote({
        project: draft.project,
        category: draft.category,
        tags: draft.tags,
        body: working,
        type: draft.type,
        book_identify: target,
      });
      const answer = isObject(json) ? json : {};
      if (ok && answer.code === 0 && isObject(answer.data))
        return {
          success: true,
          message: PUBLISHED_MESSAGE,
          docId: answer.data.id,
        };
      if (answer.code === 401) return { ...EXPIRED };
      const message =
        typeof answer.message === "string" && answer.message !== ""
          ? answer.message
          : ok
            ? "上传失败"
            : `HTTP ${status}`;
      return { success: false, message };
    } catch (err) {
      const message = messageOf(err);
      deps.logError("发布笔记失败", message);
      await keepOffline(draft).catch(() => {});
      return {
        success: false,
        message: `Network error (${message}), saved offline`,
      };
    }
  };
}
