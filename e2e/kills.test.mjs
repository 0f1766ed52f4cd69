// The program killed (SIGKILL to all its processes at once) at a random moment
// while the user types: after each restart the store opens, every draft is a
// state it was once saved in (a prefix of what was typed: never a mix, never
// emptied), and what is missing is only the last moments of typing.
//
// KP_KILL_ROUNDS sets the number of rounds (a few in the suite; `make faults`
// runs 200). KP_KILL_SEED makes a run repeatable.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { track, killGroup } from "./lib/processes.mjs";
import { seededRandom } from "./lib/seededRandom.mjs";
import { editorText, storedDrafts } from "./lib/page.mjs";

const ROUNDS = Number(process.env.KP_KILL_ROUNDS ?? 4);
const { random, firstSeed } = seededRandom();

const KEY_DELAY_MS = 40;
const WRITE_SLACK_MS = 1000;
// What round `n` types: a tag that names the round, then text that makes any
// mix of two states visible (every position holds a different character).
const typedText = (n) => {
  let s = `r${n}:`;
  for (let i = 0; s.length < 400; i++) s += String.fromCharCode(97 + (i % 26)) + (i % 10);
  return s;
};

let display;
let profile;

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
});

after(async () => {
  await display?.stop();
});

// Types `text` with the real keyboard, in the background.
function typeInBackground(text) {
  return track(
    spawn("xdotool", ["type", "--delay", String(KEY_DELAY_MS), text], {
      env: { ...process.env, DISPLAY: display.display },
      stdio: "ignore",
      detached: true,
    }),
  );
}

function releaseKeys() {
  const keys = [..."abcdefghijklmnopqrstuvwxyz0123456789", "colon", "r", "shift"];
  spawnSync("xdotool", ["keyup", ...keys], { env: { ...process.env, DISPLAY: display.display } });
}

test(`${ROUNDS} kills while typing and autosaving lose nothing stored and only the last moments typed`, async () => {
  const rounds = []; // per round: what was typed, what the editor held when
  const figures = { rounds: 0, stored: 0, emptyKills: 0, maxMissingMs: 0, maxMissingChars: 0 };

  for (let n = 1; n <= ROUNDS + 1; n++) {
    const app = await launchApp({ display: display.display, profile });
    try {
      // The store opens, and holds each earlier round's note as a state it
      // was saved in.
      const drafts = await storedDrafts(app);
      for (const past of rounds) {
        const mine = drafts.filter((d) => d.body.startsWith(`r${past.n}:`));
        assert.ok(mine.length <= 1, `round ${past.n} is stored once, not ${mine.length} times`);
        const body = mine[0]?.body ?? "";
        assert.ok(typedText(past.n).startsWith(body), `round ${past.n} stored a mix: ${JSON.stringify(body)}`);
        if (past.checked) {
          assert.equal(body, past.stored, `round ${past.n} changed after it was checked`);
          continue;
        }
        past.checked = true;
        past.stored = body;
        // What was lost: the characters the editor showed before the kill
        // that the store does not hold, and for how long they had been typed.
        const shownBefore = past.samples.filter((s) => s.length > body.length);
        const missingSince = shownBefore.length ? past.killedAt - shownBefore[0].at : 0;
        const missingChars = (past.samples.at(-1)?.length ?? 0) - body.length;
        figures.maxMissingMs = Math.max(figures.maxMissingMs, missingSince);
        figures.maxMissingChars = Math.max(figures.maxMissingChars, missingChars);
        if (body) figures.stored++;
        else figures.emptyKills++;
      }
      if (n > ROUNDS) break;
      if (n % 10 === 0) console.log(`after ${n - 1} kills:`, JSON.stringify(figures));

      // A new note, then typing until the kill.
      await app.click(".kp-sidebar-new");
      for (const deadline = Date.now() + 10000; (await editorText(app)) !== ""; await sleep(50))
        if (Date.now() > deadline) throw new Error(`no empty note after 新建笔记: ${JSON.stringify(await editorText(app))}`);
      await app.click(".cm-content");
      const text = typedText(n);
      const round = { n, samples: [], killedAt: 0 };
      rounds.push(round);
      const typist = typeInBackground(text);
      const typingFor = 300 + random() * 2700;
      const start = Date.now();
      while (Date.now() - start < typingFor) {
        const shown = await editorText(app);
        round.samples.push({ at: Date.now(), length: shown.length });
        await sleep(50);
      }
      killGroup(app.child, "SIGKILL");
      round.killedAt = Date.now();
      killGroup(typist);
      // A typist killed between a key's press and its release leaves the key
      // held down (and repeating); release every key it may have pressed.
      await app.exited(10000);
      releaseKeys();
      figures.rounds++;
    } finally {
      await app.stop();
    }
  }
  console.log(`kills (seed ${firstSeed}):`, JSON.stringify(figures));
  // The autosave stores a note 600 ms after its first unsaved change, so that
  // with the write itself at most the last 800 ms are lost; a busy machine
  // (timers late, a slow write) and this test's 50 ms sampling come on top.
  assert.ok(figures.maxMissingMs <= 800 + WRITE_SLACK_MS, `lost ${figures.maxMissingMs} ms of typing`);
});
