// Random HTML in the shapes word processors and web pages produce: the
// conversion never throws and every word a reader would see comes out in the
// Markdown. The documents come from a seeded generator, so a failure names a
// seed that reproduces it (KP_FUZZ_SEED runs from another first seed).

import { describe, expect, it } from "vitest";
import { convertPastedHtml } from "./convertPastedHtml";

/** A small seeded generator (mulberry32). */
function random(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n: number) => Math.floor(next() * n);
  const pick = <T>(items: readonly T[]): T => items[int(items.length)];
  return { next, int, pick };
}

type Random = ReturnType<typeof random>;

const SYLLABLES = [
  "ka",
  "ro",
  "mi",
  "tsu",
  "len",
  "dar",
  "vo",
  "ex",
  "qui",
  "zo",
];
const HAN = ["闸门", "渗流", "坝顶", "观测", "水位", "溢洪道", "启闭机"];

const INLINE_STYLES = [
  "font-weight:700",
  "font-weight:normal",
  "mso-bidi-font-weight:normal",
  "font-style:italic",
  "text-decoration:underline",
  "white-space:pre-wrap",
  "mso-spacerun:yes",
  "font-family:Symbol",
];
const MARKERS = ["1.", "2.", "a.", "iv.", "·", "o", "§", "Ø", "一、", "(3)"];

class Document {
  readonly words: string[] = [];
  constructor(private readonly r: Random) {}

  word(): string {
    const { r } = this;
    let w: string;
    if (r.int(4) === 0) w = r.pick(HAN) + r.pick(HAN);
    else {
      w = "";
      for (let i = 0, n = 2 + r.int(3); i < n; i++) w += r.pick(SYLLABLES);
    }
    this.words.push(w);
    return w;
  }

  text(): string {
    const parts = [this.word()];
    for (let i = this.r.int(3); i > 0; i--)
      parts.push(this.r.pick([" ", "&nbsp;", " \n"]), this.word());
    return parts.join("");
  }

  /** Markup that shows nothing: its words are not expected anywhere. */
  hidden(): string {
    const invisible = SYLLABLES.join("").slice(this.r.int(10));
    return this.r.pick([
      "<o:p></o:p>",
      "<o:p>&nbsp;</o:p>",
      `<!--[if gte mso 9]><xml><w:WordDocument>${invisible}</w:WordDocument></xml><![endif]-->`,
      `<style>p.MsoNormal{margin:0} /* ${invisible} */</style>`,
      '<v:shapetype id="_x0000_t75" coordsize="21600,21600"><v:stroke joinstyle="miter"/><v:path o:extrusionok="f"/><o:lock v:ext="edit" aspectratio="t"/></v:shapetype>',
      '<o:SmartTagType namespaceuri="urn:schemas-microsoft-com:office:smarttags" name="place"/>',
      "<br>",
      '<img src="https://pictures.test/a.png" alt="">',
      '<span style="mso-tab-count:1">&nbsp;&nbsp;</span>',
    ]);
  }

  inline(depth: number): string {
    const { r } = this;
    const kind = depth > 3 ? 0 : r.int(14);
    const inner = () => {
      let out = "";
      for (let i = 1 + r.int(3); i > 0; i--) out += this.inline(depth + 1);
      return out;
    };
    switch (kind) {
      case 0:
      case 1:
      case 2:
        return this.text();
      case 3:
        return this.hidden() + this.text();
      case 4:
        return `<span style="${r.pick(INLINE_STYLES)}">${inner()}</span>`;
      case 5: {
        const tag = r.pick(["b", "strong", "i", "em", "u", "s", "code"]);
        const breaks = r.int(3) === 0 ? "<br><br>" : "";
        return `<${tag}>${inner()}${breaks}</${tag}>`;
      }
      case 6:
        return `<a href="https://x.test/${r.int(99)}">${inner()}</a>`;
      case 7:
        return `<w:Sdt ID="${r.int(1e6)}" Text="t">${inner()}</w:Sdt>`;
      case 8:
        return `<st1:place w:st="on">${inner()}</st1:place>`;
      case 9:
        return `<o:p>${inner()}</o:p>`;
      case 10:
        return `<m:r>${inner()}</m:r>`;
      case 11:
        return `<b style="font-weight:normal" id="docs-internal-guid-${r.int(1e9)}">${inner()}</b>`;
      case 12:
        return `<v:shape style="width:9pt"><v:imagedata src="file:///C:/Temp/clip_image00${r.int(9)}.png" o:title=""/></v:shape>${this.text()}`;
      default:
        return `<span style="mso-list:Ignore">${r.pick(MARKERS)}<span style="font:7.0pt 'Times New Roman'">&nbsp;&nbsp;</span></span>${this.text()}`;
    }
  }

