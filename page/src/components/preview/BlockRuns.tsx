import type { Element, ElementContent, Root } from "hast";
import type { Components } from "hast-util-to-jsx-runtime";
import {
  Fragment,
  createContext,
  memo,
  useContext,
  useEffect,
  useMemo,
  useState,
} from "react";
import type { TableRunTree } from "../../lib/markdown/previewDocument";
import { toReact } from "./toReact";

// A long table or paragraph comes in runs of lines, each parsed on its own
// (see `blockRuns`). It is drawn as one element: the first run's table with
// its header, whose body holds the rows of every run, or one paragraph
// holding the lines of every run with a line break between runs. Each run's
// content is converted to elements on its own and kept while the run's tree
// is the same, so an edit rebuilds one run only.

const RUNS_SLOT = "kp-block-runs";

const RunsContext = createContext<{
  runs: TableRunTree[];
  renderers: Partial<Components>;
}>({ runs: [], renderers: {} });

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

const shells = new WeakMap<Root, Root>();

/** The first run's tree with its table body, or its paragraph's content, replaced by the slot for the runs. */
function shellOf(tree: Root): Root {
  let shell = shells.get(tree);
  const paragraph = childElement(tree, "p");
  if (!shell && paragraph) {
    shell = {
      type: "root",
      children: [{ ...paragraph, children: [slotElement()] }],
    };
    shells.set(tree, shell);
  }
  if (!shell) {
    const table = childElement(tree, "table");
    const slot = slotElement();
    const body: Element = {
      type: "element",
      tagName: "tbody",
      properties: {},
      children: [slot],
    };
    shell = {
      type: "root",
      children: table
        ? [
            {
              ...table,
              children: [
                ...table.children.filter(
                  (child) =>
                    !(child.type === "element" && child.tagName === "tbody"),
                ),
                body,
              ],
            },
          ]
        : [],
    };
    shells.set(tree, shell);
  }
  return shell;
}

function slotElement(): Element {
  return { type: "element", tagName: RUNS_SLOT, properties: {}, children: [] };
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

/** Runs drawn in the first frame, and added in each frame after it. */
const RUNS_PER_FRAME = 4;

function RunsSlot() {
  const { runs, renderers } = useContext(RunsContext);
  // A block shown for the first time (a pasted table) is drawn a few runs a
  // frame, so the window keeps answering while thousands of rows come in.
  // Later edits find every run drawn.
  const [drawn, setDrawn] = useState(RUNS_PER_FRAME);
  useEffect(() => {
    if (drawn >= runs.length) return;
    const frame = requestAnimationFrame(() =>
      setDrawn((n) => n + RUNS_PER_FRAME),
    );
    return () => cancelAnimationFrame(frame);
  }, [drawn, runs.length]);
  // The line break between two runs of a paragraph (a table's rows need none).
  const between = childElement(runs[0].tree, "p") !== undefined;
  return (
    <>
      {runs.slice(0, drawn).map((run, i) => (
        <Fragment key={run.key}>
          {between && i > 0 && (
            <>
              <br />
              {"\n"}
            </>
          )}
          <RunContent tree={run.tree} renderers={renderers} />
        </Fragment>
      ))}
    </>
  );
}

export function BlockRuns({
  runs,
  renderers,
}: {
  runs: TableRunTree[];
  renderers: Partial<Components>;
}) {
  const first = runs[0].tree;
  const shell = useMemo(
    () =>
      toReact(shellOf(first), {
        ...renderers,
        [RUNS_SLOT]: RunsSlot,
      } as Partial<Components>),
    [first, renderers],
  );
  const value = useMemo(() => ({ runs, renderers }), [runs, renderers]);
  return <RunsContext.Provider value={value}>{shell}</RunsContext.Provider>;
}
