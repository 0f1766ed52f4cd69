// The address of the sync middleware: the stored API base (always ending in
// "/api/v1"), the form shown in the settings dialog, and saving a typed address.

import { addToHistory, HOST_HISTORY_KEY } from "./history";

export const API_BASE_KEY = "kestrelpad_api_base";
export const API_SUFFIX = "/api/v1";
/** The middleware on this machine, as the settings field suggests it. */
export const DEFAULT_SERVER_ADDRESS = "http://127.0.0.1:8090";
export const DEFAULT_API_BASE = DEFAULT_SERVER_ADDRESS + API_SUFFIX;

type ReadableStorage = Pick<Storage, "getItem">;
type WritableStorage = Pick<Storage, "getItem" | "setItem">;

/** The stored base, or the default when none (or an empty one) is stored. */
export function getApiBase(storage: ReadableStorage = localStorage): string {
  return storage.getItem(API_BASE_KEY) || DEFAULT_API_BASE;
}

/** Stores `text` trimmed, without trailing "/", with "/api/v1" at the end exactly once. */
export function setApiBase(
  text: string,
  storage: WritableStorage = localStorage,
): void {
  const base = text.trim().replace(/\/+$/, "");
  storage.setItem(
    API_BASE_KEY,
    base.endsWith(API_SUFFIX) ? base : base + API_SUFFIX,
  );
}

/** `address` without a final "/api/v1" (or "/api/v1/"). */
export function stripApiSuffix(address: string): string {
  return address.replace(/\/api\/v1\/?$/, "");
}

/** The base as the user sees it in the settings field. */
export function getServerAddress(
  storage: ReadableStorage = localStorage,
): string {
  return stripApiSuffix(getApiBase(storage));
}

export const ADDRESS_REQUIRED = "请输入中间件服务地址";
export const ADDRESS_NEEDS_SCHEME = "地址需以 http:// 或 https:// 开头";

/**
 * Saves an address typed in the settings dialog. Returns the error text to
 * show, or null once the base is stored and the address (as typed, without
 * "/api/v1") is first in the host history. Nothing is stored on an error.
 */
export function saveServerAddress(
  text: string,
  storage: WritableStorage = localStorage,
): string | null {
  const value = text.trim();
  if (value === "") return ADDRESS_REQUIRED;
  if (!/^https?:\/\//i.test(value)) return ADDRESS_NEEDS_SCHEME;
  setApiBase(value, storage);
  addToHistory(HOST_HISTORY_KEY, stripApiSuffix(value), storage);
  return null;
}