  listParagraph(): string {
    const { r } = this;
    const marker =
      r.int(5) === 0
        ? '<img src="file:///C:/Temp/clip_image001.png" alt="*">'
        : r.pick(MARKERS);
    const cls = r.pick([
      "MsoListParagraphCxSpFirst",
      "MsoListParagraphCxSpMiddle",
      "MsoNormal",
    ]);
    return (
      `<p class=${cls} style='text-indent:-18.0pt;mso-list:l${r.int(2)} level${1 + r.int(4)} lfo${1 + r.int(2)}'>` +
      `<![if !supportLists]><span style='font-family:Symbol'><span style='mso-list:Ignore'>${marker}<span style='font:7.0pt "Times New Roman"'>&nbsp;&nbsp;&nbsp; </span></span></span><![endif]>` +
      `${this.inline(1)}<o:p></o:p></p>`
    );
  }

  list(depth: number): string {
    const { r } = this;
    const tag = r.pick(["ol", "ul"]);
    let out = `<${tag}>`;
    for (let i = 1 + r.int(3); i > 0; i--) {
      if (depth < 3 && r.int(3) === 0) out += this.list(depth + 1);
      else
        out += `<li aria-level="${depth}"><p role="presentation">${this.inline(1)}</p></li>`;
    }
    return out + `</${tag}>`;
  }

  block(depth: number): string {
    const { r } = this;
    const kind = depth > 2 ? 0 : r.int(12);
    switch (kind) {
      case 0:
      case 1:
        return `<p class=MsoNormal>${this.inline(1)}${this.hidden()}</p>`;
      case 2:
      case 3:
        return this.listParagraph();
      case 4:
        return this.list(1);
      case 5:
        return `<p class=${r.pick(["MsoTitle", "MsoHeading1", "MsoHeading3", "MsoHeading8"])}>${this.inline(1)}</p>`;
      case 6: {
        const level = 1 + r.int(6);
        return `<h${level}>${this.inline(1)}</h${level}>`;
      }
      case 7:
        return `<table><tr><td>${this.inline(1)}</td><${r.pick(["td", "th"])}>${this.block(depth + 1)}</td></tr><tr><td>${this.inline(1)}</td></tr></table>`;
      case 8:
        return `<w:Sdt ID="${r.int(1e6)}">${this.block(depth + 1)}${this.block(depth + 1)}</w:Sdt>`;
      case 9:
        return `<b style="font-weight:normal;" id="docs-internal-guid-${r.int(1e9)}">${this.block(depth + 1)}<br>${this.block(depth + 1)}</b>`;
      case 10:
        return `<blockquote>${this.block(depth + 1)}</blockquote>`;
      default:
        return `<div>${this.block(depth + 1)}${this.hidden()}${this.block(depth + 1)}</div>`;
    }
  }

  html(): string {
    const { r } = this;
    const head =
      r.int(2) === 0
        ? `<head><meta name=ProgId content=Word.Document>${r.int(2) === 0 ? '<o:SmartTagType name="place"/>' : ""}<style>p{margin:0}</style></head>`
        : "";
    let body = "";
    for (let i = 1 + r.int(6); i > 0; i--) body += this.block(0);
    return `<html xmlns:o="urn:schemas-microsoft-com:office:office">${head}<body><!--StartFragment-->${body}<!--EndFragment--></body></html>`;
  }
}

const firstSeed = Number(import.meta.env.KP_FUZZ_SEED ?? 1);
// KP_FUZZ_ROUNDS makes a longer run.
const ROUNDS = Number(import.meta.env.KP_FUZZ_ROUNDS ?? 120);

describe("random office-like HTML", () => {
  it(`never throws and keeps every visible word (seeds ${firstSeed}…${firstSeed + ROUNDS - 1})`, async () => {
    const deps = {
      stageImageSource: async (source: string) => {
        if (source.startsWith("file:")) throw new Error("no such file");
        return "localimage://p";
      },
      logError: () => {},
    };
    for (let seed = firstSeed; seed < firstSeed + ROUNDS; seed++) {
      const doc = new Document(random(seed));
      const html = doc.html();
      let markdown: string;
      try {
        markdown = (await convertPastedHtml(html, deps)).markdown;
      } catch (error) {
        throw new Error(`seed ${seed} threw ${String(error)}\n${html}`);
      }
      const plain = markdown.replace(/\\/g, "");
      const lost = doc.words.filter((word) => !plain.includes(word));
      if (lost.length > 0)
        expect.fail(
          `seed ${seed} lost ${lost.join(", ")}\n${html}\n---\n${markdown}`,
        );
    }
  }, 600_000);
});
