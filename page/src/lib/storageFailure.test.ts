import { describe, expect, it } from "vitest";
import { storageFailureMessage, storageFailureReason } from "./storageFailure";

describe("storageFailureReason", () => {
  it.each([
    ["Failed to write media: No space left on device", "磁盘空间已满"],
    [
      new DOMException("QuotaExceededError", "QuotaExceededError"),
      "磁盘空间已满",
    ],
    ["Failed to copy dropped file: Read-only file system", "文件夹不可写入"],
    ["Failed to create images dir: Permission denied", "文件夹不可写入"],
    [
      new Error("Failed to read zip: Not a zip archive"),
      "Failed to read zip: Not a zip archive",
    ],
    [{ message: "  " }, "未知错误"],
    [undefined, "未知错误"],
  ])("gives a reason for %o", (err, reason) => {
    expect(storageFailureReason(err)).toBe(reason);
  });

  it("puts what failed before the reason", () => {
    expect(
      storageFailureMessage(
        "导入笔记压缩包失败",
        "Failed to write media: No space left on device",
      ),
    ).toBe("导入笔记压缩包失败：磁盘空间已满");
  });
});
