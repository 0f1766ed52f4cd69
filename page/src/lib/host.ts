// Client of the native host: named commands, shell operations and host events.
//
// Commands travel as POST requests to <origin>/ipc/<name> carrying the
// per-launch token that the host injects into the top frame. The origin is
// the page's own: kestrelpad://localhost in the GTK shell, the http address
// the Windows shell injects beside the token there. A 200 answer
// holds the JSON result; any other status holds the error text, which is passed
// on to the caller as a plain string so it can be shown or logged verbatim.

export type Unlisten = () => void;
export type EventHandler = (payload: unknown) => void;

export interface HostInjection {
  token: string;
  mediaBase: string;
  /** The page's origin when it is not the default one. */
  origin?: string;
}

export interface KestrelpadApi {
  invoke<T = unknown>(name: string, args?: object): Promise<T>;
  listen(event: string, handler: EventHandler): Promise<Unlisten>;
  ready: boolean;
}

declare global {
  interface Window {
    __KESTRELPAD__?: HostInjection;
    __kestrelpadDispatch?: (name: string, payload: unknown) => void;
    kestrelpad?: KestrelpadApi;
  }
}

const DEFAULT_ORIGIN = "kestrelpad://localhost";
export const HOST_UNAVAILABLE = "KestrelPad host is not available";

function injection(): HostInjection | null {
  if (typeof window === "undefined") return null;
  const value = window.__KESTRELPAD__;
  if (!value || typeof value.token !== "string") return null;
  return value;
}

/** Where the bridge's addresses start. */
function origin(): string {
  const injected = injection()?.origin;
  return typeof injected === "string" && injected !== ""
    ? injected
    : DEFAULT_ORIGIN;
}

async function send(
  url: string,
  headers: Record<string, string>,
  body: BodyInit,
): Promise<unknown> {
  const host = injection();
  if (!host) throw HOST_UNAVAILABLE;
  let response: Response;
  try {
    response = await fetch(url, {
      method: "POST",
      headers: { "X-KestrelPad-Token": host.token, ...headers },
      body,
    });
  } catch (err) {
    throw err instanceof Error ? err.message : String(err);
  }
  const text = await response.text();
  if (response.status !== 200) throw text;
  return text === "" ? null : JSON.parse(text);
}

function post(url: string, args: object | undefined): Promise<unknown> {
  return send(
    url,
    { "Content-Type": "application/json" },
    JSON.stringify(args ?? {}),
  );
}

/** Runs a host command; rejects with the host's error text. */
export function invoke<T = unknown>(name: string, args?: object): Promise<T> {
  return post(`${origin()}/ipc/${name}`, args) as Promise<T>;
}

/** Large Blobs are read in slices of this size (see readBlob). */
export const BLOB_SLICE_BYTES = 1024 * 1024;

/**
 * A Blob's bytes, read slice by slice into one buffer: WebKit reads a large
 * Blob in one piece several times slower than in slices (2.1 s against
 * 0.5 s for 50 MB).
 */
export async function readBlob(blob: Blob): Promise<ArrayBuffer> {
  if (blob.size <= BLOB_SLICE_BYTES) return blob.arrayBuffer();
  const bytes = new Uint8Array(blob.size);
  for (let at = 0; at < blob.size; at += BLOB_SLICE_BYTES) {
    const slice = blob.slice(at, at + BLOB_SLICE_BYTES);
    bytes.set(new Uint8Array(await slice.arrayBuffer()), at);
  }
  return bytes.buffer;
}

/**
 * Runs a host command that takes a file's bytes: the bytes go as the raw
 * request body (no Base64, no JSON, so a large video costs what its bytes
 * cost), the other arguments as percent-encoded JSON in a header.
 */
export async function invokeWithBytes<T = unknown>(
  name: string,
  args: object,
  bytes: Blob,
): Promise<T> {
  // Sent as an ArrayBuffer: the web process of this WebKit crashes on a
  // request to the app's own scheme whose body is a Blob.
  const body = await readBlob(bytes);
  return send(
    `${origin()}/ipc/${name}`,
    {
      "Content-Type": "application/octet-stream",
      "X-KestrelPad-Args": encodeURIComponent(JSON.stringify(args)),
    },
    body,
  ) as Promise<T>;
}

function shell(op: string, args?: object): Promise<void> {
  return post(`${origin()}/shell/${op}`, args).then(() => undefined);
}

/** Asks the host to give the window the dark or the light theme. */
export function setWindowTheme(theme: "dark" | "light"): Promise<void> {
  return shell("theme", { theme });
}

export function setWindowFullscreen(on: boolean): Promise<void> {
  return shell("fullscreen", { on });
}

/** Tells the host that the page has stored what it had to and may be closed. */
export function signalCloseReady(): Promise<void> {
  return shell("close-ready");
}

const listeners = new Map<string, Set<EventHandler>>();

/** Subscribes to a host event; resolves with the function that ends it. */
export function listen(
  event: string,
  handler: EventHandler,
): Promise<Unlisten> {
  let set = listeners.get(event);
  if (!set) {
    set = new Set();
    listeners.set(event, set);
  }
  // Wrap so that the same handler can be subscribed twice and ended once each.
  const entry: EventHandler = (payload) => handler(payload);
  set.add(entry);
  return Promise.resolve(() => {
    listeners.get(event)?.delete(entry);
  });
}

/** Delivers a host event to every subscriber; one failing handler does not stop the others. */
export function dispatchHostEvent(name: string, payload: unknown): void {
  const set = listeners.get(name);
  if (!set) return;
  for (const handler of [...set]) {
    try {
      handler(payload);
    } catch (err) {
      // Re-thrown outside the loop so the global error handler logs it.
      setTimeout(() => {
        throw err;
      });
    }
  }
}

const api: KestrelpadApi = { invoke, listen, ready: false };

/** Publishes the client as window.kestrelpad and installs the event dispatcher. */
export function installHostClient(): KestrelpadApi {
  window.kestrelpad = api;
  window.__kestrelpadDispatch = dispatchHostEvent;
  return api;
}

/**
 * Marks the page ready once the application shell is drawn: end-to-end tests
 * poll `window.kestrelpad.ready`, and the host starts delivering the events it
 * queued. Calling it again does nothing.
 */
export function markReady(): void {
  if (api.ready) return;
  api.ready = true;
  shell("ready").catch(() => {
    // Outside the host (tests, a plain browser) there is nobody to tell.
  });
}

/** A Windows path: a drive letter ("C:\\…", "C:/…") or a network share ("\\\\server\\…"). */
const WINDOWS_PATH = /^(?:[A-Za-z]:[\\/]|\\\\)/;

/**
 * URL under which the host's loopback server serves a staged local file: each
 * segment percent-encoded under the media base. A Windows path is split at
 * either separator and served as "/C:/Users/…" (or "/server/share/…"); a
 * POSIX path keeps its segments as they are, backslashes included.
 */
export function fileUrl(path: string): string {
  const base = injection()?.mediaBase ?? "";
  if (WINDOWS_PATH.test(path)) {
    const segments = path.split(/[\\/]/).filter((segment) => segment !== "");
    return base + "/" + segments.map(encodeURIComponent).join("/");
  }
  return base + path.split("/").map(encodeURIComponent).join("/");
}
