import type { Element, ElementContent } from "hast";
import type { Components, ExtraProps } from "hast-util-to-jsx-runtime";
import {
  createContext,
  useContext,
  type ComponentProps,
  type ComponentType,
  type CSSProperties,
  type MouseEvent,
  type ReactNode,
} from "react";
import { HIGHLIGHTED_LANGUAGES } from "../../lib/markdown/codeLanguages";
import {
  codeBlockLanguage,
  fontElementSize,
  isMindMapLanguage,
  mindMapHeight,
  parseStyleText,
  sizeStyle,
} from "../../lib/markdown/elementStyles";
import { headingId } from "../../lib/markdown/headingId";
import { CodeBlock } from "./CodeBlock";
import { Picture } from "./Picture";
import type { PreviewMediaComponents } from "./mediaViews";

/**
 * Line offset of the block being drawn (its first line − 1), added to a
 * heading's line within the block to give its line in the body; null where
 * headings get no id (the footnote list).
 */
export const BlockLineContext = createContext<number | null>(null);

interface RendererOptions {
  darkMode: boolean;
  idPrefix?: string;
  media: PreviewMediaComponents;
}

type NodeProps = ExtraProps & { children?: ReactNode };

function prop(node: Element | undefined, name: string): string | undefined {
  const value = node?.properties[name];
  if (value === undefined || value === null || value === false)
    return undefined;
  return Array.isArray(value) ? value.join(" ") : String(value);
}

function classList(node: Element | undefined): string | undefined {
  return prop(node, "className");
}

function textContent(node: ElementContent): string {
  if (node.type === "text") return node.value;
  if (node.type === "element") return node.children.map(textContent).join("");
  return "";
}

const style = (value: Record<string, string>) => value as CSSProperties;

/** Follows links to an anchor in the same document by scrolling the preview. */
function followFragment(event: MouseEvent<HTMLAnchorElement>, href: string) {
  event.preventDefault();
  const id = decodeURIComponent(href.slice(1));
  const root = event.currentTarget.closest(".kp-preview-scroll") ?? document;
  const target = Array.from(root.querySelectorAll("[id]")).find(
    (element) => element.id === id,
  );
  target?.scrollIntoView({ behavior: "smooth", block: "start" });
}

function headingRenderer(idPrefix: string | undefined) {
  return function Heading({ node, children }: NodeProps) {
    const offset = useContext(BlockLineContext);
    const line = node?.position?.start.line;
    const id =
      offset !== null && line !== undefined
        ? headingId(offset + line, idPrefix)
        : undefined;
    const Tag = (node?.tagName ?? "h2") as "h1";
    return (
      <Tag id={id} className="kp-md-heading">
        {children}
      </Tag>
    );
  };
}

/**
 * The renderer table: how each element of the rendered tree is drawn.
 * Elements without an entry render as the same HTML element with their
 * attributes.
 */
