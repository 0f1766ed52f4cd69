import type { Components } from "hast-util-to-jsx-runtime";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type RefObject,
} from "react";
import type {
  PreviewBlock,
  PreviewRender,
} from "../../lib/markdown/previewDocument";
import { headingId } from "../../lib/markdown/headingId";
import { REVEAL_LINE_EVENT } from "../../lib/markdown/revealLine";
import { PreviewBody } from "./PreviewBody";

// A very long note would put hundreds of thousands of elements on the page,
// and the webview then spends seconds on style and layout, and more on every
// keystroke in the editor beside it. Here the blocks are drawn in groups, and
// only the groups near the visible part of the preview hold their content;
// the others are empty boxes as tall as their content was (or is estimated).

/** Blocks per group. */
const GROUP = 40;
/** Screens of content kept drawn above and below the visible part. */
const OVERSCAN_SCREENS = 1.5;
/** Height of one source line before any group was measured. */
const DEFAULT_LINE_PX = 40;

interface Group {
  first: number;
  blocks: PreviewBlock[];
  lines: number;
  /** Identifies the group's content: its measured height holds while it is the same. */
  signature: string;
}

/** Distance from the top of the scroll area's content to the top of `element`. */
function offsetIn(scroller: HTMLElement, element: HTMLElement): number {
  return (
    element.getBoundingClientRect().top -
    scroller.getBoundingClientRect().top +
    scroller.scrollTop
  );
}

function groupsOf(blocks: PreviewBlock[]): Group[] {
  const groups: Group[] = [];
  for (let first = 0; first < blocks.length; first += GROUP) {
    const slice = blocks.slice(first, first + GROUP);
    let lines = 0;
    for (const block of slice) lines += block.lineCount;
    groups.push({
      first,
      blocks: slice,
      lines,
      signature: `${slice[0].key}|${slice[slice.length - 1].key}|${slice.length}`,
    });
  }
  return groups;
}

const GroupView = memo(function GroupView({
  group,
  drawn,
  height,
  renderers,
}: {
  group: Group;
  drawn: boolean;
  height: number;
  renderers: Partial<Components>;
}) {
  return (
    <div
      className="kp-md-group"
      data-group={group.first / GROUP}
      style={drawn ? undefined : { height }}
    >
      {drawn && (
        <PreviewBody
          render={{ blocks: group.blocks, footnotes: null, complete: true }}
          renderers={renderers}
        />
      )}
    </div>
  );
});

export interface WindowedBodyProps {
  render: PreviewRender;
  renderers: Partial<Components>;
  scrollRef: RefObject<HTMLElement | null>;
  /** As given to the preview; only the main preview (without one) follows the outline. */
  idPrefix?: string;
}

