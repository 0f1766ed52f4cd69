import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import { LoginDialog } from "./LoginDialog";

afterEach(cleanup);

function setup(answer: () => Promise<boolean> = async () => true) {
  const login = vi.fn((_username: string, _password: string) => answer());
  const onSuccess = vi.fn();
  const onClose = vi.fn();
  render(<LoginDialog login={login} onSuccess={onSuccess} onClose={onClose} />);
  const account = screen.getByLabelText("账号") as HTMLInputElement;
  const password = screen.getByLabelText("密码") as HTMLInputElement;
  const type = (a: string, p: string) => {
    fireEvent.change(account, { target: { value: a } });
    fireEvent.change(password, { target: { value: p } });
  };
  const button = () =>
    screen.getByRole("button", { name: /^登录/ }) as HTMLButtonElement;
  return { login, onSuccess, onClose, account, password, type, button };
}

describe("LoginDialog", () => {
  it("opens with the focus in the account field", () => {
    const t = setup();
    expect(document.activeElement).toBe(t.account);
    expect(screen.getByRole("dialog", { name: "登录" })).toBeTruthy();
  });

  it.each([
    ["both empty", "", ""],
    ["an account of spaces", "   ", "pw"],
    ["no password", "wang", ""],
  ])("asks for both fields with %s and sends nothing", (_what, a, p) => {
    const t = setup();
    t.type(a, p);
    fireEvent.click(t.button());
    expect(screen.getByRole("alert").textContent).toBe("请输入账号和密码");
    expect(t.login).not.toHaveBeenCalled();
  });

  it("sends the trimmed account and the password as typed", async () => {
    const t = setup();
    t.type("  wang  ", "   ");
    await act(async () => fireEvent.click(t.button()));
    expect(t.login).toHaveBeenCalledWith("wang", "   ");
    expect(t.onSuccess).toHaveBeenCalled();
    expect(t.onClose).not.toHaveBeenCalled();
  });

  it("is busy while signing in and reports a failure, keeping the fields", async () => {
    let finish!: (ok: boolean) => void;
    const t = setup(() => new Promise((resolve) => (finish = resolve)));
    t.type("wang", "bad");
    fireEvent.click(t.button());
    expect(t.button().textContent).toBe("登录中...");
    expect(t.button().disabled).toBe(true);
    fireEvent.keyDown(t.password, { key: "Enter" });
    expect(t.login).toHaveBeenCalledTimes(1);
    await act(async () => finish(false));
    expect(t.button().textContent).toBe("登录");
    expect(screen.getByRole("alert").textContent).toBe(
      "登录失败，请检查账号密码或确认 Corvina 服务已启动",
    );
    expect([t.account.value, t.password.value]).toEqual(["wang", "bad"]);
    expect(t.onSuccess).not.toHaveBeenCalled();
  });

  it("signs in on Enter in either field, but not on the Enter that ends a composition", async () => {
    const t = setup();
    t.type("王工", "pw");
    fireEvent.keyDown(t.account, { key: "Enter", isComposing: true });
    fireEvent.keyDown(t.account, { key: "Enter", keyCode: 229 });
    expect(t.login).not.toHaveBeenCalled();
    await act(async () => {
      fireEvent.keyDown(t.account, { key: "Enter" });
    });
    await act(async () => {
      fireEvent.keyDown(t.password, { key: "Enter" });
    });
    expect(t.login.mock.calls).toEqual([
      ["王工", "pw"],
      ["王工", "pw"],
    ]);
  });

  it("closes by × and by the backdrop, not by a press inside", () => {
    const t = setup();
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(t.onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "关闭" }));
    fireEvent.mouseDown(screen.getByRole("dialog").parentElement!);
    expect(t.onClose).toHaveBeenCalledTimes(2);
  });
});
