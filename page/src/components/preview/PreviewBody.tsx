import type { Element } from "hast";
import { toJsxRuntime, type Components } from "hast-util-to-jsx-runtime";
import { memo, useMemo } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import type { PreviewRender } from "../../lib/markdown/previewDocument";
import type { Root } from "hast";
import { BlockLineContext } from "./renderers";

function toReact(tree: Root, renderers: Partial<Components>) {
  return toJsxRuntime(tree, {
    Fragment,
    jsx,
    jsxs,
    components: renderers,
    ignoreInvalidStyle: true,
    passKeys: true,
    passNode: true,
  });
}

interface BlockViewProps {
  tree: Root;
  /** 1-based line of the block's first line in the body. */
  line: number;
  renderers: Partial<Components>;
}

/**
 * One top-level block. Its elements are rebuilt only when its tree or the
 * renderer table changes; when only its line moves, just its headings (which
 * read the line offset) re-render.
 */
const BlockView = memo(function BlockView({
  tree,
  line,
  renderers,
}: BlockViewProps) {
  const content = useMemo(() => toReact(tree, renderers), [tree, renderers]);
  return (
    <BlockLineContext.Provider value={line - 1}>
      {content}
    </BlockLineContext.Provider>
  );
});

const FootnotesView = memo(function FootnotesView({
  section,
  renderers,
}: {
  section: Element;
  renderers: Partial<Components>;
}) {
  return toReact({ type: "root", children: [section] }, renderers);
});

export interface PreviewBodyProps {
  render: PreviewRender;
  renderers: Partial<Components>;
}

/** The rendered blocks of a body in order, then the footnote list. */
export function PreviewBody({ render, renderers }: PreviewBodyProps) {
  return (
    <>
      {render.blocks.map((block) =>
        block.tree ? (
          <BlockView
            key={block.key}
            tree={block.tree}
            line={block.line}
            renderers={renderers}
          />
        ) : (
          // Not parsed yet: keeps roughly the block's height so the page does not jump.
          <div
            key={block.key}
            className="kp-md-pending"
            style={{ minHeight: `${block.lineCount * 1.75}em` }}
          />
        ),
      )}
      {render.footnotes && (
        <FootnotesView section={render.footnotes} renderers={renderers} />
      )}
    </>
  );
}
