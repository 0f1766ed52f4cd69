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
  body: i === 999 ? "最后一条" : "",
  createdAt: 1_765_000_000_000 - i,
  dirty: false,
}));

function list(query = "") {
  return render(
    <NotesList
      notes={notes}
      currentDraftId={null}
      query={query}
      searchMode="fulltext"
      onLoadNote={() => {}}
      onDeleteNote={() => {}}
    />,
  );
}
const titles = (root: HTMLElement) =>
  [...root.querySelectorAll(".kp-note-title")].map((e) => e.textContent);

describe("a long draft list", () => {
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

  it("draws every entry where the page cannot watch the scrolling", () => {
    vi.unstubAllGlobals();
    vi.stubGlobal("IntersectionObserver", undefined);
    const { container } = list();
    expect(titles(container)).toHaveLength(1000);
  });
});
