import type { Components } from "hast-util-to-jsx-runtime";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from "react";
import type { PreviewRender } from "../../lib/markdown/previewDocument";
import { headingId } from "../../lib/markdown/headingId";
import type { RevealRequest } from "../../lib/markdown/revealLine";
import {
  GROUP,
  groupHeight,
  groupOfLine,
  groupsAtEnd,
  groupsInView,
  groupsOf,
  type DrawnRange,
  type Group,
} from "../../lib/preview/windowing";
import { PreviewBody } from "./PreviewBody";

// A very long note would put hundreds of thousands of elements on the page,
// and the webview then spends seconds on style and layout, and more on every
// keystroke in the editor beside it. Here the blocks are drawn in groups, and
// only the groups near the visible part of the preview hold their content;
// the others are empty boxes as tall as their content was (or is estimated).

/** A state update to `range` that keeps the old object when nothing changed. */
const keepRange = (range: DrawnRange) => (old: DrawnRange) =>
  old.from === range.from && old.to === range.to ? old : range;

/** Distance from the top of the scroll area's content to the top of `element`. */
function offsetIn(scroller: HTMLElement, element: HTMLElement): number {
  return (
    element.getBoundingClientRect().top -
    scroller.getBoundingClientRect().top +
    scroller.scrollTop
  );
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
  /** The outline's latest request to show a heading that is not drawn. */
  revealRequest?: RevealRequest | null;
}

export function WindowedBody({
  render,
  renderers,
  scrollRef,
  idPrefix,
  revealRequest,
}: WindowedBodyProps) {
  const groups = useMemo(() => groupsOf(render.blocks), [render.blocks]);
  const rootRef = useRef<HTMLDivElement>(null);
  // Measured heights by group signature, and pixels per source line seen so far.
  const measured = useRef(new Map<string, number>());
  const perLine = useRef({ px: 0, lines: 0 });
  const [drawn, setDrawn] = useState<DrawnRange>({ from: 0, to: 2 });
  const [measureRound, setMeasureRound] = useState(0);

  const heightOf = useCallback(
    (group: Group) => groupHeight(group, measured.current, perLine.current),
    [],
  );

  const groupsRef = useRef(groups);
  groupsRef.current = groups;
  const heightsNow = useCallback(
    () => groupsRef.current.map(heightOf),
    [heightOf],
  );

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
    const heights = heightsNow();
    if (atEnd.current) {
      setDrawn(keepRange(groupsAtEnd(heights, scroller.clientHeight)));
      return;
    }
    const top = scroller.scrollTop - offsetIn(scroller, root);
    const screen = scroller.clientHeight || 800;
    setDrawn(keepRange(groupsInView(heights, top, screen)));
  }, [scrollRef, heightsNow]);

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
    // Measured again after every drawing: new groups, another range drawn,
    // new renderers, or a round of new heights.
  }, [
    groups,
    drawn,
    renderers,
    measureRound,
    heightOf,
    update,
    rememberAnchor,
    scrollRef,
  ]);

  // Bodies that grow while the worker fills them in, and window resizes.
  useEffect(update, [update, render]);

  // The outline asks for a heading that is not drawn: scroll to where its
  // block lies, draw it, then bring the heading itself to the top.
  useEffect(() => {
    if (idPrefix !== undefined || !revealRequest) return;
    const { line } = revealRequest;
    const scroller = scrollRef.current;
    const root = rootRef.current;
    if (!scroller || !root) return;
    const { group: target, top } = groupOfLine(
      groupsRef.current,
      heightsNow(),
      line,
    );
    atEnd.current = false;
    reveal.current = { line, group: target };
    scroller.scrollTop = offsetIn(scroller, root) + top;
    setDrawn({ from: Math.max(0, target - 1), to: target + 2 });
    // Only a new request moves the preview, not a new measuring function.
  }, [revealRequest]);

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
