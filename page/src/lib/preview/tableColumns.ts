// A long table is drawn as one table per run of rows (so that an edit lays
// out one run, not thousands of rows). The runs' tables must line up as one:
// they all take the same fixed column widths. Those are what the browser's
// own table layout gives a small sample table: the header and, for each
// column, the cell with the most text (what the column would like to be) and
// the cell with the longest word (what it cannot be narrower than).

import type { Element, ElementContent, Root, RootContent } from "hast";

/** Whether a code point is drawn about twice as wide as a Latin letter (CJK, Hangul, full-width forms, emoji). */
export function isWide(code: number): boolean {
  return (
    (code >= 0x1100 && code <= 0x115f) ||
    (code >= 0x2e80 && code <= 0xa4cf) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe30 && code <= 0xfe4f) ||
    (code >= 0xff00 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1f300 && code <= 0x1faff) ||
    code >= 0x20000
  );
}

/** Whether a UTF-16 code unit is white space as the pattern `\s` takes it. */
function isSpace(code: number): boolean {
  return (
    code === 0x20 ||
    (code >= 0x09 && code <= 0x0d) ||
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

/**
 * A text's width in units of half an em (wide characters count two), and
 * the width of its longest word (a run without white space). One pass over
 * the text by code unit: a table of thousands of rows measures every cell
 * when it is first shown, and iterating strings and splitting them into
 * words took 90 ms of that frame for 12,000 cells.
 */
export function measureText(text: string): { units: number; word: number } {
  let units = 0;
  let word = 0;
  let longest = 0;
  for (let i = 0; i < text.length; i++) {
    let code = text.charCodeAt(i);
    if (isSpace(code)) {
      units++;
      if (word > longest) longest = word;
      word = 0;
      continue;
    }
    if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        code = (code - 0xd800) * 0x400 + (low - 0xdc00) + 0x10000;
        i++;
      }
    }
    const width = isWide(code) ? 2 : 1;
    units += width;
    word += width;
  }
  return { units, word: Math.max(longest, word) };
}

/** Width of a text in units of half an em: wide characters count two. */
export function textUnits(text: string): number {
  return measureText(text).units;
}

function textOf(node: ElementContent | RootContent): string {
  if (node.type === "text") return node.value;
  if (node.type !== "element") return "";
  let text = "";
  for (const child of node.children) text += textOf(child);
  return text;
}

/** The two cells of a column that decide its width. */
export interface ColumnSample {
  widest: Element;
  widestUnits: number;
  longestWord: Element;
  wordUnits: number;
}

const sampled = new WeakMap<Root, ColumnSample[]>();

/**
 * Each column's sample cells among the body rows of the table in `tree` (a
 * run's tree). Kept per tree, so an edit samples the run it changed only.
 */
export function columnSamples(tree: Root): ColumnSample[] {
  let samples = sampled.get(tree);
  if (samples) return samples;
  samples = [];
  for (const top of tree.children) {
    if (top.type !== "element" || top.tagName !== "table") continue;
    for (const section of top.children) {
      if (section.type !== "element" || section.tagName !== "tbody") continue;
      for (const row of section.children) {
        if (row.type !== "element" || row.tagName !== "tr") continue;
        let column = 0;
        for (const cell of row.children) {
          if (cell.type !== "element") continue;
          const { units, word } = measureText(textOf(cell));
          const old = samples[column];
          if (!old)
            samples[column] = {
              widest: cell,
              widestUnits: units,
              longestWord: cell,
              wordUnits: word,
            };
          else {
            // A later cell replaces one only when it is wider (or longer).
            if (units > old.widestUnits) {
              old.widest = cell;
              old.widestUnits = units;
            }
            if (word > old.wordUnits) {
              old.longestWord = cell;
              old.wordUnits = word;
            }
          }
          column++;
        }
      }
    }
  }
  sampled.set(tree, samples);
  return samples;
}

