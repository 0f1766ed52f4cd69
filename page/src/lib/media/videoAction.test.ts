import { describe, expect, it, vi } from "vitest";
import { createFakeHost, createTestMediaStore } from "./fakeHost";
import { insertPickedVideo } from "./videoAction";

describe("insertPickedVideo", () => {
  it.each([
    [
      "a picked video",
      { pickedVideo: "dam.mp4" },
      ['\n<video src="videofile://id1" controls></video>\n'],
    ],
    ["a cancelled dialog", { pickedVideo: null }, []],
    [
      "a failed copy",
      {
        pickedVideo: "dam.mp4",
        failing: {
          import_video_file: "Failed to copy video: Read-only file system",
        },
      },
      [],
    ],
  ])("inserts for %s", async (_label, options, inserted) => {
    const { store } = createTestMediaStore(createFakeHost(options));
    const insertText = vi.fn();
    const log = vi.fn();
    const showError = vi.fn();
    await insertPickedVideo(
      insertText,
      store.pickAndStageVideo,
      log,
      showError,
    );
    expect(insertText.mock.calls.map(([text]) => text)).toEqual(inserted);
    expect(log).toHaveBeenCalledTimes("failing" in options ? 1 : 0);
    expect(showError.mock.calls).toEqual(
      "failing" in options ? [["插入视频失败：文件夹不可写入"]] : [],
    );
  });
});
