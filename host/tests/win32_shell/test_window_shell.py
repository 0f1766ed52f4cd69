"""The Windows shell as the runtime meets it: kestrelpad.exe under Wine, with
real Win32 windows, against the fake WebView2 runtime, which records every
call and raises the events a page, a user or Explorer would cause."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shell_session import (ENTRY, ORIGIN, Session, record_opened_addresses,  # noqa: E402
                           wait_until, wine_user_folder)


def media_address(base, windows_path):
    """The page's address of a file under the media base, as fileUrl makes it."""
    segments = windows_path.replace("\\", "/").split("/")
    return base + "/" + "/".join(urllib.parse.quote(s, safe="") for s in segments)


class OneRun(unittest.TestCase):
    """One run of the program serves the checks that leave it as it was."""

    @classmethod
    def setUpClass(cls):
        cls.record = tempfile.NamedTemporaryFile(prefix="kp-opened-", delete=False).name
        record_opened_addresses(cls.record)
        cls.s = Session()

    @classmethod
    def tearDownClass(cls):
        cls.s.stop()
        os.remove(cls.record)
        if os.path.exists(cls.record + ".sh"):
            os.remove(cls.record + ".sh")

    def opened(self):
        with open(self.record) as f:
            return f.read().split()

    def test_starts_the_runtime_with_the_profile_and_rules_of_the_app(self):
        s = self.s
        created = s.args_of("CreateCoreWebView2EnvironmentWithOptions")
        self.assertEqual(len(created), 1)
        self.assertIsNone(created[0][0])  # the installed runtime, not a folder of our own
        self.assertTrue(created[0][1].endswith("\\AppData\\Local\\com.kestrelpad.app"),
                        created[0][1])
        settings = {a[0]["name"]: a[0]["value"]
                    for c in s.fake.calls() if c["name"].startswith("ICoreWebView2Settings::put_")
                    for a in [c["args"]]}
        self.assertEqual(settings["IsWebMessageEnabled"], False)
        self.assertEqual(settings["AreHostObjectsAllowed"], False)
        self.assertEqual(settings["AreDevToolsEnabled"], False)
        self.assertEqual(s.args_of("ICoreWebView2::AddWebResourceRequestedFilter"),
                         [[ORIGIN + "/*", 0]])
        # The token reaches the app's own top frame only.
        self.assertIn("window.top!==window", s.boot_script)
        self.assertIn('location.origin!=="http://kestrelpad.localhost"', s.boot_script)
        self.assertRegex(s.token, "^[0-9a-f]{32}$")
        self.assertTrue(s.media_base.startswith(ORIGIN + "/media/"))
        self.assertNotIn(s.token, s.media_base)
        self.assertIn("starting with the WebView2 runtime 120.0.0.0", s.log_text())

    def test_the_window(self):
        w = self.s.fake.wait_for_window(lambda w: w["visible"], 20, "a visible window")
        self.assertEqual(w["title"], "渠岚录")
        self.assertTrue(w["maximized"])
        self.assertTrue(w["caption"])
        self.assertTrue(w["controllerVisible"])
        b = w["controllerBounds"]
        self.assertGreater(b["right"] - b["left"], 400)
        self.assertGreater(b["bottom"] - b["top"], 300)

    def test_the_page_files_and_nothing_else(self):
        s = self.s
        status, headers, body = s.get(ENTRY)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8")
        self.assertIn("<title>渠岚录</title>", body.decode())
        script = body.decode().split('<script type="module" crossorigin src="')[1].split('"')[0]
        status, headers, js = s.get(ORIGIN + script, context="script")
        self.assertEqual(status, 200)
        self.assertIn("javascript", headers["Content-Type"])
        self.assertGreater(len(js), 10000)
        self.assertEqual(s.get(ORIGIN + "/")[0], 200)
        for path in ("/missing.js", "/../../windows/win.ini", "/assets/..%2f..%2fwin.ini",
                     "/C:/windows/win.ini", "/%2e%2e/%2e%2e/windows/win.ini"):
            status, _, body = s.get(ORIGIN + path)
            self.assertEqual(status, 404, path)
        self.assertEqual(s.post("/index.html")[0], 405)
        # Other addresses are not the program's: the filter leaves them to the network.
        self.assertFalse(s.fake.request("https://example.com/x")["filtered"])
        self.assertFalse(s.fake.request("http://kestrelpad.localhost.example.com/")["filtered"])

    def test_the_bridge_answers_the_page_and_refuses_everyone_else(self):
        s = self.s
        # The folders the About dialog names for a backup.
        dirs = s.invoke("get_data_dirs")
        self.assertTrue(dirs["dataDir"].endswith("\\AppData\\Roaming\\com.kestrelpad.app"), dirs)
        self.assertTrue(dirs["webviewDir"].endswith(
            "\\AppData\\Local\\com.kestrelpad.app\\EBWebView\\Default"), dirs)
        page = s.page_headers()
        refusals = {
            "no token": {k: v for k, v in page.items() if k != "X-KestrelPad-Token"},
            "wrong token": {**page, "X-KestrelPad-Token": "0" * 32},
            "foreign origin": {**page, "Origin": "https://evil.example"},
            "https origin": {**page, "Origin": "https://kestrelpad.localhost"},
            "the Linux page's origin": {**page, "Origin": "kestrelpad://localhost"},
            "referer outside": {**page, "Referer": "https://evil.example/kestrelpad.localhost/"},
            "no referer, foreign origin": {**{k: v for k, v in page.items() if k != "Referer"},
                                           "Origin": "https://evil.example"},
            "no referer, wrong token": {**{k: v for k, v in page.items() if k != "Referer"},
                                        "X-KestrelPad-Token": "1" * 32},
            "no-cors": {**page, "Sec-Fetch-Mode": "no-cors"},
            "form submission": {**page, "Sec-Fetch-Mode": "navigate"},
        }
        for what, headers in refusals.items():
            for path in ("/ipc/get_data_dirs", "/shell/fullscreen"):
                status, _, body = s.post(path, '{"on":true}', headers=headers)
                self.assertEqual((status, body), (403, b"forbidden"), f"{what} {path}")
        self.assertEqual(s.post("/ipc/get_data_dirs", method="GET")[0], 403)
        # The runtime may show the host a request without its Referer: the
        # token is proof enough then.
        no_referer = {k: v for k, v in page.items() if k != "Referer"}
        self.assertEqual(s.post("/ipc/get_data_dirs", headers=no_referer)[0], 200)
        # Errors of the page's own calls are told, not hidden.
        status, _, body = s.post("/ipc/no_such_command")
        self.assertEqual(status, 500)
        self.assertIn(b"no_such_command", body)
        self.assertEqual(s.shell("no-such-op")[0], 404)
        self.assertEqual(s.shell("theme", {"theme": "blue"})[0], 400)
        self.assertEqual(s.shell("fullscreen", {})[0], 400)
        self.assertEqual(s.shell("reload")[0], 404)  # the test driver's only
        w = s.fake.window()
        self.assertTrue(w["caption"], "no refused request changed the window")

    def test_a_file_sent_as_bytes_is_stored_and_served_back_as_media(self):
        s = self.s
        data = bytes(range(256)) * 40
        args = urllib.parse.quote(json.dumps({"name": "规范 v2.pdf"}))
        status, _, body = s.post("/ipc/import_attachment_file", body_bytes=data,
                                 headers={**s.page_headers("application/octet-stream"),
                                          "X-KestrelPad-Args": args})
        self.assertEqual(status, 200, body)
        stored = json.loads(body)
        self.assertIn("\\AppData\\Roaming\\com.kestrelpad.app\\attachments\\", stored["path"])
        roaming, _ = wine_user_folder(os.path.join("AppData", "Roaming"))
        linux = os.path.join(roaming, "com.kestrelpad.app", "attachments",
                             stored["path"].split("\\")[-1])
        with open(linux, "rb") as f:
            self.assertEqual(f.read(), data)

        address = media_address(s.media_base, stored["path"])
        status, headers, body = s.get(address, context="media")
        self.assertEqual((status, body), (200, data))
        self.assertEqual(headers["Content-Type"], "application/pdf")
        self.assertEqual(headers["Content-Security-Policy"], "sandbox")
        status, headers, body = s.get(address, headers={"Range": "bytes=256-259"}, context="media")
        self.assertEqual((status, body), (206, bytes([0, 1, 2, 3])))
        self.assertEqual(headers["Content-Range"], f"bytes 256-259/{len(data)}")
        self.assertEqual(s.get(address, headers={"Range": "bytes=999999-"})[0], 416)

        wrong_token = address.replace(s.media_base, ORIGIN + "/media/" + "0" * 32)
        self.assertEqual(s.get(wrong_token)[0], 403)
        self.assertEqual(s.get(media_address(s.media_base, "C:\\windows\\win.ini"))[0], 403)
        status, _, _ = s.get(address.replace("/attachments/", "/attachments/../attachments/"))
        self.assertIn(status, (400, 403))
        bad_args = {**s.page_headers("application/octet-stream"), "X-KestrelPad-Args": "%zz"}
        status, _, _ = s.post("/ipc/import_attachment_file", body_bytes=b"x", headers=bad_args)
        self.assertEqual(status, 400)

    def test_web_messages_reach_nothing(self):
        self.assertEqual(self.s.fake.web_message('{"cmd":"get_data_dirs"}')["handlers"], 0)

    def test_full_screen_and_back(self):
        s = self.s
        before = s.fake.window()
        try:
            self.assertEqual(s.shell("fullscreen", {"on": True})[0], 200)
            s.fake.wait_for_window(lambda w: not w["caption"] and w["rect"] == w["monitor"], 10,
                                   "the window to cover its monitor without a frame")
        finally:
            self.assertEqual(s.shell("fullscreen", {"on": False})[0], 200)
        w = s.fake.wait_for_window(lambda w: w["caption"], 10, "the frame to come back")
        self.assertEqual(w["maximized"], before["maximized"])
        for theme in ("dark", "light"):
            self.assertEqual(s.shell("theme", {"theme": theme})[0], 200)

    def test_navigation_keeps_the_page_and_sends_links_to_the_browser(self):
        s = self.s
        s.ready()
        cases = [
            # uri, user initiated, opened in the browser
            (ENTRY, True, False),  # a reload would throw the page away
            ("https://example.com/clicked", True, True),
            ("https://example.com/scripted", False, False),
            ("mailto:chief@example.com", False, True),
            ("file:///C:/windows/win.ini", True, False),
            ("data:text/html,<p>x</p>", True, False),
            (ORIGIN + "/other.html", False, False),
        ]
        for uri, user, _ in cases:
            answer = s.fake.navigate(uri, user_initiated=user)
            self.assertTrue(answer["cancelled"], uri)
            self.assertEqual(answer["source"], ENTRY, uri)
        for uri, user in (("https://example.com/new", True), ("about:blank", True),
                          ("javascript:alert(1)", True)):
            answer = s.fake.new_window(uri, user_initiated=user)
            self.assertEqual(answer, {"handled": True, "newWindow": False}, uri)
        wanted = ["https://example.com/clicked", "mailto:chief@example.com",
                  "https://example.com/new"]
        wait_until(lambda: sorted(self.opened()) == sorted(wanted), 30,
                   f"the browser to be given {wanted} (it got {self.opened()})")
        time.sleep(1)  # nothing else follows late
        self.assertEqual(sorted(self.opened()), sorted(wanted))


