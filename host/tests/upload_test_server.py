"""A local HTTP server for the upload tests.

Prints its port, then serves until its standard input closes:
- POST /upload: stores the request's headers and body in the folder given as
  the first argument (headers.txt, body.bin) and answers a JSON envelope;
- POST /silent: reads the request and never answers;
- anything else: 404 with a body that is not JSON.
"""
import http.server
import os
import sys
import threading
import time

OUT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/silent":
            time.sleep(3600)
            return
        if self.path != "/upload":
            self.send_response(404)
            self.end_headers()
            self.wfile.write(b"<html>not here</html>")
            return
        with open(os.path.join(OUT, "headers.txt"), "w") as f:
            f.write(str(self.headers))
        with open(os.path.join(OUT, "body.bin"), "wb") as f:
            f.write(body)
        answer = b'{"code":0,"data":{"url":"http://files.example/a.png"}}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
os._exit(0)
