import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { PresentationSlotProps } from "../../shell/types";
import { splitSlides } from "../../lib/slides";
import PresentationView from "./PresentationView";

beforeAll(() => {
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
});
afterEach(cleanup);

function view(overrides: Partial<PresentationSlotProps> & { body: string }) {
  const props: PresentationSlotProps = {
    slides: splitSlides(overrides.body),
    darkMode: false,
    highlight: "",
    currentDraftId: "draft_1",
    zoom: 1,
    zoomIn: vi.fn(),
    zoomOut: vi.fn(),
    resetZoom: vi.fn(),
    slideMode: true,
    setSlideMode: vi.fn(),
    activeSlide: 0,
    goToSlide: vi.fn(),
    setActiveSlide: vi.fn(),
    ...overrides,
  };
  return { props, ...render(<PresentationView {...props} />) };
}

describe("presentation mode panels", () => {
  it("shows neither pager nor slide list for a note that is one slide", () => {
    view({ body: "just text\n\n### a deep heading" });
    expect(screen.queryByLabelText("上一页")).toBeNull();
    expect(screen.queryByRole("navigation", { name: "幻灯片" })).toBeNull();
  });

  it("lists the slides, marks the active one and pages to a clicked one", () => {
    const { props } = view({
      body: "intro\n\n# Plan\n\n## Risks\nx",
      activeSlide: 1,
    });
    expect(screen.getByText("2 / 3")).toBeTruthy();
    const list = screen.getByRole("navigation", { name: "幻灯片" });
    expect(within(list).getByText("Plan").getAttribute("aria-current")).toBe(
      "true",
    );
    within(list).getByText("Risks").click();
    expect(props.goToSlide).toHaveBeenCalledWith(2);
  });

  it("keeps a sized box for every slide and draws only those near the view and the target", () => {
    view({ body: "# 1\n# 2\n# 3\n# 4\n# 5\n# 6\n# 7", activeSlide: 5 });
    const drawn = [...document.querySelectorAll(".kp-fs-slide")].map((s) =>
      s.querySelector(".markdown-body") ? "drawn" : "box",
    );
    expect(drawn).toEqual([
      "drawn",
      "drawn",
      "box",
      "box",
      "drawn",
      "drawn",
      "drawn",
    ]);
  });
});

describe("zoom bar", () => {
  it.each([
    { zoom: 0.75, text: "75%", smaller: true, larger: false },
    { zoom: 1.45, text: "145%", smaller: false, larger: false },
    { zoom: 2, text: "200%", smaller: false, larger: true },
  ])("at $text", ({ zoom, text, smaller, larger }) => {
    view({ body: "# A\n## B", zoom });
    expect(screen.getByTitle("重置为 100%").textContent).toBe(text);
    expect(
      (screen.getByLabelText("缩小预览") as HTMLButtonElement).disabled,
    ).toBe(smaller);
    expect(
      (screen.getByLabelText("放大预览") as HTMLButtonElement).disabled,
    ).toBe(larger);
  });

  it.each([
    { slideMode: false, label: "演示", title: "切换到演示模式（PPT 翻页）" },
    { slideMode: true, label: "滚动", title: "切换到滚动模式" },
  ])("mode button reads $label", ({ slideMode, label, title }) => {
    const { props } = view({ body: "# A", slideMode });
    const button = screen.getByTitle(title);
    expect(button.textContent).toBe(label);
    button.click();
    expect(props.setSlideMode).toHaveBeenCalledWith(!slideMode);
  });
});
