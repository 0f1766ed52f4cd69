// Word writes a list as a run of paragraphs whose style names the list, the
// level and the list instance ("mso-list:l0 level2 lfo1"), each beginning with
// its marker in a span styled "mso-list:Ignore" (a number, a symbol-font
// character or a small picture). These become real ol/ul lists, nested by
// level, numbered on across paragraphs that interrupt the list.

const LIST_STYLE = /mso-list\s*:\s*l(\d+)\s+level(\d+)\s+lfo(\d+)/i;
const MARKER_STYLE = /mso-list\s*:\s*ignore/i;
// A web view may hand over the clipboard's HTML re-serialised with computed
// styles: the mso-list properties are gone, the list paragraph classes stay,
// the level shows only as the indent, and the marker is the text before the
// tiny spacer that follows it ("font: 7.0pt").
const LIST_CLASS = /\bMsoListParagraph/;
const SPACER_STYLE = /font(?:-size)?\s*:\s*7(?:\.0)?pt/i;
const INDENT_STYLE = /margin-left\s*:\s*([\d.]+)pt/i;

// Markers that count: "1.", "1.2.", "a)", "iv.", "(3)", "一、", "（二）", "①".
const ORDERED_MARKERS = [
  /^\(?(?:\d+(?:\.\d+)*|[a-z]|[ivxlcdm]+)[.)]$/i,
  /^\d+[、）)]?$/,
  /^[（(]?[一二三四五六七八九十百零]+[）)、.．]?$/,
  /^[\u2460-\u2473\u2776-\u277f]$/,
];

interface ListParagraph {
  element: Element;
  instance: string;
  level: number;
  ordered: boolean;
  /** The number a decimal marker shows; it wins over counting. */
  number: number | null;
}

function markerOf(paragraph: Element): Element | null {
  for (const span of Array.from(paragraph.querySelectorAll("[style]")))
    if (MARKER_STYLE.test(span.getAttribute("style") ?? "")) return span;
  return null;
}

function markerText(marker: Element): string {
  return (marker.textContent ?? "").replace(/[\s\u00a0]+/g, "");
}

function listItem(
  element: Element,
  instance: string,
  level: number,
  text: string,
  pictured: boolean,
): ListParagraph {
  const ordered = !pictured && ORDERED_MARKERS.some((form) => form.test(text));
  const digits = /(\d+)\D*$/.exec(text);
  return {
    element,
    instance,
    level,
    ordered,
    number: ordered && digits ? Number(digits[1]) : null,
  };
}

/** The re-serialised form: the marker is everything up to the spacer. */
function readRestyledListParagraph(element: Element): ListParagraph | null {
  if (!LIST_CLASS.test(element.getAttribute("class") ?? "")) return null;
  const spacer = Array.from(element.querySelectorAll("[style]")).find(
    (candidate) => SPACER_STYLE.test(candidate.getAttribute("style") ?? ""),
  );
  if (!spacer || /[^\s\u00a0]/.test(spacer.textContent ?? "")) return null;
  const range = element.ownerDocument.createRange();
  range.setStart(element, 0);
  range.setEndAfter(spacer);
  const marker = range.cloneContents();
  const text = (marker.textContent ?? "").replace(/[\s\u00a0]+/g, "");
  // A marker is short; a longer run of text before a spacer is content.
  if (text.length > 8) return null;
  const pictured = marker.querySelector("img") !== null;
  range.deleteContents();
  // The indent in points stands in for the level until the run is read.
  const indent = INDENT_STYLE.exec(element.getAttribute("style") ?? "");
  const points = indent ? Number(indent[1]) : 0;
  return listItem(element, "restyled", points, text, pictured);
}

/** Reads a list paragraph and takes its marker out of it. */
function readListParagraph(element: Element): ListParagraph | null {
  const style = LIST_STYLE.exec(element.getAttribute("style") ?? "");
  if (!style) return readRestyledListParagraph(element);
  const marker = markerOf(element);
  const text = marker ? markerText(marker) : "";
  const pictured = marker?.querySelector("img") != null;
  marker?.remove();
  const instance = `${style[1]}:${style[3]}`;
  return listItem(element, instance, Number(style[2]), text, pictured);
}

