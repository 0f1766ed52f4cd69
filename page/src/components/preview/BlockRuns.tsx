import type { Element, ElementContent, Root } from "hast";
import type { Components } from "hast-util-to-jsx-runtime";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type RefObject,
} from "react";
import type { TableRunTree } from "../../lib/markdown/previewDocument";
import {
  closeLayout,
  columnLayout,
  columnSamples,
  mergeSamples,
  sampleTable,
  type ColumnLayout,
  samplesKey,
} from "../../lib/preview/tableColumns";
import { nextDrawnCount } from "../../lib/preview/drawnRuns";
import { revisedLineEstimate } from "../../lib/preview/lineEstimate";
import { afterNextPaint } from "../../lib/afterPaint";
import { toReact } from "./toReact";

// A long table or paragraph comes in runs of lines, each parsed on its own
// (see `blockRuns`). Each run is drawn in a box of its own, so that an edit
// converts, styles and lays out one run, not the whole block:
// - a table becomes one table per run, all with the same fixed column widths
//   so that they line up as one (the first holds the header);
// - a paragraph becomes one block per run inside the paragraph (every line
//   ending in a paragraph is a line break, so a run ending where its box ends
//   looks the same).
// A run's box is laid out and painted only near the visible part of the
// preview (`content-visibility: auto`), with an estimated height until then.
// Each run's content is converted to elements on its own and kept while the
// run's tree is the same.

function childElement(
  parent: { children: (ElementContent | Root["children"][number])[] },
  tagName: string,
): Element | undefined {
  return parent.children.find(
    (child): child is Element =>
      child.type === "element" && child.tagName === tagName,
  );
}

/** What a run adds: the body rows of a table (white space between them left out), or a paragraph's content. */
function runContent(tree: Root): ElementContent[] {
  const paragraph = childElement(tree, "p");
  if (paragraph) return paragraph.children;
  const body = childElement(childElement(tree, "table") ?? tree, "tbody");
  return (body?.children ?? []).filter(
    (child): child is Element => child.type === "element",
  );
}

const RunContent = memo(function RunContent({
  tree,
  renderers,
}: {
  tree: Root;
  renderers: Partial<Components>;
}) {
  return toReact({ type: "root", children: runContent(tree) }, renderers);
});

/**
 * How many of the runs to draw: a block shown for the first time (a pasted
 * table) is drawn some rows a frame (see `nextDrawnCount`), so the window
 * keeps answering while thousands of rows come in. Later edits find every
 * run drawn.
 */
function useDrawnCount(sizes: number[]): number {
  const total = sizes.length;
  const [drawn, setDrawn] = useState(() => nextDrawnCount(sizes, 0));
  useEffect(() => {
    if (drawn >= total) return;
    const frame = requestAnimationFrame(() =>
      setDrawn((n) => nextDrawnCount(sizes, n)),
    );
    return () => cancelAnimationFrame(frame);
    // The sizes of the render that drew the last runs; a new array with the
    // same runs asks for no frame of its own.
  }, [drawn, total]);
  return drawn;
}

/**
 * A run's box: laid out only near the view, and until then as tall as its
 * `lines` lines are estimated to be: `linePx` per line, the height measured
 * on the runs that were laid out, or `lineEm` before any was.
 */
function runBoxStyle(
  lines: number,
  linePx: number | null,
  lineEm: number,
): CSSProperties {
  return {
    containIntrinsicSize:
      linePx === null
        ? `auto calc(${lineEm}em * ${lines})`
        : `auto ${linePx * lines}px`,
  };
}

/** Estimated height of a table row and of a paragraph line, in em. */
const ROW_EM = 2.5;
const LINE_EM = 1.75;

/**
 * The block's height per line as the runs that are laid out measure it, so
 * that runs far from the view stand in at about their real height and the
 * page does not jump when they are drawn while scrolling up.
 *
 * It is given to each run's box in its own style, not as a property the block
 * hands down: a change of an inherited property has every element inside the
 * block styled anew (a 4,000-row table: 0.5–0.8 s), while a box's own size
 * touches that box alone. It is read after the frame that drew the runs,
 * when their layout is done: read while the change is committed, it laid the
 * block out a second time before that frame (up to 37 ms after a word typed
 * into a long table), and changes only when off by enough to matter (see
 * `revisedLineEstimate`).
 */
function useLineEstimate(
  block: RefObject<HTMLElement | null>,
  lines: (index: number) => number,
  deps: unknown[],
): number | null {
  const [linePx, setLinePx] = useState<number | null>(null);
  const current = useRef(linePx);
  current.current = linePx;
  const linesOf = useRef(lines);
  linesOf.current = lines;
  useEffect(() => {
    const measure = () => {
      const boxes = block.current?.querySelectorAll<HTMLElement>(
        ":scope > .kp-md-run",
      );
      if (!boxes) return;
      let height = 0;
      let count = 0;
      boxes.forEach((box, i) => {
        const content = box.firstElementChild;
        // A box skipped by `content-visibility` only shows its estimate.
        if (content?.checkVisibility?.({ contentVisibilityAuto: true })) {
          height += box.offsetHeight;
          count += linesOf.current(i);
        }
      });
      const next = revisedLineEstimate(current.current, height, count);
      if (next !== current.current) setLinePx(next);
    };
    return afterNextPaint(measure);
  }, deps);
  return linePx;
}