export function createRenderers({
  darkMode,
  idPrefix,
  media,
}: RendererOptions): Partial<Components> & { font: ComponentType<NodeProps> } {
  const { LocalImage, AttachmentLink, LocalVideo, MindMap } = media;
  const Heading = headingRenderer(idPrefix);

  return {
    img({ node }: NodeProps) {
      const picture = {
        src: prop(node, "src") ?? "",
        alt: prop(node, "alt"),
        title: prop(node, "title"),
        width: prop(node, "width"),
        height: prop(node, "height"),
        align: prop(node, "align"),
      };
      return picture.src.startsWith("localimage://") ? (
        <LocalImage {...picture} />
      ) : (
        <Picture {...picture} />
      );
    },

    a({ node, children }: NodeProps) {
      const href = prop(node, "href") ?? "";
      if (href.startsWith("localattachment://")) {
        return <AttachmentLink href={href}>{children}</AttachmentLink>;
      }
      if (href.startsWith("#")) {
        // An anchor in this document (footnotes, tables of contents): a new
        // window would leave the application.
        return (
          <a
            className="kp-md-link"
            href={href}
            onClick={(event) => followFragment(event, href)}
          >
            {children}
          </a>
        );
      }
      return (
        <a
          className="kp-md-link"
          href={href}
          target="_blank"
          rel="noopener noreferrer"
        >
          {children}
        </a>
      );
    },

    video({ node, children }: NodeProps) {
      const src = prop(node, "src") ?? "";
      const poster = prop(node, "poster");
      const width = prop(node, "width");
      const height = prop(node, "height");
      const className = classList(node);
      const controls =
        node?.properties.controls !== undefined &&
        node?.properties.controls !== false;
      if (src.startsWith("videofile://")) {
        return (
          <LocalVideo
            src={src}
            poster={poster}
            width={width}
            height={height}
            className={className}
            controls={controls}
          >
            {children}
          </LocalVideo>
        );
      }
      return (
        <video
          src={src || undefined}
          poster={poster}
          className={className ? `${className} kp-md-video` : "kp-md-video"}
          style={style(sizeStyle(width, height))}
          controls={controls}
        >
          {children}
        </video>
      );
    },

    iframe({ node }: NodeProps) {
      const className = classList(node);
      return (
        <iframe
          src={prop(node, "src")}
          height={prop(node, "height")}
          title={prop(node, "title")}
          sandbox={prop(node, "sandbox")}
          width="100%"
          className={className ? `${className} kp-md-iframe` : "kp-md-iframe"}
        />
      );
    },

    span({ node, children }: NodeProps) {
      return (
        <span
          className={classList(node)}
          style={parseStyleText(prop(node, "style"))}
        >
          {children}
        </span>
      );
    },

    font({ node, children }: NodeProps) {
      const fontStyle: Record<string, string> = {};
      const color = prop(node, "color");
      const face = prop(node, "face");
      const size = fontElementSize(prop(node, "size"));
      if (color) fontStyle.color = color;
      if (face) fontStyle.fontFamily = face;
      if (size) fontStyle.fontSize = size;
      return (
        <span className={classList(node)} style={style(fontStyle)}>
          {children}
        </span>
      );
    },

    pre({ node, children }: NodeProps) {
      const first = node?.children.find((child) => child.type === "element");
      if (!first || first.type !== "element" || first.tagName !== "code") {
        return <pre className={classList(node)}>{children}</pre>;
      }
      const codeClass = classList(first);
      const language = codeBlockLanguage(codeClass);
      const code = textContent(first).replace(/\n$/, "");
      if (language !== null && isMindMapLanguage(language)) {
        return (
          <MindMap
            code={code}
            darkMode={darkMode}
            height={mindMapHeight(language)}
          />
        );
      }
      if (language !== null && HIGHLIGHTED_LANGUAGES.has(language)) {
        return (
          <CodeBlock language={language} code={code} darkMode={darkMode} />
        );
      }
      return (
        <pre className="kp-md-pre">
          <code className={codeClass}>{code}</code>
        </pre>
      );
    },

    code({ children }: NodeProps) {
      return <code className="kp-md-code">{children}</code>;
    },

    table({ children }: NodeProps) {
      return (
        <div className="kp-md-table-wrap">
          <table>{children}</table>
        </div>
      );
    },

    th: cellRenderer("th"),
    td: cellRenderer("td"),

    h1: Heading,
    h2: Heading,
    h3: Heading,
    h4: Heading,
    h5: Heading,
    h6: Heading,

    input({ node }: NodeProps) {
      if (prop(node, "type")?.toLowerCase() !== "checkbox") return null;
      return (
        <input
          type="checkbox"
          className="kp-md-checkbox"
          checked={
            node?.properties.checked === true || node?.properties.checked === ""
          }
          // Controlled without a change handler effect: React puts the state
          // back after every click.
          onChange={keepCheckboxState}
        />
      );
    },
  };
}

function keepCheckboxState() {}

/** Table cells keep their attributes; a column alignment becomes a text-align style. */
function cellRenderer(tag: "th" | "td") {
  return function Cell({
    node,
    children,
    ...rest
  }: ComponentProps<"td"> & ExtraProps) {
    const align = prop(node, "align");
    const Tag = tag;
    return (
      <Tag
        {...rest}
        style={
          align
            ? { textAlign: align as CSSProperties["textAlign"], ...rest.style }
            : rest.style
        }
      >
        {children}
      </Tag>
    );
  };
}
