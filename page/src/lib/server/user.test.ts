import { beforeEach, describe, expect, it } from "vitest";
import { clearUser, signedInUserName, storedUserName, USER_KEY } from "./user";

beforeEach(() => localStorage.clear());

describe("the stored user's name", () => {
  it.each([
    [null, "", ""],
    ["not json", "", ""],
    ['"wang"', "", ""],
    ['{"username":"wang","real_name":"王工"}', "wang", "wang"],
    ['{"username":"","real_name":"王工"}', "", "王工"],
    ['{"real_name":"王工"}', "", "王工"],
    ['{"username":7}', "", ""],
  ])("%s: at start %j, after a sign-in %j", (stored, atStart, afterSignIn) => {
    if (stored !== null) localStorage.setItem(USER_KEY, stored);
    expect(storedUserName()).toBe(atStart);
    expect(signedInUserName()).toBe(afterSignIn);
  });

  it("is gone once cleared", () => {
    localStorage.setItem(USER_KEY, '{"username":"wang"}');
    clearUser();
    expect(storedUserName()).toBe("");
  });
});
