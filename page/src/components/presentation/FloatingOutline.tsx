// The outline over the full-screen page: follows the reading position and
// scrolls to a heading when an entry is clicked.

import { useEffect, useMemo, useState } from "react";
import { scanHeadings } from "../../lib/outline";
import { headingId } from "../../lib/markdown/headingId";
import { activeHeadingLine } from "../../lib/presentationView";
import { FloatingPanel } from "./FloatingPanel";

export function FloatingOutline(props: { body: string; idPrefix: string }) {
  const { body, idPrefix } = props;
  const headings = useMemo(() => scanHeadings(body), [body]);
  const [activeLine, setActiveLine] = useState<number | null>(null);

  useEffect(() => {
    const update = () =>
      setActiveLine(
        activeHeadingLine(headings, (line) => {
          const element = document.getElementById(headingId(line, idPrefix));
          return element ? element.getBoundingClientRect().top : null;
        }),
      );
    update();
    const options = { capture: true, passive: true } as const;
    window.addEventListener("scroll", update, options);
    return () => window.removeEventListener("scroll", update, options);
  }, [headings, idPrefix]);

  const entries = headings.map((heading) => {
    const id = headingId(heading.line, idPrefix);
    return {
      key: id,
      text: heading.text,
      level: heading.level,
      active: heading.line === activeLine,
      href: `#${id}`,
      onSelect: () => {
        setActiveLine(heading.line);
        document
          .getElementById(id)
          ?.scrollIntoView({ behavior: "smooth", block: "start" });
      },
    };
  });
  return <FloatingPanel entries={entries} label="大纲" />;
}
