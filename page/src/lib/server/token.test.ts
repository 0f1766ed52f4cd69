import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  createTokenStore,
  LEGACY_TOKEN_KEY,
  SECRET_STORE_UNAVAILABLE,
} from "./token";

/** The host's three token commands over an in-memory secret store. */
function fakeHost(options: { persistent?: boolean; failing?: boolean } = {}) {
  const state = { secret: null as string | null };
  const calls: string[] = [];
  async function invoke<T>(name: string, args: object = {}): Promise<T> {
    calls.push(name);
    if (options.failing) throw "Failed to reach the secret store";
    switch (name) {
      case "load_sign_in_token":
        return { token: state.secret, persistent: true } as T;
      case "store_sign_in_token":
        state.secret = (args as { token: string }).token;
        return { persistent: options.persistent ?? true } as T;
      case "clear_sign_in_token":
        state.secret = null;
        return null as T;
    }
    throw `unknown command ${name}`;
  }
  return { state, calls, invoke };
}

let notify: ReturnType<typeof vi.fn<(message: string) => void>>;

beforeEach(() => {
  localStorage.clear();
  notify = vi.fn();
});

const storeOn = (host: ReturnType<typeof fakeHost>) =>
  createTokenStore({ invoke: host.invoke, storage: localStorage, notify });

describe("token store", () => {
  it("loads the host's token once and keeps it in memory", async () => {
    const host = fakeHost();
    host.state.secret = "s3cret";
    const tokens = storeOn(host);
    expect(tokens.getToken()).toBeNull();
    await Promise.all([tokens.load(), tokens.load()]);
    expect(tokens.getToken()).toBe("s3cret");
    expect(host.calls).toEqual(["load_sign_in_token"]);
  });

  it.each([
    ["nothing stored", fakeHost()],
    ["a host that fails", fakeHost({ failing: true })],
  ])("is signed out with %s", async (_what, host) => {
    expect(await storeOn(host).load()).toBeNull();
    expect(notify).not.toHaveBeenCalled();
  });

  it("moves a token from Web Storage to the host", async () => {
    const host = fakeHost();
    host.state.secret = "older";
    localStorage.setItem(LEGACY_TOKEN_KEY, "from-web-storage");
    const tokens = storeOn(host);
    expect(await tokens.load()).toBe("from-web-storage");
    expect(host.state.secret).toBe("from-web-storage");
    expect(localStorage.getItem(LEGACY_TOKEN_KEY)).toBeNull();
  });

  it("drops an empty token left in Web Storage and loads the host's", async () => {
    const host = fakeHost();
    host.state.secret = "kept";
    localStorage.setItem(LEGACY_TOKEN_KEY, "");
    expect(await storeOn(host).load()).toBe("kept");
    expect(localStorage.getItem(LEGACY_TOKEN_KEY)).toBeNull();
  });

  it("stores and clears through the host, never in Web Storage", async () => {
    const host = fakeHost();
    const tokens = storeOn(host);
    await tokens.setToken("n3w");
    expect([tokens.getToken(), host.state.secret]).toEqual(["n3w", "n3w"]);
    await tokens.clearToken();
    expect([tokens.getToken(), host.state.secret]).toEqual([null, null]);
    expect(JSON.stringify({ ...localStorage })).not.toContain("n3w");
    expect(notify).not.toHaveBeenCalled();
  });

  it.each([
    ["no secret store", fakeHost({ persistent: false })],
    ["a failing host", fakeHost({ failing: true })],
  ])(
    "keeps the token for this run and tells the user once with %s",
    async (_what, host) => {
      const tokens = storeOn(host);
      await tokens.setToken("a");
      await tokens.setToken("b");
      expect(tokens.getToken()).toBe("b");
      expect(notify.mock.calls).toEqual([[SECRET_STORE_UNAVAILABLE]]);
    },
  );

  it("keeps a sign-in made while the stored token was still loading", async () => {
    const host = fakeHost();
    host.state.secret = "stale";
    const tokens = storeOn(host);
    const loading = tokens.load();
    await tokens.setToken("fresh");
    expect(await loading).toBe("fresh");
  });
});
