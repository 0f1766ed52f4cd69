import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LIST_DEFAULTS } from "../../lib/classification";
import { Dropdown } from "./Dropdown";
import { ProjectBar, type ProjectBarProps } from "./ProjectBar";
import { TagEditor } from "./TagEditor";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function bar(props: Partial<ProjectBarProps> = {}) {
  const handlers = {
    onProjectChange: vi.fn(),
    onPhaseChange: vi.fn(),
    onBidSectionChange: vi.fn(),
    onDisciplineChange: vi.fn(),
    onCategoryChange: vi.fn(),
    onTagsChange: vi.fn(),
  };
  render(
    <ProjectBar
      project="梅山水库除险加固工程"
      projects={LIST_DEFAULTS.projects}
      phase="施工阶段"
      phases={LIST_DEFAULTS.phases}
      bidSection="标段1"
      bidSections={LIST_DEFAULTS.bidSections}
      discipline="水工"
      disciplines={LIST_DEFAULTS.disciplines}
      category="site_issue"
      tags={[]}
      fileMenu={<button type="button">文件</button>}
      settingsButton={<button type="button">设置</button>}
      {...handlers}
      {...props}
    />,
  );
  return handlers;
}

describe("ProjectBar", () => {
  it("shows labels, raw values and its slots", () => {
    bar({ category: "legacy_value" });
    expect(screen.getByRole("button", { name: "阶段" }).textContent).toBe(
      "施工阶段",
    );
    expect(screen.getByRole("button", { name: "分类" }).textContent).toBe(
      "legacy_value",
    );
    expect(screen.getByRole("button", { name: "文件" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "设置" })).toBeTruthy();
  });

  it("shows the category label and changes the category by value", () => {
    const { onCategoryChange } = bar();
    const button = screen.getByRole("button", { name: "分类" });
    expect(button.textContent).toBe("现场问题");
    fireEvent.click(button);
    fireEvent.click(screen.getByRole("option", { name: "规范解读" }));
    expect(onCategoryChange).toHaveBeenCalledWith("spec_interpretation");
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("highlights no row for a phase outside the list", () => {
    bar();
    fireEvent.click(screen.getByRole("button", { name: "阶段" }));
    const options = screen.getAllByRole("option");
    expect(options.map((o) => o.textContent)).toEqual(LIST_DEFAULTS.phases);
    expect(
      options.some((o) => o.getAttribute("aria-selected") === "true"),
    ).toBe(false);
  });
});

describe("Dropdown", () => {
  it.each([
    ["Escape", () => fireEvent.keyDown(document.body, { key: "Escape" })],
    ["a press outside", () => fireEvent.mouseDown(document.body)],
  ])("closes on %s without a change", (_, close) => {
    const onChange = vi.fn();
    render(
      <Dropdown label="x" value="b" options={["a", "b"]} onChange={onChange} />,
    );
    const button = screen.getByRole("button", { name: "x" });
    fireEvent.click(button);
    expect(
      screen.getByRole("option", { name: "b" }).getAttribute("aria-selected"),
    ).toBe("true");
    close();
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });
});

describe("TagEditor", () => {
  function tagEditor(tags: string[]) {
    const onTagsChange = vi.fn();
    render(<TagEditor tags={tags} onTagsChange={onTagsChange} />);
    return {
      onTagsChange,
      field: screen.getByPlaceholderText("+ 标签") as HTMLInputElement,
    };
  }
  const suggestions = () => {
    const list = screen.queryByRole("listbox", { name: "标签建议" });
    return list
      ? within(list)
          .getAllByRole("option")
          .map((o) => o.textContent)
      : [];
  };

  it.each<[string[], string, string[]]>([
    [[], "灌浆", ["灌浆", "固结灌浆", "接触灌浆", "帷幕灌浆"]],
    [["灌浆"], "灌浆", ["固结灌浆", "接触灌浆", "帷幕灌浆"]],
    [[], "溢", ["溢流堰", "溢洪道"]],
  ])("with tags %j, typing %s suggests %j", (tags, typed, expected) => {
    const { field } = tagEditor(tags);
    fireEvent.change(field, { target: { value: typed } });
    expect(suggestions()).toEqual(expected);
  });

  it.each<[string[], string, string[] | null]>([
    [["a"], "  新标签  ", ["a", "新标签"]],
    [["新标签"], "新标签", null],
    [[], "", null],
  ])(
    "Enter with tags %j on %j adds %j and clears the field",
    (tags, typed, expected) => {
      const { field, onTagsChange } = tagEditor(tags);
      fireEvent.change(field, { target: { value: typed } });
      fireEvent.keyDown(field, { key: "Enter" });
      if (expected) expect(onTagsChange).toHaveBeenCalledWith(expected);
      else expect(onTagsChange).not.toHaveBeenCalled();
      expect(field.value).toBe("");
    },
  );

  it("adds a pressed suggestion and removes a tag with its ×", () => {
    const { field, onTagsChange } = tagEditor(["地质"]);
    fireEvent.change(field, { target: { value: "帷幕" } });
    fireEvent.mouseDown(screen.getByRole("option", { name: "帷幕灌浆" }));
    expect(onTagsChange).toHaveBeenLastCalledWith(["地质", "帷幕灌浆"]);
    fireEvent.click(screen.getByRole("button", { name: "删除标签 地质" }));
    expect(onTagsChange).toHaveBeenLastCalledWith([]);
  });

  it("closes the suggestions 200 ms after the field loses focus", () => {
    vi.useFakeTimers();
    const { field } = tagEditor([]);
    fireEvent.change(field, { target: { value: "灌" } });
    fireEvent.blur(field);
    expect(suggestions().length).toBeGreaterThan(0);
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(suggestions()).toEqual([]);
  });
});
