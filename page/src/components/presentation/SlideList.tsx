// The list of slides in presentation mode: one entry per level-1 or level-2
// heading; a click pages to the slide it opens.

import { useMemo } from "react";
import { scanSlideHeadings } from "../../lib/slides";
import { FloatingPanel } from "./FloatingPanel";

export function SlideList(props: {
  body: string;
  activeSlide: number;
  onSelect(slide: number): void;
}) {
  const headings = useMemo(() => scanSlideHeadings(props.body), [props.body]);
  const entries = headings.map((heading) => ({
    key: String(heading.slide),
    text: heading.text,
    level: heading.level,
    active: heading.slide === props.activeSlide,
    onSelect: () => props.onSelect(heading.slide),
  }));
  return <FloatingPanel entries={entries} label="幻灯片" />;
}
