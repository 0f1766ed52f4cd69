import { describe, expect, it } from "vitest";
import { saveFailureMessage } from "./saveFailure";

describe("saveFailureMessage", () => {
  it.each([
    [
      new DOMException("Transaction aborted", "AbortError"),
      "Transaction aborted",
    ],
    [
      new Error("QuotaExceededError: disk full"),
      "QuotaExceededError: disk full",
    ],
    [{ name: "UnknownError", message: "" }, "未知错误"],
    [undefined, "未知错误"],
    ["refused", "refused"],
  ])("names the reason of %o", (err, reason) => {
    const text = saveFailureMessage(err);
    expect(text).toContain(`（${reason}）`);
    expect(text).toContain("笔记仍在编辑器中");
  });
});
