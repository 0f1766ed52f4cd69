import { describe, expect, it } from "vitest";
import { extensionForMime, mediaKindOfFile, mimeFromFileName } from "./mime";
import { newMediaId } from "./mediaId";
import { scanLinkedIds } from "./linkSchemes";
import { INVALID_DATA_URL, fileToBase64, parseDataUrl } from "./dataUrl";

describe("extensionForMime", () => {
  it.each([
    ["image/jpeg", "jpg"],
    ["image/png", "png"],
    ["image/gif", "gif"],
    ["image/webp", "webp"],
    ["image/bmp", "bmp"],
    ["image/svg+xml", "svg"],
    ["image/x-icon", "ico"],
    ["image/tiff", "tiff"],
    ["image/avif", "avif"],
    [" IMAGE/JPEG ; charset=x", "jpg"],
    ["image/heic", "png"],
    ["", "png"],
  ])("%j → %s", (type, ext) => expect(extensionForMime(type)).toBe(ext));
});

describe("mimeFromFileName", () => {
  it.each([
    ["a.jpg", "image/jpeg"],
    ["photo.JPG", "image/jpeg"],
    ["a.jpeg", "image/jpeg"],
    ["a.b.png", "image/png"],
    ["x.gif", "image/gif"],
    ["x.webp", "image/webp"],
    ["x.bmp", "image/bmp"],
    ["x.svg", "image/svg+xml"],
    ["x.ico", "image/x-icon"],
    ["x.tiff", "image/tiff"],
    ["report.pdf", "application/pdf"],
    ["x.tif", "application/octet-stream"],
    ["x.avif", "application/octet-stream"],
    ["README", "application/octet-stream"],
    ["dir.png/file", "application/octet-stream"],
  ])("%s → %s", (name, type) => expect(mimeFromFileName(name)).toBe(type));
});

describe("mediaKindOfFile", () => {
  it.each([
    ["shot.png", "image/png", "image"],
    ["x", "IMAGE/JPEG", "image"],
    ["clip.bin", "video/webm", "video"],
    ["clip.MOV", "", "video"],
    ["a.mpeg", "application/octet-stream", "video"],
    ["a.m4v", "", "video"],
    ["movie.mp4.txt", "", "attachment"],
    ["report.pdf", "application/pdf", "attachment"],
    ["notes", "", "attachment"],
  ])("%s (%j) is %s", (name, type, kind) =>
    expect(mediaKindOfFile({ name, type })).toBe(kind),
  );
});

describe("newMediaId", () => {
  it("uses the platform's random UUID", () => {
    expect(newMediaId({ randomUUID: () => "u-u-i-d" })).toBe("u-u-i-d");
  });

  it.each([
    ["no facility", null],
    ["no randomUUID", {}],
    [
      "a failing facility",
      {
        randomUUID: () => {
          throw new Error("insecure context");
        },
      },
    ],
  ])("falls back to time and base-36 digits with %s", (_label, source) => {
    expect(
      newMediaId(
        source,
        () => 1700000000000,
        () => 0.5,
      ),
    ).toBe("1700000000000_i");
  });

  it("makes ids of link characters by default", () => {
    expect(newMediaId()).toMatch(/^[A-Za-z0-9_-]+$/);
  });
});

describe("scanLinkedIds", () => {
  it.each([
    ["image", "![a](localimage://abc) and localimage://abc", ["abc", "abc"]],
    ["image", "localimage://ab.c", ["ab"]],
    ["image", '<img src="localimage://x_Y-9">', ["x_Y-9"]],
    ["image", "LOCALIMAGE://abc localimage://", []],
    ["attachment", "[r](localattachment://r1) localimage://no", ["r1"]],
    ["video", '<video src="videofile://v1" controls></video>', ["v1"]],
  ] as const)("%s links in %j", (kind, text, ids) => {
    expect(scanLinkedIds(kind, text)).toEqual(ids);
  });
});

async function bytesOf(file: Blob): Promise<number[]> {
  return [...new Uint8Array(await file.arrayBuffer())];
}

describe("parseDataUrl", () => {
  it.each([
    ["data:image/jpeg;base64,/9j/", "image.jpg", "image/jpeg", [255, 216, 255]],
    ["data:,hello", "image.png", "image/png", [104, 101, 108, 108, 111]],
    ["data:image/heic;base64,AA==", "image.png", "image/heic", [0]],
    [
      "data:image/svg+xml,%3Csvg%3E",
      "image.svg",
      "image/svg+xml",
      [60, 115, 118, 103, 62],
    ],
    ["data:text/plain,%E6%B0%B4", "image.png", "text/plain", [230, 176, 180]],
    ["data:image/png;base64,iV\nBO", "image.png", "image/png", [137, 80, 78]],
  ])("%j becomes %s", async (url, name, type, bytes) => {
    const file = parseDataUrl(url);
    expect(file.name).toBe(name);
    expect(file.type).toBe(type);
    expect(await bytesOf(file)).toEqual(bytes);
  });

  it.each([
    "data:image/png;charset=utf-8;base64,AA==",
    "Data:image/png;base64,AA==",
    "data:image/png;base64",
    "data:image/png;base64,@@@",
    "data:,%E6%B0",
    "image/png;base64,AA==",
  ])("rejects %j", (url) => {
    expect(() => parseDataUrl(url)).toThrow(INVALID_DATA_URL);
  });
});

describe("fileToBase64", () => {
  it.each([
    [[], ""],
    [[0x4d], "TQ=="],
    [[0x4d, 0x61], "TWE="],
    [[0x4d, 0x61, 0x6e], "TWFu"],
  ])("encodes %j as %j", async (bytes, text) => {
    expect(await fileToBase64(new Blob([new Uint8Array(bytes)]))).toBe(text);
  });
});
