// The sign-in token. It is a credential, so it lives in the system's secret
// store, reached through the host; the page holds it in memory only, loaded
// once at start so that requests can read it synchronously. A token that an
// earlier version left in Web Storage is moved to the host at start.
//
// The token never goes into an error text, a log line or a toast.

/** Where earlier versions kept the token in Web Storage. */
export const LEGACY_TOKEN_KEY = "kestrelpad_token";

export const SECRET_STORE_UNAVAILABLE =
  "系统密钥库不可用，登录状态仅保留到程序关闭";

interface LoadedToken {
  token: string | null;
  persistent: boolean;
}

interface StoredToken {
  persistent: boolean;
}

export interface TokenStoreDeps {
  /** Runs a host command (lib/host's invoke). */
  invoke: <T>(name: string, args?: object) => Promise<T>;
  storage: Pick<Storage, "getItem" | "removeItem">;
  /** Tells the user something once (an information toast). */
  notify: (message: string) => void;
}

export interface TokenStore {
  /** Loads the token once; later calls answer the same promise. Null: signed out. */
  load(): Promise<string | null>;
  /** The token in memory, or null. */
  getToken(): string | null;
  /** Keeps the token in memory and hands it to the host's secret store. */
  setToken(token: string): Promise<void>;
  /** Forgets the token here and in the host. */
  clearToken(): Promise<void>;
}

export function createTokenStore(deps: TokenStoreDeps): TokenStore {
  let token: string | null = null;
  let loading: Promise<string | null> | null = null;
  let warned = false;

  const warnOnce = () => {
    if (warned) return;
    warned = true;
    deps.notify(SECRET_STORE_UNAVAILABLE);
  };

  /** Hands the token to the host; without a secret store it is kept for this run only. */
  async function persist(value: string): Promise<void> {
    try {
      const answer = await deps.invoke<StoredToken | null>(
        "store_sign_in_token",
        { token: value },
      );
      if (!answer?.persistent) warnOnce();
    } catch {
      // The host's error text is not passed on: nothing about the token leaves here.
      warnOnce();
    }
  }

  async function loadOnce(): Promise<string | null> {
    const legacy = deps.storage.getItem(LEGACY_TOKEN_KEY);
    if (legacy !== null) {
      deps.storage.removeItem(LEGACY_TOKEN_KEY);
      if (legacy !== "") {
        token = legacy;
        await persist(legacy);
        return token;
      }
    }
    try {
      const answer = await deps.invoke<LoadedToken | null>(
        "load_sign_in_token",
      );
      const found = answer?.token;
      // A sign-in made while loading wins over what was stored before.
      if (token === null && typeof found === "string" && found !== "")
        token = found;
    } catch {
      // No secret store and nothing kept: signed out.
    }
    return token;
  }

  return {
    load() {
      loading ??= loadOnce();
      return loading;
    },
    getToken: () => token,
    async setToken(value) {
      token = value;
      await persist(value);
    },
    async clearToken() {
      token = null;
      await deps.invoke("clear_sign_in_token").catch(() => {});
    },
  };
}
