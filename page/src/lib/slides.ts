// Cutting a note into slides at its level-1 and level-2 headings, and the
// list of those headings with the slide each one opens.

/** One level-1 or level-2 heading and the slide it opens. */
export interface SlideHeading {
  /** Index, from 0, of the slide the heading opens. */
  slide: number;
  /** Heading text, trimmed; may be empty. */
  text: string;
  level: 1 | 2;
}

const FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const SLIDE_HEADING = /^(#{1,2})\s([\s\S]*)$/;

interface SlideLine {
  line: string;
  /** Set on a level-1 or level-2 heading outside fenced blocks. */
  heading: RegExpExecArray | null;
}

/** Walks the lines, marking the ones that start a slide; fenced blocks never do. */
function* slideLines(text: string): Generator<SlideLine> {
  let fenceChar = "";
  let fenceLength = 0;
  for (const raw of text.split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    const fence = FENCE.exec(line);
    if (fenceLength > 0) {
      if (
        fence &&
        fence[1][0] === fenceChar &&
        fence[1].length >= fenceLength &&
        fence[2].trim() === ""
      )
        fenceLength = 0;
      yield { line, heading: null };
    } else if (fence) {
      fenceChar = fence[1][0];
      fenceLength = fence[1].length;
      yield { line, heading: null };
    } else {
      yield { line, heading: SLIDE_HEADING.exec(line) };
    }
  }
}

const isBlank = (lines: string[]) => lines.every((l) => l.trim() === "");

/** The slide texts of a body; never empty. */
export function splitSlides(text: string): string[] {
  const slides: string[] = [];
  let collected: string[] = [];
  const flush = () => {
    if (!isBlank(collected)) slides.push(collected.join("\n").trimEnd());
  };
  for (const { line, heading } of slideLines(text)) {
    if (heading) {
      flush();
      collected = [];
    }
    collected.push(line);
  }
  flush();
  return slides.length > 0 ? slides : [""];
}

/** The level-1 and level-2 headings with the index of the slide each opens. */
export function scanSlideHeadings(text: string): SlideHeading[] {
  const entries: SlideHeading[] = [];
  let collected: string[] = [];
  let slide = 0;
  for (const { line, heading } of slideLines(text)) {
    if (heading) {
      if (!isBlank(collected)) slide += 1;
      entries.push({
        slide,
        text: heading[2].trim(),
        level: heading[1].length as 1 | 2,
      });
      collected = [];
    }
    collected.push(line);
  }
  return entries;
}