/** The sample cells of each column over several runs. */
export function mergeSamples(perRun: ColumnSample[][]): ColumnSample[] {
  const merged: ColumnSample[] = [];
  for (const samples of perRun)
    samples.forEach((sample, i) => {
      const old = merged[i];
      if (!old) {
        merged[i] = sample;
        return;
      }
      const widest = sample.widestUnits > old.widestUnits ? sample : old;
      const word = sample.wordUnits > old.wordUnits ? sample : old;
      merged[i] =
        widest === word
          ? widest
          : {
              widest: widest.widest,
              widestUnits: widest.widestUnits,
              longestWord: word.longestWord,
              wordUnits: word.wordUnits,
            };
    });
  return merged;
}

const element = (tagName: string, children: ElementContent[]): Element => ({
  type: "element",
  tagName,
  properties: {},
  children,
});

/** Steps of a quarter more: a cell's units tell its column's width to within this. */
const STEP = Math.log(1.25);
const step = (units: number) =>
  units <= 3 ? 0 : Math.ceil(Math.log(units / 3) / STEP);

/**
 * What the sample table's measure depends on, coarsely: each column's
 * widest cell and longest word, in steps of a quarter. While it stays the
 * same the widths measured last still hold (typing in the widest cell does
 * not measure again at every key).
 */
export function samplesKey(samples: ColumnSample[]): string {
  return samples
    .map((sample) => `${step(sample.widestUnits)}.${step(sample.wordUnits)}`)
    .join(" ");
}

/** A copy of a cell without `id` attributes (a footnote call's), which the drawn table holds already. */
function withoutIds(node: ElementContent): ElementContent {
  if (node.type !== "element") return node;
  const { id: _id, ...properties } = node.properties;
  return { ...node, properties, children: node.children.map(withoutIds) };
}

/** A table of `head` (the table's header) and two rows: the widest cells, and the cells with the longest words. */
export function sampleTable(
  head: Element | undefined,
  samples: ColumnSample[],
): Root {
  const body = element("tbody", [
    element(
      "tr",
      samples.map((sample) => withoutIds(sample.widest)),
    ),
    element(
      "tr",
      samples.map((sample) => withoutIds(sample.longestWord)),
    ),
  ]);
  return {
    type: "root",
    children: [element("table", head ? [head, body] : [body])],
  };
}

export interface ColumnLayout {
  /** Each column's width ("12.5%" while the table fits, else "120px"). */
  widths: string[];
  /** The table's width ("100%" while it fits, else in pixels). */
  width: string;
}

/**
 * The runs' column widths from the widths (in pixels) the browser gave the
 * sample table's columns in a preview `available` pixels wide: shares of the
 * whole while the table fits, so it follows the preview's width, or the
 * pixels themselves when it does not, and the table scrolls sideways.
 */
export function columnLayout(
  measured: number[],
  available: number,
): ColumnLayout {
  const total = measured.reduce((a, b) => a + b, 0);
  if (total <= available + 1 || total === 0)
    return {
      widths: measured.map(
        (w) => `${Math.round((w / (total || 1)) * 1000) / 10}%`,
      ),
      width: "100%",
    };
  // Whole pixels, and a table exactly as wide as its columns: fixed layout
  // would share any difference out, and differently for each run's table.
  const pixels = measured.map((w) => Math.round(w));
  return {
    widths: pixels.map((w) => `${w}px`),
    width: `${pixels.reduce((a, b) => a + b, 0)}px`,
  };
}

/** Percentage points, or pixels, by which a column may be off before the runs take new widths. */
const PERCENT_SLACK = 1.5;
const PIXEL_SLACK = 12;

/**
 * Whether the runs may keep `old` where `next` was measured: the same kind
 * of widths, none off by more than a little. Typing in a column's widest
 * cell then changes the widths of every run's table only now and then, not
 * at every key, and the difference is too small to see.
 */
export function closeLayout(
  old: ColumnLayout | null,
  next: ColumnLayout,
): boolean {
  if (!old || old.widths.length !== next.widths.length) return false;
  const inPixels = next.width !== "100%";
  if ((old.width !== "100%") !== inPixels) return false;
  const slack = inPixels ? PIXEL_SLACK : PERCENT_SLACK;
  return old.widths.every(
    (width, i) =>
      Math.abs(Number.parseFloat(width) - Number.parseFloat(next.widths[i])) <
      slack,
  );
}
