// The File menu for tests: choosing an item with real clicks, the script that
// answers its dialogs, and note packages to import, made with Info-ZIP as
// another installation would have exported them (note.md, manifest.json and
// one media/<id> entry each).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// `media`: [{ id, kind, name, mime, bytes }]; answers the archive's path.
export function makeNotePackage(file, note, media) {
  const work = fs.mkdtempSync(path.join(path.dirname(file), "pkg-"));
  try {
    fs.writeFileSync(path.join(work, "note.md"), note);
    const manifest = media.map(({ id, kind, mime = null, name }) => ({ id, kind, mime, name }));
    fs.writeFileSync(path.join(work, "manifest.json"), JSON.stringify(manifest));
    fs.mkdirSync(path.join(work, "media"));
    for (const m of media) fs.writeFileSync(path.join(work, "media", m.id), m.bytes);
    fs.rmSync(file, { force: true });
    execFileSync("zip", ["-q", "-D", "-X", file, "note.md", "manifest.json", ...media.map((m) => `media/${m.id}`)], {
      cwd: work,
    });
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  return file;
}

// Each line answers the next open or save dialog: a path, or "cancel".
export function dialogScript(dir, lines) {
  const file = path.join(dir, "dialogs.txt");
  fs.writeFileSync(file, lines.join("\n") + "\n");
  return file;
}

// Chooses an item of the File menu by its label, with real clicks.
export async function chooseFileMenuItem(app, label) {
  await app.click(".kp-filemenu-button");
  const n = await app.waitFor(
    (l) => {
      const items = [...document.querySelectorAll(".kp-filemenu-list button")];
      const i = items.findIndex((b) => b.textContent === l);
      return i >= 0 ? i + 1 : null;
    },
    { args: [label] },
  );
  await app.click(`.kp-filemenu-list button:nth-of-type(${n})`);
}
