import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { AccountControls, type AccountControlsProps } from "./AccountControls";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function setup(props: Partial<AccountControlsProps> = {}) {
  const handlers = {
    onLoginClick: vi.fn(),
    onRelogin: vi.fn(),
    onSubmit: vi.fn(),
  };
  const view = render(
    <AccountControls
      isLoggedIn
      userName="wang"
      isSubmitting={false}
      {...handlers}
      {...props}
    />,
  );
  return { ...handlers, view };
}

const button = (name: string | RegExp) =>
  screen.getByRole("button", { name }) as HTMLButtonElement;

describe("AccountControls", () => {
  it("offers 登录 when signed out", () => {
    const t = setup({ isLoggedIn: false });
    fireEvent.click(button("登录"));
    expect(t.onLoginClick).toHaveBeenCalled();
    expect(screen.queryByTitle("用户菜单")).toBeNull();
  });

  it.each([
    ["wang", "wang"],
    ["", "已登录"],
  ])("shows the user %j as %s", (userName, shown) => {
    setup({ userName });
    expect(screen.getByTitle("用户菜单").textContent).toBe(shown);
  });

  it("opens the user menu, whose 重新登录 closes it and asks for a sign-in", () => {
    const t = setup();
    fireEvent.click(screen.getByTitle("用户菜单"));
    const item = screen.getByRole("menuitem", { name: "重新登录" });
    // Pressing the item does not take the focus from the menu button.
    expect(fireEvent.mouseDown(item)).toBe(false);
    fireEvent.click(item);
    expect(t.onRelogin).toHaveBeenCalled();
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes the menu 200 ms after its button loses the focus", () => {
    vi.useFakeTimers();
    setup();
    const menuButton = screen.getByTitle("用户菜单");
    fireEvent.click(menuButton);
    fireEvent.blur(menuButton);
    act(() => vi.advanceTimersByTime(199));
    expect(screen.getByRole("menu")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("submits in each mode and disables both buttons while submitting", () => {
    const t = setup();
    fireEvent.click(button("私人笔记"));
    fireEvent.click(button("发布"));
    expect(t.onSubmit.mock.calls).toEqual([["private"], ["publish"]]);
    expect(button("私人笔记").title).toBe("发布到私有项目");
    expect(button("发布").title).toBe("发布到公有项目");
    t.view.rerender(
      <AccountControls
        isLoggedIn
        userName="wang"
        isSubmitting
        onLoginClick={t.onLoginClick}
        onRelogin={t.onRelogin}
        onSubmit={t.onSubmit}
      />,
    );
    expect([button("私人笔记").disabled, button("发布").disabled]).toEqual([
      true,
      true,
    ]);
  });
});
