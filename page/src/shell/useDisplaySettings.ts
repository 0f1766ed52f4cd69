// Dark mode and font scale: restored from Web Storage, applied to the root
// element, stored again on every change, and dark mode mirrored in the
// window's theme through the host.

import { useCallback, useLayoutEffect, useEffect, useState } from "react";
import {
  DARK_KEY,
  FONT_SCALE_KEY,
  fontScaleLarger,
  fontScaleSmaller,
  parseFontScale,
  readDarkMode,
} from "../lib/displaySettings";
import { setWindowTheme } from "../lib/host";

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-color-scheme: dark)").matches
    : false;
}

export function useDisplaySettings(storage: Storage) {
  const [dark, setDark] = useState(() =>
    readDarkMode(storage, systemPrefersDark()),
  );
  const [fontScale, setFontScale] = useState(() =>
    parseFontScale(storage.getItem(FONT_SCALE_KEY)),
  );

  // Applied before the first paint so the page never flashes the other theme.
  useLayoutEffect(() => {
    document.documentElement.classList.toggle("dark", dark);
    storage.setItem(DARK_KEY, String(dark));
  }, [dark, storage]);

  useLayoutEffect(() => {
    document.documentElement.style.setProperty(
      "--font-scale",
      String(fontScale),
    );
    storage.setItem(FONT_SCALE_KEY, String(fontScale));
  }, [fontScale, storage]);

  useEffect(() => {
    setWindowTheme(dark ? "dark" : "light").catch(() => {
      // The window keeps its theme; the page looks right anyway.
    });
  }, [dark]);

  return {
    dark,
    toggleDark: useCallback(() => setDark((d) => !d), []),
    fontScale,
    fontLarger: useCallback(() => setFontScale(fontScaleLarger), []),
    fontSmaller: useCallback(() => setFontScale(fontScaleSmaller), []),
  };
}
