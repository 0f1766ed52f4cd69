import type { Element, ElementContent, Root } from "hast";
import type { Components } from "hast-util-to-jsx-runtime";
import { createContext, memo, useContext, useMemo } from "react";
import type { TableRunTree } from "../../lib/markdown/previewDocument";
import { toReact } from "./toReact";

// A long table comes in runs of rows, each parsed with the table's header
// (see `tableChunks`). It is drawn as one table: the first run's table with
// its header, whose body holds the rows of every run. Each run's rows are
// converted to elements on their own and kept while the run's tree is the
// same, so an edit rebuilds the rows of one run only.

const RUNS_SLOT = "kp-table-runs";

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

/** The body rows of a run's tree (white space between them left out). */
function bodyRows(tree: Root): Element[] {
  const body = childElement(childElement(tree, "table") ?? tree, "tbody");
  return (body?.children ?? []).filter(
    (child): child is Element => child.type === "element",
  );
}

const shells = new WeakMap<Root, Root>();

/** The first run's tree with its table body replaced by the slot for the runs. */
function shellOf(tree: Root): Root {
  let shell = shells.get(tree);
  if (!shell) {
    const table = childElement(tree, "table");
    const slot: Element = {
      type: "element",
      tagName: RUNS_SLOT,
      properties: {},
      children: [],
    };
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

const RunRows = memo(function RunRows({
  tree,
  renderers,
}: {
  tree: Root;
  renderers: Partial<Components>;
}) {
  return toReact({ type: "root", children: bodyRows(tree) }, renderers);
});

function RunsSlot() {
  const { runs, renderers } = useContext(RunsContext);
  return (
    <>
      {runs.map((run) => (
        <RunRows key={run.key} tree={run.tree} renderers={renderers} />
      ))}
    </>
  );
}

export function TableRuns({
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