class Launches(unittest.TestCase):
    """Start, hand-over, close: each with a run of its own."""

    def test_events_wait_for_the_page_and_a_second_launch_hands_its_file_over(self):
        roaming, _ = wine_user_folder("Documents")
        os.makedirs(roaming, exist_ok=True)
        first_note = os.path.join(roaming, "笔记 一.md")
        second_note = os.path.join(roaming, "笔记 二.md")
        for path in (first_note, second_note):
            with open(path, "w") as f:
                f.write("# 渠岚\n")
        first_arg = "C:\\users\\" + os.path.basename(os.path.dirname(roaming)) + \
            "\\Documents\\笔记 一.md"
        second_arg = first_arg.replace("一", "二")
        with Session(args=[first_arg]) as s:
            time.sleep(1)
            self.assertEqual(s.events(), [], "nothing is sent before the page is ready")
            s.ready()
            opened = s.wait_for_event("open-file")
            self.assertEqual(len(opened), 1)
            self.assertIn("笔记 一.md", json.dumps(opened[0], ensure_ascii=False))

            second = subprocess.run(["wine", os.path.join(s.folder, "kestrelpad.exe"), second_arg],
                                    env={**os.environ}, timeout=60,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.assertEqual(second.returncode, 0)
            s.fake.wait_for(lambda c: len([n for n, _ in s.events(c) if n == "open-file"]) == 2,
                            20, "the handed-over file")
            handed = [p for n, p in s.events() if n == "open-file"][1]
            self.assertIn("笔记 二.md", json.dumps(handed, ensure_ascii=False))
            self.assertTrue(s.fake.window()["visible"])
            self.assertEqual(len(s.args_of("CreateCoreWebView2EnvironmentWithOptions")), 1)

    def test_closing_waits_for_the_page_to_store_its_note(self):
        with Session() as s:
            s.ready()
            s.fake.post_message("WM_CLOSE")
            s.wait_for_event("close-requested")
            self.assertIsNone(s.program.process.poll(), "the window waits for the page")
            self.assertEqual(s.fake.window()["visible"], True)
            self.assertEqual(s.shell("close-ready")[0], 200)
            self.assertEqual(s.program.wait(30), 0)

    def test_a_page_that_does_not_answer_does_not_keep_the_window(self):
        with Session() as s:
            s.ready()
            s.fake.post_message("WM_CLOSE")
            s.wait_for_event("close-requested")
            self.assertEqual(s.program.wait(30), 0)

    def test_the_end_of_the_session_waits_for_the_page_to_store_its_note(self):
        with Session() as s:
            s.ready()
            s.fake.post_message("WM_QUERYENDSESSION")
            s.wait_for_event("close-requested")
            s.fake.post_message("WM_ENDSESSION", wparam=1)
            self.assertEqual(s.shell("close-ready")[0], 200)
            wait_until(lambda: "the session ends; the page stored its note" in s.log_text(), 20,
                       "the page's answer to end the session with")

    def test_the_end_of_the_session_does_not_wait_forever(self):
        with Session() as s:
            s.ready()
            s.fake.post_message("WM_QUERYENDSESSION")
            s.wait_for_event("close-requested")
            s.fake.post_message("WM_ENDSESSION", wparam=1)
            wait_until(lambda: "the page did not answer in time" in s.log_text(), 20,
                       "the end of the session's wait")
            self.assertIsNone(s.program.process.poll(), "only Windows ends the process")

    def test_a_page_that_never_started_closes_at_once(self):
        with Session() as s:
            s.fake.post_message("WM_CLOSE")
            self.assertEqual(s.program.wait(30), 0)

    def test_the_quick_note_shortcut(self):
        with Session() as s:
            s.ready()
            if "Ctrl+Shift+M is not available" in s.log_text():
                self.fail("the shortcut was not registered: " + s.log_text())
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+m"], check=True,
                           timeout=30)
            s.wait_for_event("trigger-quick-note", 20, "the shortcut's quick note")
            self.assertTrue(s.fake.window()["visible"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
