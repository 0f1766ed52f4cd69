// Page entry: the global handlers (startup.ts, imported first), the
// application shell, then the database.

import "./startup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { db } from "./lib/db";
import { indexDraftLinks } from "./lib/media/draftLinks";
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

// Drafts stored before their media links were indexed (draftLinks.ts) get
// their lists in the background, a few at a time, after the start-up reads.
const INDEX_AFTER_MS = 5000;
const pause = () => new Promise<void>((resolve) => setTimeout(resolve, 20));
setTimeout(() => void indexDraftLinks(db, { pause }), INDEX_AFTER_MS);