/** Indents of re-serialised items become levels: the smallest is level 1. */
function levelsFromIndents(run: ListParagraph[]): void {
  const restyled = run.filter((item) => item.instance === "restyled");
  const indents = [...new Set(restyled.map((item) => item.level))].sort(
    (a, b) => a - b,
  );
  for (const item of restyled) item.level = indents.indexOf(item.level) + 1;
}

/** The next sibling that is an element, skipping white space and comments. */
function nextElement(node: Node): Element | null {
  for (let next = node.nextSibling; next; next = next.nextSibling) {
    if (next.nodeType === Node.ELEMENT_NODE) return next as Element;
    if (next.nodeType === Node.TEXT_NODE && next.textContent?.trim())
      return null;
  }
  return null;
}

interface OpenList {
  level: number;
  ordered: boolean;
  list: Element;
  lastItem: Element | null;
}

/** Numbers per list instance and level, carried over interruptions. */
class Counters {
  private next = new Map<string, number>();

  take(item: ListParagraph): number {
    const key = `${item.instance}:${item.level}`;
    const number = item.number ?? this.next.get(key) ?? 1;
    this.next.set(key, number + 1);
    // A deeper level starts again under each new item, as in Word.
    for (const other of Array.from(this.next.keys())) {
      const [list, instance, level] = other.split(":");
      if (`${list}:${instance}` === item.instance && Number(level) > item.level)
        this.next.delete(other);
    }
    return number;
  }
}

function buildLists(
  doc: Document,
  run: ListParagraph[],
  counters: Counters,
): Element[] {
  const top: Element[] = [];
  const open: OpenList[] = [];
  for (const item of run) {
    while (open.length > 0 && open[open.length - 1].level > item.level)
      open.pop();
    let current = open[open.length - 1];
    if (
      current &&
      current.level === item.level &&
      current.ordered !== item.ordered
    ) {
      open.pop();
      current = open[open.length - 1];
    }
    const number = counters.take(item);
    if (!current || current.level < item.level) {
      const list = doc.createElement(item.ordered ? "ol" : "ul");
      if (item.ordered && number !== 1)
        list.setAttribute("start", String(number));
      const parent = current?.lastItem;
      if (parent) parent.append(list);
      else if (current) current.list.append(list);
      else top.push(list);
      current = {
        level: item.level,
        ordered: item.ordered,
        list,
        lastItem: null,
      };
      open.push(current);
    }
    const li = doc.createElement("li");
    li.append(...Array.from(item.element.childNodes));
    current.list.append(li);
    current.lastItem = li;
  }
  return top;
}

/** A marker left outside a list (a numbered heading) keeps its text only. */
function flattenStrayMarkers(doc: Document): void {
  for (const element of Array.from(doc.querySelectorAll("[style]"))) {
    if (!element.isConnected) continue;
    if (!MARKER_STYLE.test(element.getAttribute("style") ?? "")) continue;
    const text = markerText(element);
    element.replaceWith(text ? `${text} ` : "");
  }
}

export function rebuildWordLists(doc: Document): void {
  const counters = new Counters();
  const seen = new Set<Element>();
  for (const element of Array.from(
    doc.querySelectorAll("p[style], p[class]"),
  )) {
    if (seen.has(element)) continue;
    const run: ListParagraph[] = [];
    for (
      let next: Element | null = element;
      next && next.tagName === "P";
      next = nextElement(next)
    ) {
      const item = readListParagraph(next);
      if (!item) break;
      seen.add(next);
      run.push(item);
    }
    if (run.length === 0) continue;
    levelsFromIndents(run);
    element.before(...buildLists(doc, run, counters));
    for (const item of run) item.element.remove();
  }
  flattenStrayMarkers(doc);
}
