// Display settings kept in Web Storage: dark mode and the font scale.

export const DARK_KEY = "kestrelpad_dark";
export const FONT_SCALE_KEY = "kestrelpad_font_scale";

export const FONT_SCALE_MIN = 0.8;
export const FONT_SCALE_MAX = 1.6;

const round2 = (n: number) => Math.round(n * 100) / 100;

/** Stored dark mode when present, else the system's preference. */
export function readDarkMode(
  storage: Storage,
  systemPrefersDark: boolean,
): boolean {
  const stored = storage.getItem(DARK_KEY);
  return stored === null ? systemPrefersDark : stored === "true";
}

/** The number the stored text begins with, when within 0.8 … 1.6; else 1. */
export function parseFontScale(stored: string | null): number {
  if (stored === null) return 1;
  const value = Number.parseFloat(stored);
  return Number.isFinite(value) &&
    value >= FONT_SCALE_MIN &&
    value <= FONT_SCALE_MAX
    ? value
    : 1;
}

export function fontScaleLarger(scale: number): number {
  return round2(Math.min(FONT_SCALE_MAX, scale + 0.1));
}

export function fontScaleSmaller(scale: number): number {
  return round2(Math.max(FONT_SCALE_MIN, scale - 0.1));
}

export const ZOOM_MIN = 0.75;
export const ZOOM_MAX = 2;

export function zoomIn(zoom: number): number {
  return Math.min(ZOOM_MAX, round2(zoom + 0.15));
}

export function zoomOut(zoom: number): number {
  return Math.max(ZOOM_MIN, round2(zoom - 0.15));
}
