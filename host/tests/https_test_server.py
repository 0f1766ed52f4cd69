#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for download tests: serves a small PNG picture for
every GET with the given certificate, prints the chosen port on its first
line, and runs until its standard input closes."""
import http.server
import ssl
import sys
import threading

PNG = b"\x89PNG\r\n\x1a\n" + b"\x00" * 16


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(PNG)))
        self.end_headers()
        self.wfile.write(PNG)

    def log_message(self, *args):
        pass


def main():
    cert, key = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # the test closes our input when it is done
    server.shutdown()


if __name__ == "__main__":
    main()
