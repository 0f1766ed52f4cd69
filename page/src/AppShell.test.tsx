import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { EditorView } from "@codemirror/view";
import {
  AppShell,
  type PresentationSlotProps,
  type SidebarSlotProps,
  type ToolbarSlotProps,
} from "./AppShell";
import { KestrelpadDB, type StoredDraft } from "./lib/db";
import { createDraftStore, type DraftStore } from "./lib/drafts";
import { dispatchHostEvent, installHostClient } from "./lib/host";
import { installJsdomLayoutStubs } from "./components/editor/jsdomLayout";

installJsdomLayoutStubs();
installHostClient();

let store: DraftStore;
let sidebar: SidebarSlotProps;
let toolbar: ToolbarSlotProps;
const fetchMock = vi.fn<typeof fetch>();

function Sidebar(props: SidebarSlotProps) {
  sidebar = props;
  return (
    <div data-testid="sidebar">{props.notes.map((d) => d.title).join(",")}</div>
  );
}
let overlay: PresentationSlotProps | null = null;
function Presentation(props: PresentationSlotProps) {
  overlay = props;
  return null;
}
function Toolbar(props: ToolbarSlotProps) {
  toolbar = props;
  return null;
}

const draft = (id: string, title: string, body = title): StoredDraft => ({
  id,
  title,
  project: "p",
  phase: "施工阶段",
  bidSection: "标段1",
  discipline: "水工",
  category: "site_issue",
  tags: [],
  body,
  type: "private",
  createdAt: Number(id.slice(6)),
  dirty: false,
});

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  store = createDraftStore(
    new KestrelpadDB("kestrelpad", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    }),
    { removeLinkedMedia: async () => {} },
  );
  window.__KESTRELPAD__ = { token: "t", mediaBase: "" };
  fetchMock.mockImplementation(async () => new Response("null"));
  vi.stubGlobal("fetch", fetchMock);
  // jsdom has no matchMedia; the toasts ask it about reduced motion.
  vi.stubGlobal("matchMedia", (query: string) => ({
    matches: false,
    media: query,
    addEventListener() {},
    removeEventListener() {},
  }));
});

afterEach(() => {
  cleanup();
  delete window.__KESTRELPAD__;
  vi.unstubAllGlobals();
  fetchMock.mockReset();
});

const shellCalls = () =>
  fetchMock.mock.calls
    .map(([url, init]) => [String(url), String(init?.body)])
    .filter(([url]) => url.includes("/shell/"));

function editorView(): EditorView {
  return EditorView.findFromDOM(
    document.querySelector(".cm-editor") as HTMLElement,
  )!;
}

function typeInEditor(text: string) {
  const view = editorView();
  act(() => {
    view.dispatch({
      changes: { from: view.state.doc.length, insert: text },
      userEvent: "input.type",
    });
  });
}

async function renderShell() {
  render(
    <AppShell store={store} slots={{ sidebar: Sidebar, toolbar: Toolbar }} />,
  );
  await waitFor(() => expect(window.kestrelpad?.ready).toBe(true));
}

