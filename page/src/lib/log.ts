// Diagnostic log: one "[time] [ERROR] message | detail" line per failure,
// appended by the host to kestrelpad.log.txt. Logging never waits and never
// fails, so it can be called from any error path.

import { invoke } from "./host";

const pad = (n: number) => String(n).padStart(2, "0");

/** Local time as "YYYY-MM-DD HH:MM:SS". */
export function formatLogTime(date: Date): string {
  return (
    `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ` +
    `${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`
  );
}

/**
 * JSON text of a detail. Error objects have no enumerable fields, so they are
 * written as their name, message and stack; values JSON cannot hold (cycles,
 * BigInt) fall back to their string form.
 */
export function detailToJson(detail: unknown): string {
  try {
    const json = JSON.stringify(detail, (_key, value: unknown) =>
      value instanceof Error
        ? { name: value.name, message: value.message, stack: value.stack }
        : value,
    );
    return json ?? String(detail);
  } catch {
    return String(detail);
  }
}

export function formatLogLine(
  message: string,
  detail?: unknown,
  date: Date = new Date(),
): string {
  const suffix = detail === undefined ? "" : ` | ${detailToJson(detail)}`;
  return `[${formatLogTime(date)}] [ERROR] ${message}${suffix}\n`;
}

export function logError(message: string, detail?: unknown): void {
  try {
    invoke("log_to_file", { message: formatLogLine(message, detail) }).catch(
      () => {},
    );
  } catch {
    // Logging must never disturb the page.
  }
}

/** Writes every uncaught error and unhandled rejection to the log. */
export function installGlobalErrorHandlers(target: Window = window): void {
  target.addEventListener("error", (event: ErrorEvent) => {
    const err: unknown = event.error;
    const message =
      err instanceof Error ? err.message : event.message || String(err);
    logError(message, err ?? event.message);
  });
  target.addEventListener(
    "unhandledrejection",
    (event: PromiseRejectionEvent) => {
      logError("Unhandled promise rejection", event.reason);
    },
  );
}
