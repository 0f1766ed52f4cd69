import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SidebarNote } from "../../lib/sidebarFilter";
import { NotesList } from "./NotesList";
import { FIRST_ENTRIES, MORE_ENTRIES } from "./useGrowingCount";

// An IntersectionObserver the test drives: `reach()` tells every observer
// that its element came into reach.
const observers = new Set<FakeObserver>();
class FakeObserver {
  targets: Element[] = [];
  constructor(private readonly callback: IntersectionObserverCallback) {
    observers.add(this);
  }
  observe(target: Element) {
    this.targets.push(target);
  }
  disconnect() {
    observers.delete(this);
  }
  reach() {
    this.callback(
      this.targets.map(
        (target) =>
          ({ target, isIntersecting: true }) as IntersectionObserverEntry,
      ),
      this as unknown as IntersectionObserver,
    );
  }
}
const reachEnd = () => act(() => [...observers].forEach((o) => o.reach()));

beforeEach(() => vi.stubGlobal("IntersectionObserver", FakeObserver));
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  observers.clear();
});

const notes: SidebarNote[] = Array.from({ length: 1000 }, (_, i) => ({
  id: `draft_${i}`,
  title: `记录 ${i}`,
  project: "梅山水库除险加固工程",
  phase: "",
  bidSection: "",
  discipline: "",
  category: "site_issue",
  tags: [],
  createdAt: 1_765_000_000_000 - i,
  dirty: false,
}));

const bodies = new Map([["draft_999", "最后一条"]]);

function list(query = "", stored: typeof bodies | null = bodies) {
  const props = {
    notes,
    currentDraftId: null,
    query,
    searchMode: "fulltext" as const,
    onLoadNote: () => {},
    onDeleteNote: () => {},
  };
  const view = render(<NotesList {...props} bodies={stored} />);
  const showBodies = (next: typeof bodies | null, nextQuery = query) =>
    view.rerender(<NotesList {...props} query={nextQuery} bodies={next} />);
  return { ...view, showBodies };
}
const titles = (root: HTMLElement) =>
  [...root.querySelectorAll(".kp-note-title")].map((e) => e.textContent);

// A thousand entries drawn in jsdom take seconds on a busy machine.
describe("a long draft list", { timeout: 30000 }, () => {
  it("draws the first entries, more as its end comes near, and all in the end", () => {
    const { container } = list();
    expect(titles(container)).toEqual(
      notes.slice(0, FIRST_ENTRIES).map((n) => n.title),
    );
    // The part not drawn yet keeps its place, so the scroll bar is right.
    expect(container.querySelector(".kp-notes-list-rest")).not.toBeNull();
    reachEnd();
    expect(titles(container)).toHaveLength(FIRST_ENTRIES + MORE_ENTRIES);
    for (let i = 0; i < 10; i++) reachEnd();
    expect(titles(container)).toEqual(notes.map((n) => n.title));
    expect(container.querySelector(".kp-notes-list-rest")).toBeNull();
  });

  it("draws a search's matches from the first, however far down they were", () => {
    const { container } = list("最后一条");
    expect(titles(container)).toEqual(["记录 999"]);
    expect(container.querySelector(".kp-notes-list-rest")).toBeNull();
  });

  it("keeps the entries shown while a full-text query waits for the bodies", () => {
    const { container, showBodies } = list("", null);
    const firstShown = titles(container);
    expect(firstShown).toHaveLength(FIRST_ENTRIES);
    showBodies(null, "最后一条");
    expect(titles(container)).toEqual(firstShown);
    expect(container.textContent).not.toContain("无匹配结果");
    showBodies(bodies, "最后一条");
    expect(titles(container)).toEqual(["记录 999"]);
  });

  it("draws every entry where the page cannot watch the scrolling", () => {
    vi.unstubAllGlobals();
    vi.stubGlobal("IntersectionObserver", undefined);
    const { container } = list();
    expect(titles(container)).toHaveLength(1000);
  });
});
