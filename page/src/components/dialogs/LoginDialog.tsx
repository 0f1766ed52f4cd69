// Sign-in to the knowledge base: account and password, sent to the server
// client's login. The dialog never closes itself: on success the shell closes
// it and shows the user as signed in.

import { useId, useRef, useState, type KeyboardEvent } from "react";
import { DialogBox } from "./DialogBox";
import { isPlainEnter } from "./keys";
import "./dialogBox.css";

export const LOGIN_FIELDS_REQUIRED = "请输入账号和密码";
export const LOGIN_FAILED = "登录失败，请检查账号密码或确认 Corvina 服务已启动";

/**
 * Props of `LoginDialog`:
 * - `login(username, password)`: the server client's sign-in; true when signed in.
 * - `onSuccess()`: the sign-in succeeded.
 * - `onClose()`: "×" or the backdrop.
 */
export interface LoginDialogProps {
  login(username: string, password: string): Promise<boolean>;
  onSuccess(): void;
  onClose(): void;
}

export function LoginDialog({ login, onSuccess, onClose }: LoginDialogProps) {
  const [account, setAccount] = useState("");
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const busyRef = useRef(false);
  const accountId = useId();
  const passwordId = useId();

  const submit = async () => {
    if (busyRef.current) return;
    const username = account.trim();
    if (username === "" || password === "") {
      setError(LOGIN_FIELDS_REQUIRED);
      return;
    }
    busyRef.current = true;
    setBusy(true);
    setError("");
    const ok = await login(username, password);
    busyRef.current = false;
    setBusy(false);
    if (ok) onSuccess();
    else setError(LOGIN_FAILED);
  };

  // Enter in a field signs in, except the Enter that ends an input method's
  // composition. The form itself never submits: that default would not know
  // about the composition.
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isPlainEnter(event)) return;
    event.preventDefault();
    void submit();
  };

  return (
    <DialogBox label="登录" onClose={onClose} className="kp-login">
      <div className="kp-login-logo" aria-hidden="true">
        渠
      </div>
      <h2>渠岚录</h2>
      <p className="kp-login-tagline">登录 Corvina 账号同步知识库</p>
      <form onSubmit={(event) => event.preventDefault()}>
        <div>
          <label className="kp-field-label" htmlFor={accountId}>
            账号
          </label>
          <input
            id={accountId}
            className="kp-text-input"
            type="text"
            autoComplete="username"
            placeholder="请输入账号"
            autoFocus
            value={account}
            onChange={(event) => setAccount(event.target.value)}
            onKeyDown={onKeyDown}
          />
        </div>
        <div>
          <label className="kp-field-label" htmlFor={passwordId}>
            密码
          </label>
          <input
            id={passwordId}
            className="kp-text-input"
            type="password"
            autoComplete="current-password"
            placeholder="请输入密码"
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            onKeyDown={onKeyDown}
          />
        </div>
        {error !== "" && (
          <p className="kp-login-error" role="alert">
            {error}
          </p>
        )}
        <button
          type="button"
          className="kp-primary-button"
          disabled={busy}
          onClick={() => void submit()}
        >
          {busy ? "登录中..." : "登录"}
        </button>
      </form>
    </DialogBox>
  );
}
