// Builds bench/floor_page.tsx into a directory the bare window can serve
// (bench/tools/kp_bare_webview.c, given the directory): an index.html and one
// minified module, bundled with the page's own packages.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.join(here, "..", "page");
const require = createRequire(path.join(pageDir, "package.json"));

const INDEX = `<!doctype html>
<html lang="zh-CN">
  <head><meta charset="UTF-8" /><title>floor</title><script type="module" src="/floor.js"></script></head>
  <body><div id="root"></div></body>
</html>
`;

/** Returns the directory holding the built floor page; the caller removes it. */
export async function buildFloorPage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kp-floor-"));
  const { build } = require("rolldown");
  await build({
    input: path.join(here, "floor_page.tsx"),
    platform: "browser",
    cwd: pageDir,
    resolve: { modules: ["node_modules", path.join(pageDir, "node_modules")] },
    transform: { jsx: "react-jsx", define: { "process.env.NODE_ENV": '"production"' } },
    output: { file: path.join(dir, "floor.js"), format: "esm", minify: true },
    logLevel: "silent",
  });
  fs.writeFileSync(path.join(dir, "index.html"), INDEX);
  return dir;
}
