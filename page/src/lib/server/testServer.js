// Test helper: a real HTTP server on 127.0.0.1 standing in for the sync
// middleware. Each request is recorded (multipart bodies parsed) and answered
// by the test's handler; every answer allows the page's cross-origin calls.
// Plain JavaScript: the page's type checking knows no Node.js modules.

import http from "node:http";

export async function startTestServer(handler = () => ({ body: { code: 0 } })) {
  let current = handler;
  const requests = [];
  const open = new Set();
  const server = http.createServer((req, res) => {
    res.setHeader("Access-Control-Allow-Origin", "*");
    res.setHeader(
      "Access-Control-Allow-Headers",
      "Authorization, Content-Type",
    );
    res.setHeader("Access-Control-Allow-Methods", "GET, POST");
    if (req.method === "OPTIONS") {
      res.end();
      return;
    }
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", async () => {
      const bytes = Buffer.concat(chunks);
      const type = String(req.headers["content-type"] ?? "");
      const form = type.startsWith("multipart/form-data")
        ? new Map(
            await new Response(bytes, {
              headers: { "content-type": type },
            }).formData(),
          )
        : null;
      const received = {
        method: req.method ?? "",
        path: req.url ?? "",
        headers: req.headers,
        text: form ? "" : bytes.toString("utf8"),
        form,
      };
      requests.push(received);
      const reply = await current(received);
      if (reply.hang) {
        open.add(res);
        return;
      }
      res.statusCode = reply.status ?? 200;
      res.end(
        typeof reply.body === "string"
          ? reply.body
          : JSON.stringify(reply.body ?? null),
      );
    });
  });
  await new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve()),
  );
  const { port } = server.address();
  return {
    base: `http://127.0.0.1:${port}`,
    requests,
    setHandler(next) {
      current = next;
    },
    close() {
      for (const res of open) res.destroy();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
