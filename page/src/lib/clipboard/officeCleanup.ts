// Cleaning of what word processors put around the text: Office elements,
// Google Docs' wrapper and its styled runs, heading paragraph styles, lists
// nested directly in lists, and line breaks standing between blocks.

const tagOf = (element: Element) => element.tagName.toLowerCase();

export function isOfficeElement(tag: string): boolean {
  return (
    tag.startsWith("o:") ||
    tag.startsWith("w:") ||
    tag.startsWith("m:") ||
    (tag.startsWith("v:") && tag !== "v:imagedata")
  );
}

/** Text a reader would see: anything but white space, no-break spaces included. */
function holdsVisibleContent(element: Element): boolean {
  if (/[^\s\u00a0]/.test(element.textContent ?? "")) return true;
  return element.querySelector("img") !== null;
}

/**
 * Style elements go; an Office element goes when it holds nothing a reader
 * sees (paragraph marks, shape definitions), and otherwise leaves its content
 * in its place: the HTML parser may have put a whole document inside an
 * Office element met in the head, and content controls hold the user's text.
 */
export function removeOfficeMarkup(doc: Document): void {
  for (const element of Array.from(doc.getElementsByTagName("*"))) {
    const tag = tagOf(element);
    if (tag === "style") element.remove();
    else if (!isOfficeElement(tag)) continue;
    else if (holdsVisibleContent(element))
      element.replaceWith(...Array.from(element.childNodes));
    else element.remove();
  }
}

const styleOf = (element: Element) => element.getAttribute("style") ?? "";
const declares = (style: string, property: string, value: RegExp) =>
  new RegExp(`(?:^|;)\\s*${property}\\s*:\\s*(?:${value.source})\\b`, "i").test(
    style,
  );

const NOT_BOLD = /normal|[1-5]00/;
const BOLD = /bold|bolder|[6-9]00/;

function wrapChildren(element: Element, tag: string): void {
  const wrapper = element.ownerDocument.createElement(tag);
  wrapper.append(...Array.from(element.childNodes));
  element.append(wrapper);
}

/**
 * Bold elements styled back to normal weight are not bold (Google Docs wraps
 * the whole clipboard in one); runs styled bold, italic or underlined (Google
 * Docs' own formatting) get the element that says so.
 */
export function normaliseStyledRuns(doc: Document): void {
  for (const element of Array.from(
    doc.querySelectorAll("b[style], strong[style]"),
  ))
    if (declares(styleOf(element), "font-weight", NOT_BOLD))
      element.replaceWith(...Array.from(element.childNodes));
  for (const span of Array.from(doc.querySelectorAll("span[style]"))) {
    const style = styleOf(span);
    if (declares(style, "text-decoration(?:-line)?", /[^;]*underline/))
      wrapChildren(span, "u");
    if (declares(style, "font-style", /italic|oblique/))
      wrapChildren(span, "em");
    if (declares(style, "font-weight", BOLD)) wrapChildren(span, "strong");
  }
}

/** Word's title and heading paragraph styles as heading elements. */
export function headingsFromParagraphStyles(doc: Document): void {
  for (const paragraph of Array.from(doc.querySelectorAll("p[class]"))) {
    const name = /\bMso(Title|Heading([1-9]))\b/.exec(
      paragraph.getAttribute("class") ?? "",
    );
    if (!name) continue;
    const level = name[2] ? Math.min(Number(name[2]), 6) : 1;
    const heading = doc.createElement(`h${level}`);
    heading.append(...Array.from(paragraph.childNodes));
    paragraph.replaceWith(heading);
  }
}

/**
 * A list placed directly in a list (Google Docs' nesting) belongs to the item
 * before it; an item's only paragraph is its text.
 */
export function nestListsInItems(doc: Document): void {
  for (const list of Array.from(
    doc.querySelectorAll("ol > ol, ol > ul, ul > ol, ul > ul"),
  )) {
    let previous = list.previousElementSibling;
    if (!previous || tagOf(previous) !== "li") {
      previous = doc.createElement("li");
      list.before(previous);
    }
    previous.append(list);
  }
  for (const item of Array.from(doc.querySelectorAll("li"))) {
    const paragraphs = Array.from(item.children).filter(
      (child) => tagOf(child) === "p",
    );
    if (paragraphs.length === 1)
      paragraphs[0].replaceWith(...Array.from(paragraphs[0].childNodes));
  }
}

const BLOCKS = new Set([
  "p",
  "div",
  "ol",
  "ul",
  "table",
  "blockquote",
  "pre",
  "hr",
  "h1",
  "h2",
  "h3",
  "h4",
  "h5",
  "h6",
]);

/** Line breaks between blocks (Google Docs' empty lines) break nothing. */
export function dropBreaksBetweenBlocks(doc: Document): void {
  const skipped = (node: Node) =>
    node.nodeType === Node.ELEMENT_NODE
      ? tagOf(node as Element) === "br"
      : !node.textContent?.trim();
  const blockOrEdge = (node: Node | null) =>
    node === null ||
    (node.nodeType === Node.ELEMENT_NODE && BLOCKS.has(tagOf(node as Element)));
  for (const br of Array.from(doc.body.querySelectorAll(":scope > br"))) {
    let before = br.previousSibling;
    while (before && skipped(before)) before = before.previousSibling;
    let after = br.nextSibling;
    while (after && skipped(after)) after = after.nextSibling;
    if (blockOrEdge(before) && blockOrEdge(after) && (before || after))
      br.remove();
  }
}

/**
 * A lone no-break space between words is an ordinary space (web views write
 * spaces next to elements that way when they copy); runs of them, which hold
 * a layout, and code stay as they are.
 */
export function plainSpaces(doc: Document): void {
  const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement?.closest("pre, code")) continue;
    const text = node.textContent ?? "";
    if (text.includes("\u00a0"))
      node.textContent = text.replace(
        /(?<![\s\u00a0])\u00a0(?![\s\u00a0])/g,
        " ",
      );
  }
}
