import type { ComponentType, ReactNode } from "react";

/*
 * Views the preview hands special elements to. Local media (links with the
 * localimage://, localattachment:// and videofile:// schemes) and mind-map
 * blocks are drawn by views of their own; until those are given, the
 * stand-ins below show where they go.
 */

export interface LocalImageProps {
  /** "localimage://" followed by the record id. */
  src: string;
  alt?: string;
  title?: string;
  width?: string;
  height?: string;
  align?: string;
}

export interface AttachmentLinkProps {
  /** "localattachment://" followed by the record id. */
  href: string;
  children?: ReactNode;
}

export interface LocalVideoProps {
  /** "videofile://" followed by the record id. */
  src: string;
  poster?: string;
  width?: string;
  height?: string;
  className?: string;
  controls: boolean;
  children?: ReactNode;
}

export interface MindMapProps {
  /** The block's text without the fence lines and its final newline. */
  code: string;
  darkMode: boolean;
  /** Height of the drawing in pixels. */
  height: number;
}

export interface PreviewMediaComponents {
  LocalImage: ComponentType<LocalImageProps>;
  AttachmentLink: ComponentType<AttachmentLinkProps>;
  LocalVideo: ComponentType<LocalVideoProps>;
  MindMap: ComponentType<MindMapProps>;
}

function LocalImageStandIn({ src, alt }: LocalImageProps) {
  return (
    <span className="kp-md-media-standin" data-src={src}>
      {alt || "图片"}
    </span>
  );
}

function AttachmentLinkStandIn({ href, children }: AttachmentLinkProps) {
  return (
    <span className="kp-md-media-standin" data-href={href}>
      {children}
    </span>
  );
}

function LocalVideoStandIn({ src }: LocalVideoProps) {
  return (
    <span className="kp-md-media-standin" data-src={src}>
      视频
    </span>
  );
}

function MindMapStandIn({ height }: MindMapProps) {
  return (
    <div
      className="kp-mindmap-standin"
      data-height={height}
      style={{ minHeight: `${height}px` }}
    />
  );
}

export const defaultMediaComponents: PreviewMediaComponents = {
  LocalImage: LocalImageStandIn,
  AttachmentLink: AttachmentLinkStandIn,
  LocalVideo: LocalVideoStandIn,
  MindMap: MindMapStandIn,
};
