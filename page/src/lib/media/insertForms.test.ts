import { describe, expect, it } from "vitest";
import {
  attachmentDialogStatus,
  dialogImage,
  imageDialogStatus,
  insertButtonText,
  mediaLine,
  screenshotAlt,
  sizeText,
  webPageHtml,
  type EntryStatus,
} from "./insertForms";

describe("text forms", () => {
  it.each([
    ["", "", "![图片](localimage://a)"],
    ["   ", "", "![图片](localimage://a)"],
    ["400", "center", '<img src="localimage://a" width="400" align="center">'],
    ["", "right", '<img src="localimage://a" align="right">'],
    [" 50% ", "", '<img src="localimage://a" width="50%">'],
  ] as const)("dialog picture with width %j and align %j", (w, a, text) => {
    expect(dialogImage("localimage://a", w, a)).toBe(text);
  });

  it.each([
    ["image", "a.png", "localimage://1", "![a.png](localimage://1)"],
    [
      "attachment",
      "报告.pdf",
      "localattachment://2",
      "[报告.pdf](localattachment://2)",
    ],
    [
      "video",
      "v.mp4",
      "videofile://3",
      '<video src="videofile://3" controls></video>',
    ],
  ] as const)("%s line", (kind, name, link, text) => {
    expect(mediaLine(kind, name, link)).toBe(text);
  });

  it.each([
    ["image/png", "截图.png"],
    ["image/jpeg", "截图.jpeg"],
    ["image/", "截图.png"],
    ["image", "截图.png"],
  ])("screenshot alt of %j is %s", (type, alt) => {
    expect(screenshotAlt(type)).toBe(alt);
  });

  it.each([
    [
      "https://x.test/p",
      "",
      "",
      '<iframe src="https://x.test/p" width="100%" height="480"></iframe>',
    ],
    [
      " https://x.test/p ",
      "600",
      " 50% ",
      '<iframe src="https://x.test/p" width="600" height="50%"></iframe>',
    ],
  ])("web page %j %j %j", (url, w, h, text) => {
    expect(webPageHtml(url, w, h)).toBe(text);
  });

  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1024 * 1024 - 1, "1024.0 KB"],
    [3 * 1024 * 1024, "3.0 MB"],
  ])("size %d shows as %s", (size, text) => {
    expect(sizeText(size)).toBe(text);
  });
});

describe("dialog status texts", () => {
  const s = (...list: EntryStatus[]) => list;
  it.each([
    [s(), "", "未选择图片", "未选择文件", "插入"],
    [s(), " https://x ", "将插入地址图片", "未选择文件", "插入"],
    [s("pending", "pending"), "", "已选 2 张", "已选 2 个", "插入 (2)"],
    [
      s("local", "pending"),
      "",
      "已选 2 张，本地暂存 1",
      "已选 2 个，本地暂存 1",
      "插入 (1)",
    ],
    [
      s("local", "error", "error"),
      "",
      "已选 3 张，本地暂存 1，失败 2",
      "已选 3 个，本地暂存 1，失败 2",
      "插入",
    ],
    [s("error"), "", "已选 1 张，失败 1", "已选 1 个，失败 1", "插入"],
  ])("%j with address %j", (statuses, address, image, attachment, button) => {
    expect(imageDialogStatus(statuses, address)).toBe(image);
    expect(attachmentDialogStatus(statuses)).toBe(attachment);
    expect(insertButtonText(statuses)).toBe(button);
  });
});
