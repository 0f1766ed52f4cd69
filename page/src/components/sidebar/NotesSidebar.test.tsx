import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { SearchMode, SidebarNote } from "../../lib/sidebarFilter";
import { NotesSidebar, type NotesSidebarProps } from "./NotesSidebar";

afterEach(cleanup);

function note(id: string, fields: Partial<SidebarNote> = {}): SidebarNote {
  return {
    id,
    title: id,
    project: "梅山水库除险加固工程",
    phase: "",
    bidSection: "",
    discipline: "",
    category: "site_issue",
    tags: [],
    createdAt: new Date(2024, 2, 15, 14, 5).getTime(),
    dirty: false,
    ...fields,
  };
}

function setup(props: Partial<NotesSidebarProps<SidebarNote>> = {}) {
  const handlers = {
    onLoadNote: vi.fn(),
    onNew: vi.fn(),
    onDeleteNote: vi.fn(),
    onQueryChange: vi.fn(),
    onSearchModeChange: vi.fn(),
  };
  const editor = { scrollToLine: vi.fn() };
  const view = render(
    <NotesSidebar
      body=""
      notes={[]}
      bodies={null}
      currentDraftId={null}
      query=""
      searchMode={"filter" as SearchMode}
      editorRef={{ current: editor }}
      {...handlers}
      {...props}
    />,
  );
  return { ...handlers, editor, view };
}

describe("NotesSidebar notes tab", () => {
  it("shows the two-line hint without notes", () => {
    setup();
    expect(screen.getByText("还没有保存的笔记")).toBeTruthy();
    expect(screen.getByText("点击「新建笔记」开始记录")).toBeTruthy();
  });

  it("shows no-match when the query matches nothing", () => {
    setup({ notes: [note("a")], query: "zzz" });
    expect(screen.getByText("无匹配结果")).toBeTruthy();
  });

  it("lists matching notes with status, project and time, and opens or deletes them", () => {
    const notes = [
      note("local", { title: "梅山水库" }),
      note("modified", { title: "", publishedAt: 1, dirty: true }),
      note("synced", { title: "其他", publishedAt: 1 }),
    ];
    const { onLoadNote, onDeleteNote } = setup({
      notes,
      currentDraftId: "synced",
    });
    const entries = screen.getAllByRole("listitem");
    expect(
      entries.map((e) => e.querySelector(".kp-note-title")!.textContent),
    ).toEqual(["梅山水库", "未命名笔记", "其他"]);
    expect(
      entries.map((e) =>
        e.querySelector(".kp-note-status")!.getAttribute("title"),
      ),
    ).toEqual(["本地草稿，未发布", "已发布，有未同步的修改", "已同步"]);
    expect(entries[0].textContent).toContain(
      "梅山水库除险加固工程 · 03/15 14:05",
    );
    expect(entries[2].className).toContain("is-current");

    fireEvent.click(
      within(entries[1]).getByRole("button", { name: /未命名笔记/ }),
    );
    expect(onLoadNote).toHaveBeenCalledWith(notes[1]);
    fireEvent.click(
      within(entries[0]).getByRole("button", { name: "删除笔记" }),
    );
    expect(onDeleteNote).toHaveBeenCalledWith(notes[0]);
    expect(onLoadNote).toHaveBeenCalledTimes(1);
  });

  it("filters by the query in the given mode", () => {
    const notes = [
      note("t", { title: "梅山水库" }),
      note("b", { title: "观测", project: "x" }),
    ];
    const bodies = new Map([["b", "水库"]]);
    const { view } = setup({ notes, query: " 水库 " });
    expect(screen.getAllByRole("listitem")).toHaveLength(1);
    view.rerender(
      <NotesSidebar
        body=""
        notes={notes}
        bodies={bodies}
        currentDraftId={null}
        query=" 水库 "
        searchMode="fulltext"
        editorRef={{ current: null }}
        onLoadNote={() => {}}
        onNew={() => {}}
        onDeleteNote={() => {}}
        onQueryChange={() => {}}
        onSearchModeChange={() => {}}
      />,
    );
    expect(screen.getAllByRole("listitem")).toHaveLength(2);
    expect(screen.getByPlaceholderText("全文检索笔记...")).toBeTruthy();
  });

  it("reports new note, mode and query changes", () => {
    const { onNew, onSearchModeChange, onQueryChange } = setup();
    fireEvent.click(screen.getByRole("button", { name: "+ 新建笔记" }));
    fireEvent.click(screen.getByRole("button", { name: "全文检索" }));
    fireEvent.change(screen.getByPlaceholderText("筛选笔记..."), {
      target: { value: "abc" },
    });
    expect(onNew).toHaveBeenCalled();
    expect(onSearchModeChange).toHaveBeenCalledWith("fulltext");
    expect(onQueryChange).toHaveBeenCalledWith("abc");
  });
});

describe("NotesSidebar outline tab", () => {
  const openOutline = () =>
    fireEvent.click(screen.getByRole("tab", { name: "目录" }));
  const shown = () =>
    Array.from(document.querySelectorAll(".kp-outline-text")).map(
      (e) => e.textContent,
    );

  it("shows the hint when the body has no headings", () => {
    setup({ body: "text\n```\n# not\n```" });
    openOutline();
    expect(screen.getByText("使用 # 标题")).toBeTruthy();
    expect(screen.getByText("生成目录")).toBeTruthy();
  });

  it("collapses and expands entries", () => {
    setup({ body: "# A\n## B\n### C\n## D" });
    openOutline();
    expect(shown()).toEqual(["A", "B", "C", "D"]);
    const chevron = (text: string) =>
      screen
        .getByTitle(text)
        .querySelector("button.kp-outline-chevron") as HTMLElement;
    fireEvent.click(chevron("B"));
    expect(shown()).toEqual(["A", "B", "D"]);
    fireEvent.click(chevron("A"));
    expect(shown()).toEqual(["A"]);
    fireEvent.click(chevron("A"));
    expect(shown()).toEqual(["A", "B", "D"]);
    fireEvent.click(screen.getByTitle("全部展开"));
    expect(shown()).toEqual(["A", "B", "C", "D"]);
    fireEvent.click(screen.getByTitle("全部折叠为一级"));
    expect(shown()).toEqual(["A"]);
  });

  it("moves the editor and scrolls the preview heading when an entry is clicked", () => {
    const heading = document.createElement("h2");
    heading.id = "md-h-3";
    heading.scrollIntoView = vi.fn();
    document.body.appendChild(heading);
    const { editor } = setup({ body: "# A\n\n## B" });
    openOutline();
    fireEvent.click(screen.getByText("B"));
    expect(editor.scrollToLine).toHaveBeenCalledWith(3);
    expect(heading.scrollIntoView).toHaveBeenCalledWith({
      behavior: "smooth",
      block: "start",
    });
    fireEvent.click(screen.getByText("A"));
    expect(editor.scrollToLine).toHaveBeenLastCalledWith(1);
    heading.remove();
  });
});
