/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";

// Workers have no document: packages that ship a DOM-based browser build
// are given their plain build inside the preview worker.
const workerBuilds: Plugin = {
  name: "kestrelpad-worker-builds",
  enforce: "pre",
  resolveId(id) {
    if (id === "decode-named-character-reference")
      return new URL(
        "node_modules/decode-named-character-reference/index.js",
        import.meta.url,
      ).pathname;
    return null;
  },
};

// The page is served by the host from memory under kestrelpad://localhost/, so
// every asset is addressed relative to the root.
export default defineConfig({
  plugins: [react()],
  base: "/",
  worker: {
    format: "es",
    plugins: () => [workerBuilds],
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
