// The right end of the metadata bar: the sign-in state (a user menu with
// "重新登录" once signed in, else a "登录" button) and the two publishing
// buttons.

import { useEffect, useRef, useState } from "react";
import { faChevronDown } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import type { PublishMode } from "../../lib/server/types";
import "./account.css";

/** The user menu closes this long after its button lost the focus. */
export const MENU_CLOSE_DELAY_MS = 200;

/**
 * Props of `AccountControls`:
 * - `isLoggedIn`, `userName`: the sign-in state.
 * - `onLoginClick()`: the "登录" button; `onRelogin()`: the menu's "重新登录".
 * - `onSubmit(mode)`: "私人笔记" ("private") and "发布" ("publish").
 * - `isSubmitting`: a publish is running; both buttons are disabled.
 */
export interface AccountControlsProps {
  isLoggedIn: boolean;
  userName: string;
  onLoginClick(): void;
  onRelogin(): void;
  onSubmit(mode: PublishMode): void;
  isSubmitting: boolean;
}

export function AccountControls(props: AccountControlsProps) {
  return (
    <div className="kp-account">
      {props.isLoggedIn ? (
        <UserMenu userName={props.userName} onRelogin={props.onRelogin} />
      ) : (
        <button
          type="button"
          className="kp-account-button"
          onClick={props.onLoginClick}
        >
          登录
        </button>
      )}
      <button
        type="button"
        className="kp-account-button"
        title="发布到私有项目"
        disabled={props.isSubmitting}
        onClick={() => props.onSubmit("private")}
      >
        私人笔记
      </button>
      <button
        type="button"
        className="kp-account-button kp-account-primary"
        title="发布到公有项目"
        disabled={props.isSubmitting}
        onClick={() => props.onSubmit("publish")}
      >
        发布
      </button>
    </div>
  );
}

function UserMenu({
  userName,
  onRelogin,
}: {
  userName: string;
  onRelogin(): void;
}) {
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const cancelClose = () => {
    if (closeTimer.current !== null) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  useEffect(() => cancelClose, []);

  return (
    <div className="kp-user">
      <button
        type="button"
        className="kp-account-button kp-user-button"
        title="用户菜单"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => {
          cancelClose();
          setOpen((v) => !v);
        }}
        onBlur={() => {
          cancelClose();
          closeTimer.current = setTimeout(() => {
            closeTimer.current = null;
            setOpen(false);
          }, MENU_CLOSE_DELAY_MS);
        }}
      >
        <span className="kp-user-dot" aria-hidden="true" />
        <span className="kp-user-name">{userName || "已登录"}</span>
        <FaIcon icon={faChevronDown} className="kp-user-chevron" />
      </button>
      {open && (
        <div className="kp-user-menu" role="menu">
          <button
            type="button"
            role="menuitem"
            className="kp-user-menu-item"
            // Pressing the item keeps the focus on the menu button.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => {
              cancelClose();
              setOpen(false);
              onRelogin();
            }}
          >
            重新登录
          </button>
        </div>
      )}
    </div>
  );
}
