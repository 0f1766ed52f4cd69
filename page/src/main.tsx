import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

function App() {
  return <div id="app">渠岚录</div>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
