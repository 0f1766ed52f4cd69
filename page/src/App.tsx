// Wiring: the application shell with every region's component, the editor's
// paste and drop handling and the dialogs. Each region's component gets its
// data and callbacks from the shell through a slot adapter.

import { AppShell } from "./AppShell";

export function App() {
  return <AppShell />;
}
