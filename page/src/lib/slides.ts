// Cutting a note into slides at its level-1 and level-2 headings, and the
// list of those headings with the slide each one opens.

import { linesWithFences } from "./outline";

/** One level-1 or level-2 heading and the slide it opens. */
export interface SlideHeading {
  /** Index, from 0, of the slide the heading opens. */
  slide: number;
  /** Heading text, trimmed; may be empty. */
  text: string;
  level: 1 | 2;
}

const SLIDE_HEADING = /^(#{1,2})\s([\s\S]*)$/;

interface SlideLine {
  line: string;
  /** Set on a level-1 or level-2 heading outside fenced blocks. */
  heading: RegExpExecArray | null;
}

/** Walks the lines, marking the ones that start a slide; fenced blocks never do. */
function* slideLines(text: string): Generator<SlideLine> {
  for (const { line: raw, fenced } of linesWithFences(text)) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    yield { line, heading: fenced ? null : SLIDE_HEADING.exec(line) };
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
