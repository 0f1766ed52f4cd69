// Page entry: the global handlers (startup.ts, imported first), the
// application shell, then the database.

import "./startup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { databaseLoaded, loadDatabase } from "./lib/database";
import { indexDraftLinks } from "./lib/media/draftLinks";
import { indexDraftSummaries } from "./lib/draftSummaries";
import { removeOrphanedMediaOfEarlierRuns } from "./lib/media";
import { App } from "./App";
import "./styles.css";

performance.mark("kp:modules");
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

// Opened once for the whole page when the draft list, its first reader, has
// loaded it after the shell's first frame; a failure surfaces as an unhandled
// rejection (logged). A second after it opened, once start-up is done, the
// media files a killed run left without records are removed.
const ORPHAN_CHECK_DELAY_MS = 1000;
void databaseLoaded()
  .then((db) => db.open())
  .then(() =>
    setTimeout(
      () => void removeOrphanedMediaOfEarlierRuns(),
      ORPHAN_CHECK_DELAY_MS,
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
    void loadDatabase().then((db) =>
      indexDraftLinks(db, { pause }).then(() =>
        indexDraftSummaries(db, { pause }),
      ),
    ),
  INDEX_AFTER_MS,
);
