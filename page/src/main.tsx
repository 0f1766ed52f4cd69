// Page entry: the global handlers (startup.ts, imported first), the database,
// then the application shell.

import "./startup";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { db } from "./lib/db";
import { App } from "./App";
import "./styles.css";

// Opened once for the whole page; a failure surfaces as an unhandled rejection (logged).
void db.open();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
