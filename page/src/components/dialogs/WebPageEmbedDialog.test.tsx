import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { WebPageEmbedDialog } from "./WebPageEmbedDialog";

afterEach(cleanup);

function setup() {
  const onInsert = vi.fn();
  const onClose = vi.fn();
  const dialog = (open: boolean) => (
    <WebPageEmbedDialog open={open} onClose={onClose} onInsert={onInsert} />
  );
  const view = render(dialog(true));
  const field = (label: string) =>
    screen.getByLabelText(label) as HTMLInputElement;
  const insertButton = () =>
    screen.getByRole("button", { name: "插入" }) as HTMLButtonElement;
  return {
    onInsert,
    onClose,
    field,
    insertButton,
    reopen: () => (view.rerender(dialog(false)), view.rerender(dialog(true))),
  };
}

describe("WebPageEmbedDialog", () => {
  it("focuses the address and inserts it with default sizes when both are cleared", () => {
    const t = setup();
    expect(document.activeElement).toBe(t.field("网页地址（URL）"));
    expect(t.insertButton().disabled).toBe(true);
    fireEvent.change(t.field("网页地址（URL）"), {
      target: { value: " https://gis.test/map " },
    });
    fireEvent.change(t.field("宽度"), { target: { value: "" } });
    fireEvent.change(t.field("高度"), { target: { value: " " } });
    fireEvent.click(t.insertButton());
    expect(t.onInsert).toHaveBeenCalledWith(
      '\n<iframe src="https://gis.test/map" width="100%" height="480"></iframe>\n',
    );
    expect(t.onClose).toHaveBeenCalled();
    t.reopen();
    expect([
      t.field("网页地址（URL）").value,
      t.field("宽度").value,
      t.field("高度").value,
    ]).toEqual(["", "100%", "480"]);
  });

  it("inserts on Enter in the address field, not while it is blank", () => {
    const t = setup();
    fireEvent.keyDown(t.field("网页地址（URL）"), { key: "Enter" });
    expect(t.onInsert).not.toHaveBeenCalled();
    fireEvent.change(t.field("网页地址（URL）"), {
      target: { value: "https://a.test" },
    });
    fireEvent.change(t.field("宽度"), { target: { value: "600" } });
    fireEvent.keyDown(t.field("网页地址（URL）"), { key: "Enter" });
    expect(t.onInsert).toHaveBeenCalledWith(
      '\n<iframe src="https://a.test" width="600" height="480"></iframe>\n',
    );
  });

  it.each([
    ["composing", { isComposing: true }],
    ["committing with key code 229", { keyCode: 229 }],
  ])(
    "does not insert on an Enter that an input method is %s with",
    (_label, init) => {
      const t = setup();
      fireEvent.change(t.field("网页地址（URL）"), {
        target: { value: "https://a.test/地图" },
      });
      fireEvent.keyDown(t.field("网页地址（URL）"), { key: "Enter", ...init });
      expect(t.onInsert).not.toHaveBeenCalled();
      expect(t.onClose).not.toHaveBeenCalled();
    },
  );

  it("keeps what was typed when cancelled", () => {
    const t = setup();
    fireEvent.change(t.field("网页地址（URL）"), {
      target: { value: "https://kept.test" },
    });
    fireEvent.click(screen.getByRole("button", { name: "取消" }));
    expect(t.onClose).toHaveBeenCalled();
    t.reopen();
    expect(t.field("网页地址（URL）").value).toBe("https://kept.test");
  });
});
