import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { HistoryField, type HistoryFieldProps } from "./HistoryField";

afterEach(cleanup);

function setup(props: Partial<HistoryFieldProps> = {}) {
  const handlers = { onChange: vi.fn(), onAdd: vi.fn(), onRemove: vi.fn() };
  const onSubmit = vi.fn((event: { preventDefault(): void }) =>
    event.preventDefault(),
  );
  render(
    <form onSubmit={onSubmit}>
      <HistoryField
        id="f"
        value="b"
        items={["a", "b", "a very long remembered value"]}
        {...handlers}
        {...props}
      />
      <button type="submit">提交</button>
    </form>,
  );
  const field = document.getElementById("f") as HTMLInputElement;
  return { ...handlers, onSubmit, field };
}

describe("HistoryField", () => {
  it("adds on Enter and on the button, never submitting the form", () => {
    const t = setup();
    fireEvent.keyDown(t.field, { key: "Enter" });
    fireEvent.click(screen.getByRole("button", { name: "添加" }));
    expect(t.onAdd.mock.calls).toEqual([["b"], ["b"]]);
    expect(t.onSubmit).not.toHaveBeenCalled();
  });

  it.each([
    ["isComposing", { isComposing: true }],
    ["keyCode 229", { keyCode: 229 }],
  ])(
    "leaves the Enter of an input method's composition alone (%s)",
    (_what, init) => {
      const t = setup();
      fireEvent.keyDown(t.field, { key: "Enter", ...init });
      expect(t.onAdd).not.toHaveBeenCalled();
      expect(t.onSubmit).not.toHaveBeenCalled();
    },
  );

  it("reports typing, picks an entry and forgets one", () => {
    const t = setup();
    fireEvent.change(t.field, { target: { value: "bc" } });
    expect(t.onChange).toHaveBeenLastCalledWith("bc");
    const long = screen.getByRole("button", {
      name: "a very long remembered value",
    });
    expect(long.getAttribute("title")).toBe("a very long remembered value");
    fireEvent.click(long);
    expect(t.onChange).toHaveBeenLastCalledWith("a very long remembered value");
    fireEvent.click(screen.getByRole("button", { name: "删除 a" }));
    expect(t.onRemove).toHaveBeenCalledWith("a");
  });

  it("highlights the entry equal to the value", () => {
    setup();
    const pressed = screen
      .getAllByRole("button", { pressed: true })
      .map((b) => b.textContent);
    expect(pressed).toEqual(["b"]);
  });

  it("shows the empty hint instead of an empty list, and no × without onRemove", () => {
    setup({ items: [] });
    expect(screen.getByText("暂无记录，输入后点击「添加」保存")).toBeTruthy();
    cleanup();
    setup({ onRemove: undefined });
    expect(screen.queryByRole("button", { name: /^删除/ })).toBeNull();
  });
});
