import { describe, expect, it, vi } from "vitest";
import { createFakeHost, createTestMediaStore } from "../media/fakeHost";
import { convertPastedHtml } from "./convertPastedHtml";

const web = {
  "https://word.test/clip_image001.png": { bytes: [1], mime: "image/png" },
  "https://site.test/a.png": { bytes: [2], mime: "image/png" },
  "https://site.test/b.jpg": { bytes: [3], mime: "image/jpeg" },
};

function setup() {
  const host = createFakeHost({ web });
  const { store, db } = createTestMediaStore(host);
  const logError = vi.fn();
  const convert = (html: string) =>
    convertPastedHtml(html, {
      stageImageSource: store.stageImageSource,
      logError,
    });
  return { host, db, logError, convert };
}

const WORD_FRAGMENT = `<html xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office">
<head><style>p.MsoNormal{margin:0cm}</style></head><body lang=ZH-CN>
<p class=MsoNormal><b>水位观测</b><o:p>&nbsp;</o:p></p>
<p class=MsoNormal><v:shape id="_x0000_i1025" type="#_x0000_t75" style="width:100pt"><v:imagedata src="https://word.test/clip_image001.png" o:title=""></v:imagedata></v:shape><o:p></o:p></p>
<p class=MsoNormal>结论<o:p></o:p></p>
</body></html>`;

