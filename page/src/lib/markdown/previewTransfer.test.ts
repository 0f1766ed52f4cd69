import { describe, expect, it } from "vitest";
import { PreviewDocument } from "./previewDocument";
import { TreeShipper, TreeStore, type RenderAnswer } from "./previewTransfer";

// What crosses to the page is a structured clone, as postMessage makes it.
const across = (answer: RenderAnswer): RenderAnswer => structuredClone(answer);

const body = (...blocks: string[]) => blocks.join("\n\n");

describe("render transfer between the preview worker and the page", () => {
  it("sends each tree once and gives the page the same tree objects again", () => {
    const doc = new PreviewDocument();
    const shipper = new TreeShipper();
    const store = new TreeStore();

    const first = across(
      shipper.ship(1, doc.render(body("# A", "para", "- x"), "")),
    );
    expect(first.trees).toHaveLength(3);
    const shown = store.receive(first);

    const second = across(
      shipper.ship(2, doc.render(body("# A", "para edited", "- x"), "")),
    );
    expect(second.trees).toHaveLength(1);
    const next = store.receive(second);
    expect(next.blocks[0].tree).toBe(shown.blocks[0].tree);
    expect(next.blocks[2].tree).toBe(shown.blocks[2].tree);
    expect(next.blocks[1].tree).not.toBe(shown.blocks[1].tree);
  });

  it("sends a tree again once both sides have dropped it", () => {
    const doc = new PreviewDocument();
    const shipper = new TreeShipper();
    const store = new TreeStore();
    store.receive(across(shipper.ship(1, doc.render(body("one", "two"), ""))));
    store.receive(across(shipper.ship(2, doc.render("one", ""))));
    const back = across(shipper.ship(3, doc.render(body("one", "two"), "")));
    expect(back.trees).toHaveLength(1);
    expect(() => store.receive(back)).not.toThrow();
  });

  it("keeps the trees of answers the page no longer draws", () => {
    const doc = new PreviewDocument();
    const shipper = new TreeShipper();
    const store = new TreeStore();
    // The page takes in a stale answer without drawing it; the trees it
    // brought are named by the next answer without being sent again.
    store.receive(across(shipper.ship(1, doc.render(body("a", "b"), ""))));
    const latest = across(shipper.ship(2, doc.render(body("a", "b", "c"), "")));
    expect(latest.trees).toHaveLength(1);
    expect(store.receive(latest).blocks.map((b) => b.tree !== null)).toEqual([
      true,
      true,
      true,
    ]);
  });

  it("drops source positions but for headings", () => {
    const doc = new PreviewDocument();
    const answer = across(
      new TreeShipper().ship(1, doc.render(body("text", "## Title"), "")),
    );
    const [paragraph, heading] = answer.trees.map(([, tree]) => tree);
    const p = paragraph.children[0];
    const h = heading.children[0];
    expect(p.position).toBeUndefined();
    expect(h.type === "element" && h.tagName).toBe("h2");
    expect(h.position?.start.line).toBe(1);
  });
});

describe("long tables across to the page", () => {
  const table = (edit: number) =>
    "| n | v |\n|---|---|\n" +
    Array.from(
      { length: 1000 },
      (_, i) => `| ${i} | v${i}${i === edit ? " edited" : ""} |`,
    ).join("\n");

  it("sends the tree of the edited run only, and the page keeps the others", () => {
    const doc = new PreviewDocument();
    const shipper = new TreeShipper();
    const store = new TreeStore();
    const shown = store.receive(
      across(shipper.ship(1, doc.render(table(-1), ""))),
    ).blocks[0];
    const answer = across(shipper.ship(2, doc.render(table(500), "")));
    expect(answer.trees).toHaveLength(1);
    const next = store.receive(answer).blocks[0];
    expect(next.key).toBe(shown.key);
    const kept = next.runs!.map((run, i) => run.tree === shown.runs![i]?.tree);
    expect(kept.filter((same) => !same)).toEqual([false]);
    const edited = next.runs![kept.indexOf(false)].tree;
    expect(JSON.stringify(edited)).toContain("v500 edited");
  });
});

describe("parsing ahead", () => {
  it("leaves the same render as parsing everything at once", () => {
    const text =
      Array.from(
        { length: 300 },
        (_, i) => `## H${i}\n\nText ${i} with [^n${i % 3}] and **bold**.`,
      ).join("\n\n") + "\n\n[^n0]: zero\n[^n1]: one\n[^n2]: two";
    const ahead = new PreviewDocument();
    let rounds = 0;
    while (!ahead.parseAhead(text, 0)) rounds++;
    expect(rounds).toBeGreaterThan(10);
    const whole = new PreviewDocument().render(text, "");
    const after = ahead.render(text, "", 0);
    expect(after.complete).toBe(true);
    expect(JSON.stringify(after)).toBe(JSON.stringify(whole));
  });
});
