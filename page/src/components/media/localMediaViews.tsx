// The preview's views of staged media: pictures, attachments with their open
// and save buttons, and videos. Each looks its record up by the id after the
// link's scheme prefix and shows a placeholder until (unless) it resolves.

import { Children, type CSSProperties, type ReactNode } from "react";
import toast from "react-hot-toast";
import { FaIcon } from "../FaIcon";
import { faDownload, faFile } from "@fortawesome/free-solid-svg-icons";
import { sizeStyle } from "../../lib/markdown/elementStyles";
import {
  ATTACHMENT_PREFIX,
  IMAGE_PREFIX,
  VIDEO_PREFIX,
} from "../../lib/media/linkSchemes";
import type { AttachmentInfo, MediaStore } from "../../lib/media/store";
import { Picture } from "../preview/Picture";
import type {
  AttachmentLinkProps,
  LocalImageProps,
  LocalVideoProps,
  PreviewMediaComponents,
} from "../preview/mediaViews";
import { useMediaLookup } from "./useMediaLookup";
import "./localMedia.css";

export type MediaLookups = Pick<
  MediaStore,
  | "resolveImageUrl"
  | "resolveVideoUrl"
  | "getAttachmentInfo"
  | "openAttachment"
  | "saveAttachmentAs"
>;

export type LocalMediaViews = Pick<
  PreviewMediaComponents,
  "LocalImage" | "AttachmentLink" | "LocalVideo"
>;

const idAfter = (prefix: string, link: string) =>
  link.startsWith(prefix) ? link.slice(prefix.length) : link;

/** True when the link text holds something to show. */
function hasText(children: ReactNode): boolean {
  return Children.toArray(children).some(
    (child) => typeof child !== "string" || child !== "",
  );
}

function Placeholder({ text }: { text: string }) {
  return <span className="kp-local-placeholder">{text}</span>;
}

export function createLocalMediaViews(
  store: MediaLookups,
  showError: (message: string) => void = (message) => void toast.error(message),
): LocalMediaViews {
  function LocalImage({ src, ...picture }: LocalImageProps) {
    const url = useMediaLookup(
      idAfter(IMAGE_PREFIX, src),
      store.resolveImageUrl,
    );
    if (!url) return <Placeholder text="离线图片加载中…" />;
    return <Picture src={url} {...picture} />;
  }

  function AttachmentLink({ href, children }: AttachmentLinkProps) {
    const id = idAfter(ATTACHMENT_PREFIX, href);
    const info: AttachmentInfo | null = useMediaLookup(
      id,
      store.getAttachmentInfo,
    );
    const label = hasText(children) ? children : null;
    if (!info) {
      return (
        <span className="kp-attachment is-pending">
          <FaIcon icon={faFile} className="kp-attachment-icon" />
          {label ?? "附件"}
        </span>
      );
    }
    const open = () =>
      store.openAttachment(id).catch(() => showError("打开附件失败"));
    const save = () =>
      store.saveAttachmentAs(id).catch(() => showError("保存附件失败"));
    return (
      <span className="kp-attachment">
        <button
          type="button"
          className="kp-attachment-open"
          title="打开附件"
          onClick={open}
        >
          <FaIcon icon={faFile} className="kp-attachment-icon" />
          {label ?? info.name}
        </button>
        <button
          type="button"
          className="kp-attachment-save"
          title="另存为"
          aria-label="另存为附件"
          onClick={save}
        >
          <FaIcon icon={faDownload} />
        </button>
      </span>
    );
  }

  function LocalVideo({
    src,
    poster,
    width,
    height,
    className,
  }: LocalVideoProps) {
    const url = useMediaLookup(
      idAfter(VIDEO_PREFIX, src),
      store.resolveVideoUrl,
    );
    if (!url) return <Placeholder text="视频加载中…" />;
    return (
      <video
        className={className ? `${className} kp-md-video` : "kp-md-video"}
        src={url}
        poster={poster}
        controls
        style={sizeStyle(width, height) as CSSProperties}
      />
    );
  }

  return { LocalImage, AttachmentLink, LocalVideo };
}
