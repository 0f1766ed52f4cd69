import { describe, expect, it } from "vitest";
import { scanMediaLinks } from "./mediaLinks";

describe("scanMediaLinks", () => {
  it.each([
    {
      text: '![a](localimage://img1)\n[b.pdf](localattachment://att_1)\n<video src="videofile://v-1" controls></video>',
      links: [
        { kind: "image", id: "img1" },
        { kind: "attachment", id: "att_1" },
        { kind: "video", id: "v-1" },
      ],
    },
    {
      // The same pair once, at its first place; the same id under another scheme is another pair.
      text: "videofile://x localimage://a localimage://a localattachment://a localimage://b localimage://a",
      links: [
        { kind: "video", id: "x" },
        { kind: "image", id: "a" },
        { kind: "attachment", id: "a" },
        { kind: "image", id: "b" },
      ],
    },
    {
      text: '<img src="localimage://sized" width="400" align="center">',
      links: [{ kind: "image", id: "sized" }],
    },
    // The id ends at the first character outside A–Z, a–z, 0–9, "_" and "-".
    { text: "see localimage://ab.c", links: [{ kind: "image", id: "ab" }] },
    { text: "LOCALIMAGE://abc localimage:// videofile:/x", links: [] },
  ])("finds $links.length links in $text", ({ text, links }) => {
    expect(scanMediaLinks(text)).toEqual(links);
  });
});
