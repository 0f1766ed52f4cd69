import { describe, expect, it } from "vitest";
import {
  fontScaleLarger,
  fontScaleSmaller,
  parseFontScale,
  readDarkMode,
  zoomIn,
  zoomOut,
} from "./displaySettings";

function storageWith(entries: Record<string, string>): Storage {
  const s = new Map(Object.entries(entries));
  return {
    getItem: (k: string) => s.get(k) ?? null,
    setItem: (k: string, v: string) => void s.set(k, v),
    removeItem: (k: string) => void s.delete(k),
    clear: () => s.clear(),
    key: (i: number) => [...s.keys()][i] ?? null,
    get length() {
      return s.size;
    },
  };
}

describe("parseFontScale", () => {
  it.each<[string | null, number]>([
    [null, 1],
    ["1.3", 1.3],
    ["1.2abc", 1.2],
    ["0.8", 0.8],
    ["1.6", 1.6],
    ["2", 1],
    ["0.5", 1],
    ["abc", 1],
    ["Infinity", 1],
    ["", 1],
  ])("%j → %s", (stored, scale) => {
    expect(parseFontScale(stored)).toBe(scale);
  });
});

describe("font scale steps", () => {
  it("goes up by tenths to 1.6 and stays there", () => {
    const seen: number[] = [];
    let s = 1;
    for (let i = 0; i < 8; i++) seen.push((s = fontScaleLarger(s)));
    expect(seen).toEqual([1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.6, 1.6]);
  });
  it("goes down to 0.8 and stays there", () => {
    expect([
      fontScaleSmaller(1),
      fontScaleSmaller(0.9),
      fontScaleSmaller(0.8),
    ]).toEqual([0.9, 0.8, 0.8]);
  });
});

describe("preview zoom steps", () => {
  it("reaches 2 in seven steps up and 0.75 in two steps down", () => {
    const up: number[] = [];
    let z = 1;
    for (let i = 0; i < 8; i++) up.push((z = zoomIn(z)));
    expect(up).toEqual([1.15, 1.3, 1.45, 1.6, 1.75, 1.9, 2, 2]);
    expect([zoomOut(1), zoomOut(0.85), zoomOut(0.75)]).toEqual([
      0.85, 0.75, 0.75,
    ]);
  });
});

describe("stored settings", () => {
  it.each<[Record<string, string>, boolean, boolean]>([
    [{}, true, true],
    [{}, false, false],
    [{ kestrelpad_dark: "false" }, true, false],
    [{ kestrelpad_dark: "true" }, false, true],
  ])("dark mode from %j with system dark %s → %s", (entries, system, dark) => {
    expect(readDarkMode(storageWith(entries), system)).toBe(dark);
  });
});
