// Client of the sync middleware: sign-in, session check, target projects,
// uploads and the note request. Every answer is the JSON envelope
// {code, message, data}; code 401 inside a success status means the token is
// missing, invalid or expired.
//
// No request waits forever: sign-in, session check and project list give up
// after a fixed time and count as a network failure; an upload gives up when
// no byte has moved for a while (so a large video on a slow line still goes
// through); the note request has a limit of its own.

import type { StagedUpload } from "../media/store";
import { getApiBase } from "./apiBase";
import { readLastTarget } from "./history";
import { SessionExpiredError, type BookInfo, type SessionState } from "./types";
import { storeUser } from "./user";

export const REQUEST_LIMIT_MS = 15_000;
export const UPLOAD_IDLE_LIMIT_MS = 30_000;
export const NOTE_LIMIT_MS = 60_000;

/** The note as POST /notes takes it. */
export interface NoteRequest {
  project: string;
  category: string;
  tags: string[];
  body: string;
  type: string;
  book_identify: string;
}

/** An answer of the middleware: its HTTP status and its body read as JSON. */
export interface ServerAnswer {
  ok: boolean;
  status: number;
  /** The parsed JSON, or null when the answer is not JSON. */
  json: unknown;
}

/** Bytes of the current upload sent so far, and its whole size. */
export type UploadProgress = (sent: number, total: number) => void;

/**
 * What an upload sends: file contents the page holds, or a staged file that
 * the host sends straight from the disk (the webview would hold a large video
 * in memory twice over and send it a few megabytes a second).
 */
export type UploadSource = (Blob & { name?: string }) | StagedUpload;

const isStaged = (source: UploadSource): source is StagedUpload =>
  "stagedPath" in source;

/** The host's answer to upload_media_file: the server's status and body as they came. */
interface HostUploadAnswer {
  status: number;
  body: string;
}

export interface ServerClientDeps {
  storage: Pick<Storage, "getItem" | "setItem">;
  getToken(): string | null;
  setToken(token: string): Promise<void>;
  fetch: typeof fetch;
  createXhr(): XMLHttpRequest;
  /** Runs a host command (upload_media_file for staged files); rejects with the host's error text. */
  invoke<T>(name: string, args?: object): Promise<T>;
  limits?: Partial<{
    requestMs: number;
    uploadIdleMs: number;
    noteMs: number;
  }>;
}

export type ServerClient = ReturnType<typeof createServerClient>;

type Json = Record<string, unknown>;

export const isObject = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export class RequestTimeoutError extends Error {
  constructor(what: string) {
    super(`${what} timed out`);
    this.name = "RequestTimeoutError";
  }
}

