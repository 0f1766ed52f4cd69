// Page entry: the global handlers (startup.ts, imported first), the
// application shell, then the database.

import "./startup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { db } from "./lib/db";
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
