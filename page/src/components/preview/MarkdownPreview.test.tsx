import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MarkdownPreview, type MarkdownPreviewProps } from "./MarkdownPreview";
import type { MindMapProps, PreviewMediaComponents } from "./mediaViews";

afterEach(cleanup);

/** Renders a preview and waits until every block is drawn. */
async function renderPreview(
  props: Partial<MarkdownPreviewProps> & { body: string },
) {
  const view = render(<MarkdownPreview darkMode={false} {...props} />);
  await waitFor(() =>
    expect(view.container.querySelector(".kp-md-pending")).toBeNull(),
  );
  return view;
}

const ids = (container: HTMLElement) =>
  Array.from(container.querySelectorAll("h1,h2,h3,h4,h5,h6")).map((h) => h.id);

describe("MarkdownPreview", () => {
  it("shows the empty state for a body of white space", async () => {
    const { container } = await renderPreview({ body: "  \n\n \t\n" });
    expect(screen.getByText("实时预览")).toBeTruthy();
    expect(screen.getByText("在编辑区输入内容后，点击工具栏预览")).toBeTruthy();
    expect(container.querySelector(".markdown-body")).toBeNull();
  });

  it("keeps each line break of a paragraph", async () => {
    const { container } = await renderPreview({ body: "first\nsecond" });
    expect(container.querySelector("p")!.innerHTML).toBe("first<br>\nsecond");
  });

  it.each([
    ["# A\n\ntext\n\n\n\n## B", undefined, ["md-h-1", "md-h-7"]],
    ["# A\n\n## B", "fs", ["md-h-fs-1", "md-h-fs-3"]],
    ["## A", "fss-3", ["md-h-fss-3-1"]],
    ["para\n\nTitle\n===\n\nSub\n---", undefined, ["md-h-3", "md-h-6"]],
    ["> # quoted\n\n- item\n\n  ### in list", undefined, ["md-h-1", "md-h-5"]],
  ])(
    "gives headings of %j with prefix %s the ids %j",
    async (body, idPrefix, expected) => {
      const { container } = await renderPreview({ body, idPrefix });
      expect(ids(container)).toEqual(expected);
    },
  );

  it("renumbers heading ids when lines are added above", async () => {
    const { container, rerender } = await renderPreview({
      body: "# A\n\n## B",
    });
    rerender(
      <MarkdownPreview darkMode={false} body={"new\nlines\n\n# A\n\n## B"} />,
    );
    await waitFor(() => expect(ids(container)).toEqual(["md-h-4", "md-h-6"]));
  });

  it("gathers footnotes under a visible heading Footnotes", async () => {
    const { container } = await renderPreview({
      body: "Text[^n].\n\n[^n]: The note.",
    });
    const heading = screen.getByRole("heading", { name: "Footnotes" });
    expect(heading.tagName).toBe("H2");
    expect(heading.id).toBe("");
    expect(
      container.querySelector("section.footnotes li")!.textContent,
    ).toContain("The note.");
    expect(container.querySelector("sup a")!.textContent).toBe("1");
  });

  it("marks the search term literally, ignoring case, never inside code", async () => {
    const { container } = await renderPreview({
      body: "A.B and axb `a.b`\n\n```\na.b\n```",
      highlight: "a.b",
    });
    expect(
      Array.from(container.querySelectorAll("mark")).map((m) => m.textContent),
    ).toEqual(["A.B"]);
  });

  describe("HTML written in a note", () => {
    it.each([
      ["<script>window.ran = true</script>", "script"],
      ['<base href="https://evil.example/">', "base"],
      [
        '<meta http-equiv="refresh" content="0;url=https://evil.example">',
        "meta",
      ],
      ['<link rel="stylesheet" href="https://evil.example/x.css">', "link"],
    ])("renders %s as nothing", async (html, tag) => {
      const { container } = await renderPreview({
        body: `before\n\n${html}\n\nafter`,
      });
      expect(container.querySelector(tag)).toBeNull();
      expect(container.textContent).toContain("after");
    });

    it("removes event-handler attributes", async () => {
      const { container } = await renderPreview({
        body: '<div onclick="x()" onmouseover="y()" title="t">box</div> <img src="a.png" onerror="z()">',
      });
      const div = container.querySelector("div[title]")!;
      expect(div.getAttributeNames()).toEqual(["title"]);
      expect(container.querySelector("img")!.hasAttribute("onerror")).toBe(
        false,
      );
    });

    it("empties script addresses in SVG links", async () => {
      const { container } = await renderPreview({
        body: '<svg><a xlink:href="javascript:alert(1)"><text>x</text></a></svg>',
      });
      const link = container.querySelector("svg a")!;
      expect(link.getAttribute("xlink:href") ?? "").toBe("");
    });

    it("renders u, sup, sub and styled spans as written", async () => {
      const { container } = await renderPreview({
        body: '<u>u</u> H<sub>2</sub>O x<sup>2</sup> <span style="color: red; background-color: yellow">s</span>',
      });
      expect(container.querySelector("u")!.textContent).toBe("u");
      expect(container.querySelector("sub")!.textContent).toBe("2");
      expect(container.querySelector("sup")!.textContent).toBe("2");
      const span = container.querySelector("span[style]") as HTMLElement;
      expect(span.style.color).toBe("red");
      expect(span.style.backgroundColor).toBe("yellow");
    });

    it.each([
      ['<font size="5" color="red">f</font>', "24px", "red"],
      ['<font size="12px">f</font>', "12px", ""],
    ])("renders %s as a styled span", async (html, size, color) => {
      const { container } = await renderPreview({ body: html });
      const span = container.querySelector("p span") as HTMLElement;
      expect(span.textContent).toBe("f");
      expect(span.style.fontSize).toBe(size);
      expect(span.style.color).toBe(color);
    });
  });

  describe("links and media", () => {
    it.each([
      ["[a](file:///etc/passwd)", ""],
      ["[a](javascript:alert(1))", ""],
      ["[a](https://example.com)", "https://example.com"],
      ["[a](docs/x.md#part)", "docs/x.md#part"],
    ])("%s links to %j", async (body, href) => {
      const { container } = await renderPreview({ body });
      expect(container.querySelector("a")!.getAttribute("href")).toBe(href);
    });

    it("opens web links in a new window without opener or referrer", async () => {
      const { container } = await renderPreview({
        body: '<a href="https://example.com" title="t" id="x">w</a>',
      });
      const link = container.querySelector("a")!;
      expect(link.getAttribute("target")).toBe("_blank");
      expect(link.getAttribute("rel")).toBe("noopener noreferrer");
      expect(link.hasAttribute("title")).toBe(false);
    });

    it("keeps in-document anchors inside the page", async () => {
      const { container } = await renderPreview({ body: "[top](#x)" });
      expect(container.querySelector("a")!.hasAttribute("target")).toBe(false);
    });

    it("sizes and aligns pictures", async () => {
      const { container } = await renderPreview({
        body: '<img src="a.png" width="300" align="center" alt="p">',
      });
      const img = container.querySelector("img") as HTMLImageElement;
      expect(img.style.width).toBe("300px");
      expect(img.style.display).toBe("block");
      expect(img.style.marginLeft).toBe("auto");
      expect(img.getAttribute("loading")).toBe("lazy");
    });

    it("shows a GIF as a paused player that plays when clicked", async () => {
      const { container } = await renderPreview({ body: "![动图](anim.gif)" });
      const player = screen.getByRole("button", { name: "播放 GIF" });
      expect(player.textContent).toContain("动图");
      fireEvent.click(player);
      expect(screen.getByRole("button", { name: "暂停 GIF" })).toBeTruthy();
      expect(container.querySelector("img")!.getAttribute("src")).toBe(
        "anim.gif",
      );
      fireEvent.keyDown(player, { key: "Enter" });
      expect(screen.getByRole("button", { name: "播放 GIF" })).toBeTruthy();
    });

    it("spans the column with embedded pages and keeps only their allowed attributes", async () => {
      const { container } = await renderPreview({
        body: '<iframe src="https://example.com" width="300" height="200" srcdoc="<b>x</b>" sandbox="allow-scripts"></iframe>',
      });
      const frame = container.querySelector("iframe")!;
      expect(frame.getAttribute("width")).toBe("100%");
      expect(frame.getAttribute("height")).toBe("200");
      expect(frame.getAttribute("sandbox")).toBe("allow-scripts");
      expect(frame.hasAttribute("srcdoc")).toBe(false);
    });

    it("hands local media and mind maps to the given views", async () => {
      const seen: string[] = [];
      const media: Partial<PreviewMediaComponents> = {
        LocalImage: ({ src }) => (seen.push(`image ${src}`), null),
        AttachmentLink: ({ href, children }) => (
          seen.push(`attachment ${href}`),
          (<span>{children}</span>)
        ),
        LocalVideo: ({ src, controls }) => (
          seen.push(`video ${src} ${controls}`),
          null
        ),
        MindMap: ({ code, height }: MindMapProps) => (
          seen.push(`mindmap ${height} ${code}`),
          null
        ),
      };
      await renderPreview({
        body: [
          "![p](localimage://img_1) [f](localattachment://att_2)",
          "",
          '<video src="videofile://vid_3" controls></video>',
          "",
          "```mindmap>600\n# root\n```",
          "",
          "```mindmap>abc\n# r\n```",
        ].join("\n"),
        mediaComponents: media,
      });
      expect(seen).toEqual(
        expect.arrayContaining([
          "image localimage://img_1",
          "attachment localattachment://att_2",
          "video videofile://vid_3 true",
          "mindmap 600 # root",
          "mindmap 400 # r",
        ]),
      );
    });
  });

  describe("code", () => {
    it.each([
      ["py", false],
      ["html", false],
      ["nonsense", false],
      ["python", true],
      ["markup", true],
      ["bash", true],
    ])(
      "a block fenced as %s is highlighted: %s",
      async (language, highlighted) => {
        const { container } = await renderPreview({
          body: "```" + language + "\nprint('x') <b>\n```",
        });
        const pre = container.querySelector("pre")!;
        expect(pre.classList.contains("kp-md-pre")).toBe(!highlighted);
        if (!highlighted) {
          expect(container.querySelector("code")!.className).toBe(
            `language-${language}`,
          );
        } else {
          expect(container.querySelector("code .token")).not.toBeNull();
        }
      },
    );

    it("drops the language class of inline code", async () => {
      const { container } = await renderPreview({ body: "use `x`" });
      expect(container.querySelector("code")!.className).toBe("kp-md-code");
    });
  });

  it("shows task-list checkboxes that do not change when clicked", async () => {
    const { container } = await renderPreview({
      body: "- [x] done\n- [ ] open",
    });
    const boxes = Array.from(
      container.querySelectorAll('input[type="checkbox"]'),
    ) as HTMLInputElement[];
    expect(boxes.map((b) => b.checked)).toEqual([true, false]);
    act(() => {
      boxes[1].click();
    });
    expect(boxes[1].checked).toBe(false);
    expect(container.querySelectorAll("input").length).toBe(2);
  });

  it("drops inputs other than checkboxes", async () => {
    const { container } = await renderPreview({
      body: '<input type="text" value="x"> text',
    });
    expect(container.querySelector("input")).toBeNull();
  });

  it("renders GFM tables with their column alignment", async () => {
    const { container } = await renderPreview({
      body: "| a | b |\n|:-:|--:|\n| 1 | 2 |",
    });
    const cells = Array.from(
      container.querySelectorAll("th,td"),
    ) as HTMLElement[];
    expect(cells.map((c) => c.style.textAlign)).toEqual([
      "center",
      "right",
      "center",
      "right",
    ]);
    expect(container.querySelector(".kp-md-table-wrap table")).not.toBeNull();
  });

  it("draws a long table as tables of runs that share one header and the same columns, and shows an edit in it", async () => {
    const body = (edit: number) =>
      "| n | v |\n|:-:|--:|\n" +
      Array.from(
        { length: 1000 },
        (_, i) => `| ${i} | v${i}${i === edit ? " edited" : ""} |`,
      ).join("\n");
    const view = await renderPreview({ body: body(-1) });
    const firstCells = () =>
      Array.from(view.container.querySelectorAll(".kp-md-run tbody tr")).map(
        (row) => row.firstElementChild!.textContent,
      );
    // Drawn a few runs a frame: every row once the last frame is drawn.
    await waitFor(() =>
      expect(firstCells()).toEqual(
        Array.from({ length: 1000 }, (_, i) => String(i)),
      ),
    );
    expect(view.container.querySelectorAll(".kp-md-table-runs")).toHaveLength(
      1,
    );
    const tables = Array.from(
      view.container.querySelectorAll(".kp-md-run table"),
    );
    expect(tables.length).toBeGreaterThan(1);
    const widths = (table: Element) =>
      Array.from(table.querySelectorAll("col")).map(
        (col) => (col as HTMLElement).style.width,
      );
    for (const table of tables)
      expect(widths(table)).toEqual(widths(tables[0]));
    expect(view.container.querySelectorAll(".kp-md-run thead tr")).toHaveLength(
      1,
    );
    expect(tables[0].querySelector("thead")).not.toBeNull();
    const cell = view.container.querySelector("tbody td") as HTMLElement;
    expect(cell.style.textAlign).toBe("center");
    view.rerender(<MarkdownPreview darkMode={false} body={body(700)} />);
    await waitFor(() =>
      expect(
        view.container.querySelectorAll(".kp-md-run tbody tr")[700].textContent,
      ).toContain("v700 edited"),
    );
    expect(firstCells()).toHaveLength(1000);
    // Only the edited run's table was replaced; the others kept their rows.
    expect(view.container.querySelectorAll(".kp-md-run table")[0]).toBe(
      tables[0],
    );
  }, 30_000);

  it("draws a long paragraph as one paragraph of runs, every line in order", async () => {
    const lines = Array.from(
      { length: 600 },
      (_, i) => `line ${i} with **bold ${i}**`,
    );
    const view = await renderPreview({ body: lines.join("\n") });
    await waitFor(() =>
      expect(view.container.querySelectorAll("strong")).toHaveLength(600),
    );
    expect(view.container.querySelectorAll("p")).toHaveLength(1);
    const text = (view.container.querySelector("p") as HTMLElement)
      .textContent!;
    let at = -1;
    for (let i = 0; i < 600; i++) {
      const next = text.indexOf(`line ${i} with bold ${i}`, at + 1);
      expect(next).toBeGreaterThan(at);
      at = next;
    }
  }, 30_000);

  it("renders strikethrough and autolinks", async () => {
    const { container } = await renderPreview({
      body: "~~old~~ ~one~ www.example.com a@b.co",
    });
    expect(container.querySelectorAll("del").length).toBe(2);
    expect(
      Array.from(container.querySelectorAll("a")).map((a) =>
        a.getAttribute("href"),
      ),
    ).toEqual(["http://www.example.com", "mailto:a@b.co"]);
  });
});
