import type { Element, Nodes } from "hast";
import type { Components } from "hast-util-to-jsx-runtime";
import { memo, useMemo } from "react";
import type {
  PreviewRender,
  TableRunTree,
} from "../../lib/markdown/previewDocument";
import type { Root } from "hast";
import { BlockLineContext } from "./renderers";
import { BlockRuns } from "./BlockRuns";
import { toReact } from "./toReact";

interface BlockViewProps {
  tree: Root;
  /** A long table's or paragraph's runs (then `tree` is the first run's). */
  runs?: TableRunTree[];
  /** 1-based line of the block's first line in the body. */
  line: number;
  renderers: Partial<Components>;
}

/** Whether two lists of table runs hold the same trees. */
function sameRuns(a?: TableRunTree[], b?: TableRunTree[]): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((run, i) => run.tree === b[i].tree && run.key === b[i].key);
}

const headingBlocks = new WeakMap<Root, boolean>();

/** Whether a block's tree holds a heading (only headings depend on the block's line). */
function hasHeadings(tree: Root): boolean {
  let found = headingBlocks.get(tree);
  if (found === undefined) {
    const stack: Nodes[] = [tree];
    found = false;
    while (stack.length > 0 && !found) {
      const node = stack.pop()!;
      if (node.type === "element" && /^h[1-6]$/.test(node.tagName))
        found = true;
      else if ("children" in node) stack.push(...node.children);
    }
    headingBlocks.set(tree, found);
  }
  return found;
}

/**
 * One top-level block. Its elements are rebuilt only when its tree or the
 * renderer table changes. When only its line moves (lines were added or
 * removed above it), a block without headings does not re-render at all, and
 * in a block with headings only the headings (which read the line) do.
 */
const BlockView = memo(
  function BlockView({ tree, runs, line, renderers }: BlockViewProps) {
    const content = useMemo(
      () => (runs ? null : toReact(tree, renderers)),
      [tree, runs, renderers],
    );
    return (
      <BlockLineContext.Provider value={line - 1}>
        {runs ? <BlockRuns runs={runs} renderers={renderers} /> : content}
      </BlockLineContext.Provider>
    );
  },
  (previous, next) =>
    previous.tree === next.tree &&
    sameRuns(previous.runs, next.runs) &&
    previous.renderers === next.renderers &&
    (previous.line === next.line || !hasHeadings(next.tree)),
);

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
  const views: JSX.Element[] = [];
  const { blocks } = render;
  for (let i = 0; i < blocks.length; i++) {
    const block = blocks[i];
    if (block.tree) {
      views.push(
        <BlockView
          key={block.key}
          tree={block.tree}
          runs={block.runs}
          line={block.line}
          renderers={renderers}
        />,
      );
      continue;
    }
    // Blocks not parsed yet: one stand-in for each run of them, roughly as
    // tall as their lines, so the page does not jump.
    let lines = 0;
    const first = block;
    for (; i < blocks.length && !blocks[i].tree; i++)
      lines += blocks[i].lineCount;
    i--;
    views.push(
      <div
        key={`pending-${first.line}`}
        className="kp-md-pending"
        style={{ minHeight: `${lines * 1.75}em` }}
      />,
    );
  }
  return (
    <>
      {views}
      {render.footnotes && (
        <FootnotesView section={render.footnotes} renderers={renderers} />
      )}
    </>
  );
}
