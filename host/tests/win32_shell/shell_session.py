"""kestrelpad.exe under Wine against the fake WebView2 runtime: starting it,
speaking to its page bridge as the page would, and reading what it did.

Needs KP_WIN_BUILD (the Windows build folder) and the Wine set-up of
scripts/run-wine-tests.sh (WINEPREFIX, DISPLAY).
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fake_webview2"))
from fake_webview2_client import (FakeWebView2, build_dir, start_under_wine,  # noqa: E402
                                  windows_path)

ORIGIN = "http://kestrelpad.localhost"
ENTRY = ORIGIN + "/index.html"
DISPATCH = "window.__kestrelpadDispatch&&window.__kestrelpadDispatch("


def wine_user_folder(known):
    """The Linux path of a folder of the prefix's user ("AppData/Roaming")."""
    users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
    user = os.environ.get("USER") or "root"
    if not os.path.isdir(os.path.join(users, user)):
        user = next(u for u in sorted(os.listdir(users)) if u not in ("Public",))
    return os.path.join(users, user, known), user


def wine_reg_add(key, name, value):
    subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def record_opened_addresses(record_file):
    """Makes Wine's browser hand-off (what ShellExecute does with a web or mail
    address) write the address to `record_file` instead of starting a browser."""
    script = record_file + ".sh"
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record_file}"\n')
    os.chmod(script, 0o755)
    for name in ("Browsers", "Mailers"):
        wine_reg_add(r"HKCU\Software\Wine\WineBrowser", name, script)


class Session:
    """One run of kestrelpad.exe with the fake runtime beside it."""

    def __init__(self, args=(), extra_env=None, folder=None):
        build = build_dir()
        self.tmp = tempfile.TemporaryDirectory(prefix="kp-shell-")
        self.folder = folder or os.path.join(self.tmp.name, "run")
        self.log_dir = os.path.join(self.tmp.name, "log")
        os.makedirs(self.log_dir)
        env = {"KESTRELPAD_LOG_DIR": windows_path(self.log_dir)}
        env.update(extra_env or {})
        self.program = start_under_wine(
            self.folder, os.path.join(build, "kestrelpad.exe"),
            os.path.join(build, "fake-webview2", "WebView2Loader.dll"), args=list(args),
            extra_env=env)
        self.fake = FakeWebView2()
        try:
            self.fake.connect(self.program.port_file, timeout=120)
            self.fake.wait_for(lambda c: [ENTRY] in self.args_of("ICoreWebView2::Navigate", c),
                               60, "the page's first load")
        except BaseException:
            self.stop()
            raise
        boot = self.args_of("ICoreWebView2::AddScriptToExecuteOnDocumentCreated")[0][0]
        self.boot_script = boot
        self.token = re.search(r'"token":"([0-9a-f]+)"', boot).group(1)
        self.media_base = re.search(r'"mediaBase":"([^"]+)"', boot).group(1)

    def stop(self):
        self.fake.close()
        self.program.stop()
        self.tmp.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # What the program did.
    def args_of(self, name, calls=None):
        return [c["args"] for c in (calls if calls is not None else self.fake.calls())
                if c["name"] == name]

    def scripts_run(self, calls=None):
        return [a[0] for a in self.args_of("ICoreWebView2::ExecuteScript", calls)]

    def events(self, calls=None):
        """The host events sent to the page, as (name, payload)."""
        found = []
        for script in self.scripts_run(calls):
            if script.startswith(DISPATCH) and script.endswith(");"):
                name, payload = json.loads("[" + script[len(DISPATCH):-2] + "]")
                found.append((name, payload))
        return found

    def wait_for_event(self, name, timeout=20, what=None):
        self.fake.wait_for(lambda c: any(n == name for n, _ in self.events(c)), timeout,
                           what or f"the event {name}")
        return [p for n, p in self.events() if n == name]

    def log_text(self):
        text = ""
        for name in os.listdir(self.log_dir):
            with open(os.path.join(self.log_dir, name), encoding="utf-8", errors="replace") as f:
                text += f.read()
        return text

    # The page's own requests.
    def page_headers(self, content_type="application/json"):
        return {"X-KestrelPad-Token": self.token, "Origin": ORIGIN,
                "Referer": ENTRY, "Sec-Fetch-Mode": "cors", "Content-Type": content_type}

    def post(self, path, body="{}", headers=None, method="POST", body_bytes=None):
        return answer(self.fake.request(
            ORIGIN + path, method=method,
            headers=headers if headers is not None else self.page_headers(),
            body=body_bytes if body_bytes is not None else body, context="fetch"))

    def invoke(self, command, args=None):
        status, _, body = self.post("/ipc/" + command, json.dumps(args or {}))
        if status != 200:
            raise AssertionError(f"{command} answered {status}: {body!r}")
        return json.loads(body)

    def shell(self, op, args=None):
        return self.post("/shell/" + op, json.dumps(args or {}))

    def get(self, uri, headers=None, context="document"):
        return answer(self.fake.request(uri, method="GET", headers=headers or {},
                                        context=context))

    def ready(self):
        status, _, body = self.shell("ready")
        if status != 200:
            raise AssertionError(f"ready answered {status}: {body!r}")


def answer(reply):
    """(status, headers, body bytes) of a request the program answered."""
    if not reply.get("filtered"):
        raise AssertionError("the request was not the program's to answer")
    response = reply.get("response")
    if response is None:
        raise AssertionError("the program left the request without an answer")
    return response["status"], response["headers"], response["body"]


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError(f"timed out after {timeout} s waiting for {what}")
