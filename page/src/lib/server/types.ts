// Records shared by the server client, publishing and the dialogs.

import type { Draft } from "../db";

/** "publish" submits a note for review in a public project; "private" keeps it in a private one. */
export type PublishMode = Draft["type"];

/** A target project of the server as the page holds it. */
export interface BookInfo {
  /** The identity the server knows the project by; sent back as `book_identify`. */
  identify: string;
  /** Display name; may be empty (the identity is shown then). */
  name: string;
  /** The server's `privately_owned` as sent: 1 marks a private project. */
  privatelyOwned: unknown;
}

/** The three answers of the session check. */
export type SessionState = "valid" | "expired" | "unreachable";

/** What publishing answers instead of failing. */
export interface PublishResult {
  success: boolean;
  message: string;
  /** The sign-in is missing or expired: the shell opens the sign-in dialog. */
  expired?: boolean;
  /** The server's id of the new note, on success. */
  docId?: unknown;
}

/** The server's failure kind for a missing, invalid or expired token. */
export class SessionExpiredError extends Error {
  constructor() {
    super("Session expired");
    this.name = "SessionExpiredError";
  }
}