export function createServerClient(deps: ServerClientDeps) {
  const limits = {
    requestMs: REQUEST_LIMIT_MS,
    uploadIdleMs: UPLOAD_IDLE_LIMIT_MS,
    noteMs: NOTE_LIMIT_MS,
    ...deps.limits,
  };
  const url = (path: string) => getApiBase(deps.storage) + path;
  const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

  /**
   * One request whose answer (headers and body) must arrive within `limitMs`;
   * otherwise it is aborted and fails with a time-out.
   */
  async function request(
    path: string,
    init: RequestInit,
    limitMs: number,
  ): Promise<ServerAnswer> {
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, limitMs);
    try {
      const response = await deps.fetch(url(path), {
        ...init,
        signal: controller.signal,
      });
      const text = await response.text();
      return {
        ok: response.ok,
        status: response.status,
        json: parseJson(text),
      };
    } catch (err) {
      if (timedOut)
        throw new RequestTimeoutError(`${init.method ?? "GET"} ${path}`);
      throw err;
    } finally {
      clearTimeout(timer);
    }
  }

  /** Signs in; true once token and user are stored. Every failure is false. */
  async function login(username: string, password: string): Promise<boolean> {
    let answer: ServerAnswer;
    try {
      answer = await request(
        "/auth/login",
        {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify({ username, password }),
        },
        limits.requestMs,
      );
    } catch {
      return false;
    }
    const { ok, json } = answer;
    if (!ok || !isObject(json) || json.code !== 0 || !isObject(json.data))
      return false;
    const { token, user } = json.data;
    if (typeof token !== "string" || token === "" || !isObject(user))
      return false;
    await deps.setToken(token);
    storeUser(user, deps.storage);
    return true;
  }

  /** "expired" without a token or for code 401; "unreachable" for any other trouble. */
  async function checkSession(): Promise<SessionState> {
    const token = deps.getToken();
    if (!token) return "expired";
    try {
      const { ok, json } = await request(
        "/auth/session",
        { method: "GET", headers: bearer(token) },
        limits.requestMs,
      );
      if (!ok || !isObject(json)) return "unreachable";
      if (json.code === 0) return "valid";
      if (json.code === 401) return "expired";
      return "unreachable";
    } catch {
      return "unreachable";
    }
  }

  /**
   * The target projects. Every failure gives an empty list except the expiry,
   * which fails with SessionExpiredError.
   */
  async function fetchProjects(): Promise<BookInfo[]> {
    const token = deps.getToken();
    if (!token) return [];
    let answer: ServerAnswer;
    try {
      answer = await request(
        "/projects",
        { method: "GET", headers: bearer(token) },
        limits.requestMs,
      );
    } catch {
      return [];
    }
    const { ok, json } = answer;
    if (!ok || !isObject(json)) return [];
    if (json.code === 401) throw new SessionExpiredError();
    const books = isObject(json.data) ? json.data.books : undefined;
    if (!Array.isArray(books)) return [];
    return books.flatMap((book): BookInfo[] => {
      if (!isObject(book)) return [];
      const identify =
        typeof book.identify === "string" || typeof book.identify === "number"
          ? String(book.identify)
          : "";
      if (identify === "") return [];
      return [
        {
          identify,
          name: typeof book.name === "string" ? book.name : "",
          privatelyOwned: book.privately_owned,
        },
      ];
    });
  }

  /**
   * Sends a file as multipart form data and answers the server's URL for it.
   * XMLHttpRequest rather than fetch: its upload progress events show that
   * bytes are moving, which is what the idle limit watches.
   */
  function upload(
    path: string,
    file: UploadSource,
    identity: string | undefined,
    onProgress?: UploadProgress,
  ): Promise<string> {
    const target = (identity ?? readLastTarget("publish", deps.storage)).trim();
    if (target === "")
      return Promise.reject(new Error("Book identify is required"));
    if (isStaged(file)) return uploadThroughHost(path, file, target);
    const form = new FormData();
    form.append("file", file, file.name ?? "file");
    form.append("book_identify", target);

    return new Promise<string>((resolve, reject) => {
      const xhr = deps.createXhr();
      let timer: ReturnType<typeof setTimeout> | null = null;
      let settled = false;
      const finish = (outcome: () => void) => {
        if (settled) return;
        settled = true;
        if (timer !== null) clearTimeout(timer);
        outcome();
      };
      const watch = () => {
        if (timer !== null) clearTimeout(timer);
        timer = setTimeout(() => {
          finish(() => reject(new RequestTimeoutError(`POST ${path}`)));
          xhr.abort();
        }, limits.uploadIdleMs);
      };

      xhr.open("POST", url(path));
      const token = deps.getToken();
      if (token) xhr.setRequestHeader("Authorization", `Bearer ${token}`);
      xhr.upload.onprogress = (event) => {
        watch();
        if (event.lengthComputable) onProgress?.(event.loaded, event.total);
      };
      xhr.onprogress = watch;
      xhr.onerror = () =>
        finish(() => reject(new Error(`POST ${path} network error`)));
      xhr.onabort = () =>
        finish(() => reject(new Error(`POST ${path} aborted`)));
      xhr.onload = () =>
        finish(() => {
          try {
            resolve(uploadedUrl(xhr.status, xhr.responseText));
          } catch (err) {
            reject(err);
          }
        });
      watch();
      xhr.send(form);
    });
  }

  /**
   * The host posts the same multipart form from the disk, with the same idle
   * limit, and hands back the server's answer for the same rules.
   */
  async function uploadThroughHost(
    path: string,
    file: StagedUpload,
    target: string,
  ): Promise<string> {
    let answer: HostUploadAnswer;
    try {
      answer = await deps.invoke<HostUploadAnswer>("upload_media_file", {
        url: url(path),
        path: file.stagedPath,
        name: file.name,
        mime: file.type,
        bookIdentify: target,
        token: deps.getToken() ?? "",
      });
    } catch (err) {
      throw new Error(typeof err === "string" ? err : String(err));
    }
    return uploadedUrl(answer.status, answer.body);
  }

  /** The upload's answer rules; throws their failures. */
  function uploadedUrl(status: number, text: string): string {
    if (status < 200 || status > 299)
      throw new Error(`Upload failed: ${status}`);
    const json: unknown = JSON.parse(text);
    if (isObject(json) && json.code === 401) throw new SessionExpiredError();
    const data = isObject(json) ? json.data : undefined;
    const address = isObject(data) ? data.url : undefined;
    if (!isObject(json) || json.code !== 0 || typeof address !== "string") {
      const message = isObject(json) ? json.message : undefined;
      throw new Error(
        typeof message === "string" && message !== ""
          ? message
          : "No URL in response",
      );
    }
    return address;
  }

  const uploadImage = (
    file: UploadSource,
    identity?: string,
    onProgress?: UploadProgress,
  ) => upload("/upload/image", file, identity, onProgress);

  const uploadAttachment = (
    file: UploadSource,
    identity?: string,
    onProgress?: UploadProgress,
  ) => upload("/upload/attachment", file, identity, onProgress);

  /** POST /notes; fails only on the network or the time limit. */
  async function postNote(note: NoteRequest): Promise<ServerAnswer> {
    const token = deps.getToken();
    return request(
      "/notes",
      {
        method: "POST",
        headers: {
          "Content-Type": "application/json",
          ...(token ? bearer(token) : {}),
        },
        body: JSON.stringify(note),
      },
      limits.noteMs,
    );
  }

  return {
    login,
    checkSession,
    fetchProjects,
    uploadImage,
    uploadAttachment,
    postNote,
  };
}
