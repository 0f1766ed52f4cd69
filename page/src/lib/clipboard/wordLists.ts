// Word writes a list as a run of paragraphs whose style names the list, the
// level and the list instance ("mso-list:l0 level2 lfo1"), each beginning with
// its marker in a span styled "mso-list:Ignore" (a number, a symbol-font
// character or a small picture). These become real ol/ul lists, nested by
// level, numbered on across paragraphs that interrupt the list.

const LIST_STYLE = /mso-list\s*:\s*l(\d+)\s+level(\d+)\s+lfo(\d+)/i;
const MARKER_STYLE = /mso-list\s*:\s*ignore/i;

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

/** Reads a list paragraph and takes its marker out of it. */
function readListParagraph(element: Element): ListParagraph | null {
  const style = LIST_STYLE.exec(element.getAttribute("style") ?? "");
  if (!style) return null;
  const marker = markerOf(element);
  const text = marker ? markerText(marker) : "";
  const pictured = marker?.querySelector("img") != null;
  const ordered = !pictured && ORDERED_MARKERS.some((form) => form.test(text));
  const digits = /(\d+)\D*$/.exec(text);
  marker?.remove();
  return {
    element,
    instance: `${style[1]}:${style[3]}`,
    level: Number(style[2]),
    ordered,
    number: ordered && digits ? Number(digits[1]) : null,
  };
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
  for (const element of Array.from(doc.querySelectorAll("p[style]"))) {
    if (
      seen.has(element) ||
      !LIST_STYLE.test(element.getAttribute("style") ?? "")
    )
      continue;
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
    element.before(...buildLists(doc, run, counters));
    for (const item of run) item.element.remove();
  }
  flattenStrayMarkers(doc);
}
