// Real HTTP servers on 127.0.0.1 for the app to talk to.
import http from "node:http";
import { once } from "node:events";

// Serves `routes` ({"/path": {type, body, status}} or a handler function).
export async function startServer(routes) {
  const server = http.createServer((req, res) => {
    if (typeof routes === "function") return routes(req, res);
    const route = routes[req.url.split("?")[0]];
    if (!route) {
      res.writeHead(404);
      return res.end("not found");
    }
    res.writeHead(route.status || 200, { "Content-Type": route.type || "text/html; charset=utf-8" });
    res.end(route.body);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, close: () => new Promise((r) => server.close(r)) };
}
