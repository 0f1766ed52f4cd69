// Page entry: the global handlers (startup.ts, imported first), the
// application shell, then the database.

import "./startup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { db } from "./lib/db";
import { indexDraftLinks } from "./lib/media/draftLinks";
import { indexDraftSummaries } from "./lib/draftSummaries";
import { afterNextPaint } from "./lib/afterPaint";
import { removeOrphanedMediaOfEarlierRuns } from "./lib/media";
import { App } from "./App";
import "./styles.css";

performance.mark("kp:modules");
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

// Opened once for the whole page, after the first frame (the draft list, its
// first reader, waits for that frame too); a failure surfaces as an unhandled
// rejection (logged). A second after it opened, once start-up is done, the
// media files a killed run left without records are removed.
const ORPHAN_CHECK_DELAY_MS = 1000;
afterNextPaint(
  () =>
    void db
      .open()
      .then(() =>
        setTimeout(
          () => void removeOrphanedMediaOfEarlierRuns(),
          ORPHAN_CHECK_DELAY_MS,
        ),
      ),
);

// Drafts stored before their media links (draftLinks.ts) or their list entries
// (draftSummaries.ts) were indexed get them in the background, a few at a
// time, after the start-up reads. A draft rewritten by the first pass gets both,
// so the second finds only what the first left.
const INDEX_AFTER_MS = 5000;
const pause = () => new Promise<void>((resolve) => setTimeout(resolve, 20));
setTimeout(
  () =>
    void indexDraftLinks(db, { pause }).then(() =>
      indexDraftSummaries(db, { pause }),
    ),
  INDEX_AFTER_MS,
);
