// The signed-in user as the server described it at sign-in, kept in Web
// Storage as JSON text (a description, not a credential).

export const USER_KEY = "kestrelpad_user";

type ReadableStorage = Pick<Storage, "getItem">;

function storedUser(storage: ReadableStorage): Record<string, unknown> {
  try {
    const user: unknown = JSON.parse(storage.getItem(USER_KEY) ?? "null");
    return typeof user === "object" && user !== null
      ? (user as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** The name shown at start: the stored user's `username`, else "". */
export function storedUserName(
  storage: ReadableStorage = localStorage,
): string {
  return text(storedUser(storage).username);
}

/** The name shown after a sign-in: `username`, else `real_name`, else "". */
export function signedInUserName(
  storage: ReadableStorage = localStorage,
): string {
  const user = storedUser(storage);
  return text(user.username) || text(user.real_name);
}

export function storeUser(
  user: object,
  storage: Pick<Storage, "setItem"> = localStorage,
): void {
  storage.setItem(USER_KEY, JSON.stringify(user));
}

export function clearUser(
  storage: Pick<Storage, "removeItem"> = localStorage,
): void {
  storage.removeItem(USER_KEY);
}