describe("AppShell", () => {
  it("restores display settings, asks for the window theme and loads the list at start", async () => {
    localStorage.setItem("kestrelpad_dark", "true");
    localStorage.setItem("kestrelpad_font_scale", "1.3");
    await store.saveDraft(draft("draft_1", "旧笔记"));
    await renderShell();
    expect(document.documentElement.classList.contains("dark")).toBe(true);
    expect(
      document.documentElement.style.getPropertyValue("--font-scale"),
    ).toBe("1.3");
    await waitFor(() =>
      expect(screen.getByTestId("sidebar").textContent).toBe("旧笔记"),
    );
    expect(shellCalls()).toContainEqual([
      "kestrelpad://localhost/shell/theme",
      '{"theme":"dark"}',
    ]);
    expect(shellCalls()).toContainEqual([
      "kestrelpad://localhost/shell/ready",
      "{}",
    ]);

    act(() => toolbar.onToggleDark());
    act(() => toolbar.onFontIncrease());
    expect(localStorage.getItem("kestrelpad_dark")).toBe("false");
    expect(localStorage.getItem("kestrelpad_font_scale")).toBe("1.4");
  });

  it("saves on Ctrl+S with the message 已保存", async () => {
    await renderShell();
    typeInEditor("# Ctrl+S 保存");
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    expect(await screen.findByText("已保存")).toBeTruthy();
    expect(await store.listDrafts()).toMatchObject([
      { title: "Ctrl+S 保存", dirty: true },
    ]);
  });

  it("asks before deleting; the backdrop cancels, 删除 deletes the open note", async () => {
    await store.saveDraft(draft("draft_1", "  "));
    await store.saveDraft(draft("draft_2", "第二篇"));
    await renderShell();
    await waitFor(() => expect(sidebar.notes).toHaveLength(2));
    const open = sidebar.notes.find((d) => d.id === "draft_1")!;
    act(() => sidebar.onLoadNote(open));
    await waitFor(() => expect(sidebar.currentDraftId).toBe("draft_1"));
    expect(editorView().state.doc.toString()).toBe("  ");

    act(() => sidebar.onDeleteNote(open));
    expect(
      screen.getByRole("dialog", { name: "删除笔记" }).textContent,
    ).toContain(
      "确定要删除「未命名笔记」吗？此操作不可撤销，其引用的本地图片与附件也会一并删除。",
    );
    fireEvent.mouseDown(document.querySelector(".modal-backdrop")!);
    expect(screen.queryByRole("dialog")).toBeNull();

    act(() => sidebar.onDeleteNote(open));
    fireEvent.click(screen.getByRole("button", { name: "删除" }));
    expect(await screen.findByText("已删除笔记")).toBeTruthy();
    expect(sidebar.notes.map((d) => d.id)).toEqual(["draft_2"]);
    expect(sidebar.currentDraftId).toBeNull();
    expect(editorView().state.doc.toString()).toBe("");
  });

  it("focuses the editor for a quick note", async () => {
    await renderShell();
    expect(editorView().hasFocus).toBe(false);
    act(() => dispatchHostEvent("trigger-quick-note", null));
    expect(editorView().hasFocus).toBe(true);
  });

  it("stores the dirty note before telling the host it may close", async () => {
    await renderShell();
    typeInEditor("closing soon");
    act(() => dispatchHostEvent("close-requested", null));
    await waitFor(() =>
      expect(shellCalls().map(([url]) => url)).toContain(
        "kestrelpad://localhost/shell/close-ready",
      ),
    );
    expect(await store.listDrafts()).toMatchObject([
      { body: "closing soon", dirty: true },
    ]);
  });

  it("enters and leaves full screen through the host; pages slides with the keys", async () => {
    overlay = null;
    render(
      <AppShell
        store={store}
        slots={{ toolbar: Toolbar, presentation: Presentation }}
        splitSlides={() => ["s1", "s2", "s3"]}
      />,
    );
    act(() => toolbar.onToggleFullscreen());
    expect(overlay).not.toBeNull();
    act(() => overlay!.setSlideMode(true));
    for (const key of [
      "ArrowRight",
      " ",
      "PageDown",
      "PageDown",
      "ArrowLeft",
    ]) {
      fireEvent.keyDown(window, { key });
    }
    expect(overlay!.activeSlide).toBe(1);
    act(() => overlay!.zoomIn());
    fireEvent.keyDown(window, { key: "Escape" });
    expect(toolbar.isFullscreen).toBe(false);
    act(() => toolbar.onToggleFullscreen());
    expect(overlay!.slideMode).toBe(false);
    expect(overlay!.zoom).toBe(1.15);
    await waitFor(() =>
      expect(
        shellCalls().filter(([url]) => url.endsWith("/fullscreen")),
      ).toEqual([
        ["kestrelpad://localhost/shell/fullscreen", '{"on":true}'],
        ["kestrelpad://localhost/shell/fullscreen", '{"on":false}'],
        ["kestrelpad://localhost/shell/fullscreen", '{"on":true}'],
      ]),
    );
  });
});
