// Pasted HTML (from a word processor, a spreadsheet or a web page) as
// Markdown. Its pictures are staged on the local disk first, one after
// another, and referred to by their local image links.

import { logError } from "../log";
import { mediaStore } from "../media";
import { createMarkdownConverter } from "./markdownConverter";
import {
  dropBreaksBetweenBlocks,
  headingsFromParagraphStyles,
  nestListsInItems,
  normaliseStyledRuns,
  plainSpaces,
  removeOfficeMarkup,
} from "./officeCleanup";
import { rebuildWordLists } from "./wordLists";

export interface PastedHtmlResult {
  /** The Markdown, trimmed; may be empty. */
  markdown: string;
  /** Picture sources that could not be staged, in document order. */
  failedImages: string[];
}

export interface ConvertDeps {
  /** A picture source as a local image link, or unchanged, or a failure. */
  stageImageSource: (source: string) => Promise<string>;
  logError: (message: string, detail?: unknown) => void;
}

const tagOf = (element: Element) => element.tagName.toLowerCase();

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Vector-markup pictures become img elements in place of their v:shape. */
async function replaceVectorPictures(
  doc: Document,
  localise: (source: string) => Promise<string>,
): Promise<Set<Element>> {
  const created = new Set<Element>();
  const pictures = Array.from(doc.getElementsByTagName("*")).filter(
    (element) => tagOf(element) === "v:imagedata",
  );
  for (const picture of pictures) {
    const source = picture.getAttribute("src");
    if (source === null) {
      picture.remove();
      continue;
    }
    const img = doc.createElement("img");
    img.setAttribute("src", await localise(source));
    created.add(img);
    let shape: Element | null = picture.parentElement;
    while (shape && tagOf(shape) !== "v:shape") shape = shape.parentElement;
    let target = shape ?? picture.parentElement;
    // Replacing the body itself would leave nothing to convert, and a parent
    // that holds text besides the picture keeps it.
    if (
      !target ||
      target === doc.body ||
      target === doc.documentElement ||
      (!shape && /[^\s\u00a0]/.test(target.textContent ?? ""))
    )
      target = picture;
    target.replaceWith(img);
  }
  return created;
}

/** Layout columns and white space between cells would disturb the table rules. */
function normaliseTable(table: HTMLTableElement): void {
  table
    .querySelectorAll("colgroup, col")
    .forEach((element) => element.remove());
  for (const element of [table, ...table.querySelectorAll("*")]) {
    const tag = tagOf(element);
    if (tag === "td" || tag === "th") continue;
    for (const child of Array.from(element.childNodes)) {
      if (child.nodeType === Node.TEXT_NODE && !child.textContent?.trim())
        child.remove();
    }
  }
  const firstRow = table.querySelector("tr");
  if (!firstRow) return;
  const cells = Array.from(firstRow.children).filter((cell) =>
    ["td", "th"].includes(tagOf(cell)),
  );
  if (cells.length === 0 || cells.some((cell) => tagOf(cell) !== "td")) return;
  // A first row of plain cells becomes the header row of the Markdown table.
  for (const cell of cells) {
    const header = table.ownerDocument.createElement("th");
    for (const attribute of Array.from(cell.attributes))
      header.setAttribute(attribute.name, attribute.value);
    header.append(...Array.from(cell.childNodes));
    cell.replaceWith(header);
  }
}

const defaultDeps: ConvertDeps = {
  stageImageSource: mediaStore.stageImageSource,
  logError,
};

export async function convertPastedHtml(
  html: string,
  deps: ConvertDeps = defaultDeps,
): Promise<PastedHtmlResult> {
  const failedImages: string[] = [];
  const localise = async (source: string) => {
    try {
      return await deps.stageImageSource(source);
    } catch (error) {
      failedImages.push(source);
      deps.logError("paste image failed", {
        src: source,
        error: errorText(error),
      });
      return source;
    }
  };

  const doc = new DOMParser().parseFromString(html, "text/html");
  // Headings first: a numbered heading style is not a list item. List
  // markers go before pictures are staged, so a picture bullet never is.
  headingsFromParagraphStyles(doc);
  rebuildWordLists(doc);
  const vectorImages = await replaceVectorPictures(doc, localise);

  for (const img of Array.from(doc.querySelectorAll("img[src]"))) {
    // Pictures taken from vector markup were localised (or failed) already.
    if (vectorImages.has(img)) continue;
    const source = img.getAttribute("src") ?? "";
    const local = await localise(source);
    if (local !== source) img.setAttribute("src", local);
  }

  removeOfficeMarkup(doc);
  normaliseStyledRuns(doc);
  nestListsInItems(doc);
  dropBreaksBetweenBlocks(doc);
  plainSpaces(doc);

  doc.querySelectorAll("table").forEach(normaliseTable);

  const markdown = createMarkdownConverter().turndown(doc.body).trim();
  return { markdown, failedImages };
}