describe("convertPastedHtml", () => {
  it("turns a word-processor picture into a local image and leaves no Office markup", async () => {
    const { convert, db } = setup();
    expect(await convert(WORD_FRAGMENT)).toEqual({
      markdown: "**水位观测**\n\n![](localimage://id1)\n\n结论",
      failedImages: [],
    });
    expect(await db.images.get("id1")).toMatchObject({ type: "image/png" });
  });

  it("makes a pipe table of a spreadsheet table without header cells", async () => {
    const { convert } = setup();
    const html = `<table border=0 style="border-collapse:collapse">
      <colgroup><col width=72><col width=96 span=1></colgroup>
      <tr height=19><td>桩号</td><td>高程 (m)</td></tr>
      <tr><td><p>K0+100</p>
        <p>左岸</p></td><td>12.5</td></tr>
    </table>`;
    expect((await convert(html)).markdown).toBe(
      "| 桩号 | 高程 (m) |\n| --- | --- |\n| K0+100 左岸 | 12.5 |",
    );
  });

  it("keeps a table whose first row mixes header and plain cells as cleaned HTML", async () => {
    const { convert } = setup();
    const html = `<table>
      <colgroup><col></colgroup>
      <tr> <th>项目</th> <td>值</td> </tr>
      <tr> <td>a</td> <td>1</td> </tr>
    </table>`;
    expect((await convert(html)).markdown).toBe(
      "<table><tbody><tr><th>项目</th><td>值</td></tr><tr><td>a</td><td>1</td></tr></tbody></table>",
    );
  });

  it("stages web pictures one after another and links them locally", async () => {
    const { convert, host } = setup();
    const html = `<p>见图：<img src="https://site.test/a.png" alt="坝体"> 和
      <img src="https://site.test/b.jpg" title="闸门"></p>`;
    expect(await convert(html)).toEqual({
      markdown:
        '见图：![坝体](localimage://id1) 和 ![](localimage://id2 "闸门")',
      failedImages: [],
    });
    expect(host.calls.map((c) => c.args.src)).toEqual([
      "https://site.test/a.png",
      "https://site.test/b.jpg",
    ]);
  });

  it("keeps a picture that cannot be staged, lists it once and logs it", async () => {
    const { convert, logError } = setup();
    const html =
      `<p><img src="https://site.test/missing.png"></p>` +
      `<v:shape><v:imagedata src="file:///C:/Temp/clip_image002.png"></v:imagedata></v:shape>`;
    const result = await convert(html);
    expect(result.failedImages).toEqual([
      "file:///C:/Temp/clip_image002.png",
      "https://site.test/missing.png",
    ]);
    expect(result.markdown).toBe(
      "![](https://site.test/missing.png)\n\n![](file:///C:/Temp/clip_image002.png)",
    );
    expect(logError.mock.calls).toEqual([
      [
        "paste image failed",
        { src: "file:///C:/Temp/clip_image002.png", error: "不支持的图片地址" },
      ],
      [
        "paste image failed",
        {
          src: "https://site.test/missing.png",
          error: "下载图片失败: HTTP 404",
        },
      ],
    ]);
  });

  it.each([
    [
      "a checked task checkbox",
      '<ul><li><input type="checkbox" checked>完成</li><li><input type="checkbox">待办</li></ul>',
      "-   [x] 完成\n-   [ ] 待办",
    ],
    ["asterisks and underscores", "<p>a*b_c = 2*3</p>", "a\\*b\\_c = 2\\*3"],
    ["a struck-out letter", "<p><del>x</del></p>", "~x~"],
    ["strong around a space", "<p>a<strong> </strong>b</p>", "a b"],
    ["a picture with an empty source", '<p>a<img src="">b</p>', "ab"],
    ["a picture without a source", "<p>a<img alt=x>b</p>", "ab"],
    [
      "a shape picture without a source",
      "<p>a<v:shape><v:imagedata></v:imagedata></v:shape>b</p>",
      "ab",
    ],
    ["a comment only", "<!-- nothing -->", ""],
    ["an empty body", "<html><body></body></html>", ""],
    ["a style element", "<style>p{color:red}</style><p>正文</p>", "正文"],
    [
      "headings, code and links",
      '<h2>标题</h2><pre><code class="language-js">let a = 1;\n</code></pre><p><a href="https://x.test/" title="t">链接</a></p>',
      '## 标题\n\n```js\nlet a = 1;\n```\n\n[链接](https://x.test/ "t")',
    ],
    [
      "Office elements holding text, which stays",
      "<p>x = <m:oMath><m:r>ab</m:r></m:oMath><o:p>注</o:p></p>",
      "x = ab注",
    ],
    [
      "a shape picture without a shape, beside text that stays",
      "<p>见<v:imagedata></v:imagedata>图</p>",
      "见图",
    ],
    [
      "Word's bold that is normal only for other scripts",
      "<p><b style='mso-bidi-font-weight:normal'>注意</b></p>",
      "**注意**",
    ],
    [
      "bold across paragraphs, kept as plain paragraphs",
      "<b><p>一</p><p>二</p></b>",
      "一\n\n二",
    ],
    [
      "Chinese list numbers",
      "<p style='mso-list:l0 level1 lfo1'><span style='mso-list:Ignore'>一、</span>巡查</p>" +
        "<p style='mso-list:l0 level1 lfo1'><span style='mso-list:Ignore'>二、</span>记录</p>",
      "1.  巡查\n2.  记录",
    ],
    [
      "a numbered heading, which keeps its number as text",
      "<h2 style='mso-list:l0 level1 lfo1'><span style='mso-list:Ignore'>3.<span>&nbsp;&nbsp;</span></span>结论</h2>",
      "## 3\\. 结论",
    ],
    [
      "a list that starts one level down",
      "<p style='mso-list:l0 level2 lfo1'><span style='mso-list:Ignore'>o</span>甲</p>" +
        "<p style='mso-list:l0 level1 lfo1'><span style='mso-list:Ignore'>·</span>乙</p>",
      "-   甲\n\n-   乙",
    ],
    [
      "a table without rows",
      "<table><caption>空</caption></table>",
      "<table><caption>空</caption></table>",
    ],
  ])("converts %s", async (_label, html, markdown) => {
    const { convert } = setup();
    expect(await convert(html)).toEqual({ markdown, failedImages: [] });
  });

  it("stages a data: picture from its bytes", async () => {
    const { convert, host } = setup();
    const result = await convert('<img src="data:image/gif;base64,R0lGOD==">');
    expect(result.markdown).toBe("![](localimage://id1)");
    expect(host.calls[0]).toMatchObject({
      name: "import_image_file",
      args: { name: "image.gif" },
    });
  });
});