export function WindowedBody({
  render,
  renderers,
  scrollRef,
  idPrefix,
}: WindowedBodyProps) {
  const groups = groupsOf(render.blocks);
  const rootRef = useRef<HTMLDivElement>(null);
  // Measured heights by group signature, and pixels per source line seen so far.
  const measured = useRef(new Map<string, number>());
  const perLine = useRef({ px: 0, lines: 0 });
  const [drawn, setDrawn] = useState<{ from: number; to: number }>({
    from: 0,
    to: 2,
  });
  const [, setMeasureRound] = useState(0);

  const heightOf = (group: Group) => {
    const known = measured.current.get(group.signature);
    if (known !== undefined) return known;
    const { px, lines } = perLine.current;
    return Math.round(group.lines * (lines > 0 ? px / lines : DEFAULT_LINE_PX));
  };

  const groupsRef = useRef(groups);
  groupsRef.current = groups;
  const heightRef = useRef(heightOf);
  heightRef.current = heightOf;

  // Scrolled to the very end (the scroll bar dragged down, End pressed): the
  // end stays in view while the groups above it get their real heights.
  const atEnd = useRef(false);
  // A heading the outline asked for: its group stays drawn until the heading
  // has been brought to the top.
  const reveal = useRef<{ line: number; group: number } | null>(null);

  /** Groups that meet the visible part of the scroll area, with overscan. */
  const update = useCallback(() => {
    const scroller = scrollRef.current;
    const root = rootRef.current;
    if (!scroller || !root || reveal.current) return;
    if (atEnd.current) {
      const list = groupsRef.current;
      let first = list.length;
      for (
        let y = 0;
        first > 0 && y < scroller.clientHeight * (1 + OVERSCAN_SCREENS);
        first--
      )
        y += heightRef.current(list[first - 1]);
      setDrawn((old) =>
        old.from === first && old.to === list.length
          ? old
          : { from: first, to: list.length },
      );
      return;
    }
    const top = scroller.scrollTop - offsetIn(scroller, root);
    const screen = scroller.clientHeight || 800;
    const from = top - screen * OVERSCAN_SCREENS;
    const to = top + screen * (1 + OVERSCAN_SCREENS);
    let y = 0;
    let first = -1;
    let last = -1;
    const list = groupsRef.current;
    for (let i = 0; i < list.length; i++) {
      const h = heightRef.current(list[i]);
      if (y + h >= from && y <= to) {
        if (first < 0) first = i;
        last = i;
      }
      y += h;
      if (y > to) break;
    }
    if (first < 0) first = last = Math.max(0, list.length - 1);
    setDrawn((old) =>
      old.from === first && old.to === last + 1
        ? old
        : { from: first, to: last + 1 },
    );
  }, [scrollRef]);

  // What is on screen stays put while groups above it get drawn, measured or
  // emptied: the group at the top of the view is remembered with its distance
  // from the top, and the scroll position follows it after every change.
  const anchor = useRef<{ group: number; offset: number } | null>(null);
  const rememberAnchor = useCallback(() => {
    const scroller = scrollRef.current;
    const root = rootRef.current;
    if (!scroller || !root) return;
    const top = scroller.getBoundingClientRect().top;
    for (const element of root.children) {
      const box = element.getBoundingClientRect();
      if (box.bottom > top && element instanceof HTMLElement) {
        if (element.dataset.group === undefined) break;
        anchor.current = {
          group: Number(element.dataset.group),
          offset: box.top - top,
        };
        return;
      }
    }
    anchor.current = null;
  }, [scrollRef]);

  useEffect(() => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    let frame = 0;
    const onScroll = () => {
      atEnd.current =
        scroller.scrollTop > 0 &&
        scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 4;
      rememberAnchor();
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        update();
      });
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    window.addEventListener("resize", onScroll);
    return () => {
      scroller.removeEventListener("scroll", onScroll);
      window.removeEventListener("resize", onScroll);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [scrollRef, update, rememberAnchor]);

  useLayoutEffect(() => {
    const root = rootRef.current;
    const scroller = scrollRef.current;
    if (!root || !scroller) return;
    let changed = false;
    for (const element of root.querySelectorAll<HTMLElement>(".kp-md-group")) {
      const index = Number(element.dataset.group);
      const group = groups[index];
      if (!group || index < drawn.from || index >= drawn.to) continue;
      const height = element.offsetHeight;
      if (!measured.current.has(group.signature)) {
        perLine.current.px += height;
        perLine.current.lines += group.lines;
      }
      if (heightOf(group) !== height) changed = true;
      measured.current.set(group.signature, height);
    }
    const wanted = reveal.current;
    if (wanted && wanted.group >= drawn.from && wanted.group < drawn.to) {
      const heading = document.getElementById(headingId(wanted.line));
      heading?.scrollIntoView({ block: "start" });
      // Done once the heights around it are known and it stays at the top.
      if (!changed || !heading) reveal.current = null;
    } else if (atEnd.current) {
      scroller.scrollTop = scroller.scrollHeight;
    } else if (anchor.current) {
      const element = root.querySelector<HTMLElement>(
        `[data-group="${anchor.current.group}"]`,
      );
      if (element) {
        const offset =
          element.getBoundingClientRect().top -
          scroller.getBoundingClientRect().top;
        const drift = Math.round(offset - anchor.current.offset);
        if (drift !== 0) scroller.scrollTop += drift;
      }
    }
    rememberAnchor();
    // Heights of groups that edits have replaced are of no further use.
    if (measured.current.size > groups.length * 4 + 64) {
      const current = new Set(groups.map((group) => group.signature));
      for (const signature of measured.current.keys())
        if (!current.has(signature)) measured.current.delete(signature);
    }
    if (changed) {
      if (!reveal.current) update();
      setMeasureRound((n) => n + 1);
    }
  });

  // Bodies that grow while the worker fills them in, and window resizes.
  useEffect(update, [update, render]);

  // The outline asks for a heading that is not drawn: scroll to where its
  // block lies, draw it, then bring the heading itself to the top.
  useEffect(() => {
    if (idPrefix !== undefined) return;
    const onReveal = (event: Event) => {
      const line = (event as CustomEvent<number>).detail;
      const scroller = scrollRef.current;
      const root = rootRef.current;
      if (!scroller || !root) return;
      const list = groupsRef.current;
      let y = 0;
      let target = list.length - 1;
      for (let i = 0; i < list.length; i++) {
        const next = list[i + 1];
        if (!next || next.blocks[0].line > line) {
          target = i;
          break;
        }
        y += heightRef.current(list[i]);
      }
      atEnd.current = false;
      reveal.current = { line, group: target };
      scroller.scrollTop = offsetIn(scroller, root) + y;
      setDrawn({ from: Math.max(0, target - 1), to: target + 2 });
    };
    window.addEventListener(REVEAL_LINE_EVENT, onReveal);
    return () => window.removeEventListener(REVEAL_LINE_EVENT, onReveal);
  }, [scrollRef, idPrefix]);

  return (
    <div ref={rootRef} className="kp-md-groups">
      {groups.map((group, i) => (
        <GroupView
          key={i}
          group={group}
          drawn={i >= drawn.from && i < drawn.to}
          height={heightOf(group)}
          renderers={renderers}
        />
      ))}
      {render.footnotes && (
        <PreviewBody
          render={{ blocks: [], footnotes: render.footnotes, complete: true }}
          renderers={renderers}
        />
      )}
    </div>
  );
}
