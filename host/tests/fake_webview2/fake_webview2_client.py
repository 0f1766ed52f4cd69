"""Drives the fake WebView2 runtime (WebView2Loader.dll beside a Windows
program run under Wine) through its loopback control port.

Python 3 standard library only. See README.md beside this file.
"""

import base64
import json
import os
import shutil
import socket
import subprocess
import time

POLL_SECONDS = 0.05


class FakeWebView2Error(RuntimeError):
    """The fake answered with {"error": ...} or could not be reached."""


def build_dir():
    """The Windows build folder (KP_WIN_BUILD), once the Wine set-up of
    scripts/run-wine-tests.sh is known to be there."""
    build = os.environ.get("KP_WIN_BUILD")
    if not build:
        raise RuntimeError("KP_WIN_BUILD must name the Windows build folder")
    for var in ("WINEPREFIX", "DISPLAY"):
        if not os.environ.get(var):
            raise RuntimeError(f"{var} is not set: run under scripts/run-wine-tests.sh")
    return build


def windows_path(path):
    """The Wine (Z: drive) form of an absolute Linux path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class FakeWebView2:
    def __init__(self):
        self._sock = None
        self._buffer = b""

    def connect(self, port_file, timeout=60.0):
        """Waits for the port file, then for the connection; fails loudly
        naming what it waited for."""
        deadline = time.monotonic() + timeout
        port = None
        while port is None:
            try:
                with open(port_file, encoding="ascii") as f:
                    text = f.read()
                if text.endswith("\n"):
                    port = int(text.strip())
            except FileNotFoundError:
                pass
            if port is None:
                if time.monotonic() > deadline:
                    raise FakeWebView2Error(
                        f"the fake did not write its control port to {port_file} "
                        f"within {timeout:.0f} s (was WebView2Loader.dll loaded and "
                        f"KP_FAKE_WEBVIEW2_PORT_FILE set?)")
                time.sleep(POLL_SECONDS)
        last = None
        while True:
            try:
                self._sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError as e:
                last = e
                if time.monotonic() > deadline:
                    raise FakeWebView2Error(
                        f"could not connect to the fake's control port 127.0.0.1:{port} "
                        f"within {timeout:.0f} s: {last}")
                time.sleep(POLL_SECONDS)
        return self

    def close(self):
        if self._sock is not None:
            self._sock.close()
            self._sock = None

    def send_line(self, line, timeout=60.0):
        """Sends one raw line and returns the parsed answer (errors included)."""
        if self._sock is None:
            raise FakeWebView2Error("not connected")
        self._sock.settimeout(timeout)
        self._sock.sendall(line.encode("utf-8") + b"\n")
        while b"\n" not in self._buffer:
            try:
                chunk = self._sock.recv(65536)
            except socket.timeout:
                raise FakeWebView2Error(
                    f"no answer from the fake within {timeout:.0f} s to {line[:200]}")
            if not chunk:
                raise FakeWebView2Error(
                    f"the fake closed the control connection (did the program end?) "
                    f"before answering {line[:200]}")
            self._buffer += chunk
        answer, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(answer.decode("utf-8"))

    def call(self, op, **fields):
        """One operation; raises FakeWebView2Error when the answer is an error."""
        request = dict(fields, op=op)
        limit = request.get("timeoutMs", 20000) / 1000 + 30
        answer = self.send_line(json.dumps(request), timeout=limit)
        if "error" in answer:
            raise FakeWebView2Error(f"{op}: {answer['error']}")
        return answer

    def ping(self):
        return self.call("ping")

    def calls(self):
        return self.call("calls")["calls"]

    def calls_named(self, name):
        return [c["args"] for c in self.calls() if c["name"] == name]

    def request(self, uri, method="GET", headers=None, body=None, context="fetch",
                timeout_ms=20000):
        """Raises WebResourceRequested; `body` as str or bytes. The answer's
        response carries "body" (bytes) decoded from "bodyBase64"."""
        fields = {"uri": uri, "method": method, "headers": headers or {},
                  "context": context, "timeoutMs": timeout_ms}
        if isinstance(body, bytes):
            fields["bodyBase64"] = base64.b64encode(body).decode("ascii")
        elif body is not None:
            fields["body"] = body
        answer = self.call("request", **fields)
        response = answer.get("response")
        if response is not None:
            response["body"] = base64.b64decode(response["bodyBase64"])
        return answer

    def navigate(self, uri, user_initiated=True, redirected=False):
        return self.call("navigate", uri=uri, userInitiated=user_initiated,
                         redirected=redirected)

    def new_window(self, uri, user_initiated=True, timeout_ms=20000):
        return self.call("new-window", uri=uri, userInitiated=user_initiated,
                         timeoutMs=timeout_ms)

    def web_message(self, json_text, source=None):
        fields = {"json": json_text}
        if source is not None:
            fields["source"] = source
        return self.call("web-message", **fields)

    def window(self):
        return self.call("window")

    def post_message(self, message, wparam=0, lparam=0):
        return self.call("post-message", message=message, wParam=wparam, lParam=lparam)

    def wait_for(self, predicate, timeout, what, state=None):
        """Polls `state()` (default: the recorded calls) every 50 ms until
        `predicate(state)` is true; fails naming `what` and the last state.
        An error answer (no controller yet, say) counts as not yet."""
        state = state or self.calls
        deadline = time.monotonic() + timeout
        last = None
        while True:
            try:
                last = state()
                if predicate(last):
                    return last
            except FakeWebView2Error as e:
                last = f"error: {e}"
            if time.monotonic() > deadline:
                shown = json.dumps(last, ensure_ascii=False)
                if len(shown) > 4000:
                    shown = shown[:2000] + " ... " + shown[-2000:]
                raise AssertionError(f"timed out after {timeout} s waiting for {what}; "
                                     f"last state: {shown}")
            time.sleep(POLL_SECONDS)

    def wait_for_window(self, predicate, timeout, what):
        return self.wait_for(predicate, timeout, what, state=self.window)


class WineProgram:
    """A Windows program started under Wine with the fake beside it."""

    def __init__(self, process, folder, port_file):
        self.process = process
        self.folder = folder
        self.port_file = port_file

    def wait(self, timeout):
        """The exit code; fails loudly when the program is still running."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s")

    def output(self):
        """Standard output, once the program has ended."""
        return self.process.stdout.read().decode("utf-8", "replace") if self.process.stdout else ""

    def stop(self, grace=10.0):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=grace)


def start_under_wine(folder, exe, fake_dll, args=(), extra_env=None, stdout=None):
    """Copies `exe` and the fake `fake_dll` (WebView2Loader.dll) into `folder`
    and starts `wine <copy> args...`; WINEPREFIX, DISPLAY and the like come from
    the caller's environment. The port file is `folder`/fake-webview2.port."""
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, os.path.basename(exe))
    shutil.copy2(exe, copy)
    shutil.copy2(fake_dll, os.path.join(folder, "WebView2Loader.dll"))
    port_file = os.path.join(folder, "fake-webview2.port")
    if os.path.exists(port_file):
        os.remove(port_file)
    env = dict(os.environ)
    env["KP_FAKE_WEBVIEW2_PORT_FILE"] = windows_path(port_file)
    env.update(extra_env or {})
    process = subprocess.Popen(["wine", copy, *args], cwd=folder, env=env,
                               stdin=subprocess.DEVNULL, stdout=stdout,
                               stderr=subprocess.DEVNULL)
    return WineProgram(process, folder, port_file)