const RunTable = memo(function RunTable({
  tree,
  head,
  layout,
  renderers,
}: {
  tree: Root;
  head: JSX.Element | null;
  layout: ColumnLayout | null;
  renderers: Partial<Components>;
}) {
  return (
    <table>
      <colgroup>
        {layout?.widths.map((width, i) => (
          <col key={i} style={{ width }} />
        ))}
      </colgroup>
      {head}
      <tbody>
        <RunContent tree={tree} renderers={renderers} />
      </tbody>
    </table>
  );
});

/**
 * The runs' column widths: the browser lays out a small hidden table of the
 * header and each column's sample cells as it would the whole table, and
 * its columns' widths are read before the runs are painted, again whenever
 * the samples or the preview's width change.
 */
function useMeasuredLayout(sample: Root, renderers: Partial<Components>) {
  const box = useRef<HTMLDivElement>(null);
  const [layout, setLayout] = useState<ColumnLayout | null>(null);
  const measure = useCallback(() => {
    const wrap = box.current;
    const row = wrap?.querySelector("tr");
    if (!wrap || !row) return;
    const widths = [...row.children].map(
      (cell) => cell.getBoundingClientRect().width,
    );
    // Nothing to read while the preview is hidden; it is read again when shown.
    if (widths.every((width) => width === 0)) return;
    const next = columnLayout(widths, wrap.clientWidth);
    setLayout((old) => (closeLayout(old, next) ? old : next));
  }, []);
  useLayoutEffect(measure, [measure, sample]);
  useEffect(() => {
    const wrap = box.current;
    if (!wrap || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => measure());
    observer.observe(wrap);
    return () => observer.disconnect();
  }, [measure]);
  const view = useMemo(
    () => (
      <div ref={box} className="kp-md-table-sample" aria-hidden="true">
        {toReact(sample, renderers)}
      </div>
    ),
    [sample, renderers],
  );
  return { layout, view };
}

function TableRuns({
  runs,
  renderers,
}: {
  runs: TableRunTree[];
  renderers: Partial<Components>;
}) {
  const first = runs[0].tree;
  const thead = childElement(childElement(first, "table") ?? first, "thead");
  const head = useMemo(
    () =>
      thead ? toReact({ type: "root", children: [thead] }, renderers) : null,
    [thead, renderers],
  );
  const samples = mergeSamples(runs.map((run) => columnSamples(run.tree)));
  // A new sample table only when a column's sample cells changed enough.
  const kept = useRef<{ thead?: Element; key: string; table: Root } | null>(
    null,
  );
  const key = samplesKey(samples);
  if (!kept.current || kept.current.thead !== thead || kept.current.key !== key)
    kept.current = { thead, key, table: sampleTable(thead, samples) };
  const sample = kept.current!.table;
  const { layout, view } = useMeasuredLayout(sample, renderers);
  const drawn = useDrawnCount(runs.map((run) => runContent(run.tree).length));
  const block = useRef<HTMLDivElement>(null);
  const linePx = useLineEstimate(
    block,
    (i) => runContent(runs[i].tree).length + (i === 0 ? 1 : 0),
    [runs, drawn, layout],
  );
  return (
    <div ref={block} className="kp-md-table-wrap kp-md-table-runs">
      {view}
      {runs.slice(0, drawn).map((run, i) => (
        <div
          key={run.key}
          className="kp-md-run"
          // The box takes the table's width: a run's box clips what
          // overflows it, and the wrap around the runs scrolls sideways.
          style={{
            ...runBoxStyle(runContent(run.tree).length, linePx, ROW_EM),
            width: layout?.width,
          }}
        >
          <RunTable
            tree={run.tree}
            head={i === 0 ? head : null}
            layout={layout}
            renderers={renderers}
          />
        </div>
      ))}
    </div>
  );
}

/** Number of lines in a run of a paragraph: its line breaks, plus one. */
function paragraphLines(tree: Root): number {
  return (
    runContent(tree).filter(
      (child) => child.type === "element" && child.tagName === "br",
    ).length + 1
  );
}

function ParagraphRuns({
  runs,
  renderers,
}: {
  runs: TableRunTree[];
  renderers: Partial<Components>;
}) {
  const drawn = useDrawnCount(runs.map((run) => paragraphLines(run.tree)));
  const block = useRef<HTMLParagraphElement>(null);
  const linePx = useLineEstimate(block, (i) => paragraphLines(runs[i].tree), [
    runs,
    drawn,
  ]);
  return (
    <p ref={block}>
      {runs.slice(0, drawn).map((run) => (
        <span
          key={run.key}
          className="kp-md-run"
          style={runBoxStyle(paragraphLines(run.tree), linePx, LINE_EM)}
        >
          <RunContent tree={run.tree} renderers={renderers} />
        </span>
      ))}
    </p>
  );
}

export function BlockRuns({
  runs,
  renderers,
}: {
  runs: TableRunTree[];
  renderers: Partial<Components>;
}) {
  return childElement(runs[0].tree, "p") ? (
    <ParagraphRuns runs={runs} renderers={renderers} />
  ) : (
    <TableRuns runs={runs} renderers={renderers} />
  );
}
