"""The fake WebView2 runtime, driven by the smoke host under Wine.

Needs KP_WIN_BUILD (the Windows build folder), and the Wine set-up of
scripts/run-wine-tests.sh (WINEPREFIX, DISPLAY); run through ctest there.
"""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fake_webview2_client import (FakeWebView2, FakeWebView2Error, build_dir,  # noqa: E402
                                  start_under_wine)

START_URI = "https://example.invalid/index.html"
USER_DATA = "C:\\users\\渠岚 data"
TITLE = "Fake WebView2 smoke host 渠岚"


def names(calls):
    return [c["name"] for c in calls]


class FakeWebView2Smoke(unittest.TestCase):
    """One run of the smoke host; the tests go in order and the last closes it."""

    @classmethod
    def setUpClass(cls):
        out = os.path.join(build_dir(), "fake-webview2")
        cls.tmp = tempfile.TemporaryDirectory(prefix="fake-webview2-")
        cls.output = open(os.path.join(cls.tmp.name, "stdout.txt"), "w+b")
        cls.program = start_under_wine(
            os.path.join(cls.tmp.name, "run"),
            os.path.join(out, "fake_webview2_smoke_host.exe"),
            os.path.join(out, "WebView2Loader.dll"),
            stdout=cls.output)
        cls.fake = FakeWebView2()
        try:
            cls.fake.connect(cls.program.port_file, timeout=120)
            cls.fake.wait_for(lambda c: ["https://example.invalid/index.html"] in [
                x["args"] for x in c if x["name"] == "ICoreWebView2::Navigate"],
                60, "the smoke host's first Navigate")
        except BaseException:
            cls.program.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.fake.close()
        cls.program.stop()
        cls.output.close()
        cls.tmp.cleanup()

    def checks_printed(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read().decode("utf-8", "replace").splitlines()

    def test_1_recorded_calls_in_order(self):
        calls = self.fake.calls()
        order = names(calls)
        for earlier, later in [
            ("GetAvailableCoreWebView2BrowserVersionString",
             "CreateCoreWebView2EnvironmentWithOptions"),
            ("CreateCoreWebView2EnvironmentWithOptions",
             "ICoreWebView2Environment::CreateCoreWebView2Controller"),
            ("ICoreWebView2Environment::CreateCoreWebView2Controller",
             "ICoreWebView2Controller::get_CoreWebView2"),
            ("ICoreWebView2::AddWebResourceRequestedFilter", "ICoreWebView2::Navigate"),
        ]:
            with self.subTest(earlier=earlier, later=later):
                self.assertIn(earlier, order)
                self.assertIn(later, order)
                self.assertLess(order.index(earlier), order.index(later))
        env = [c["args"] for c in calls if c["name"] == "CreateCoreWebView2EnvironmentWithOptions"]
        self.assertEqual(env, [[None, USER_DATA]])
        self.assertIn(["https://example.invalid/*", 0],
                      [c["args"] for c in calls
                       if c["name"] == "ICoreWebView2::AddWebResourceRequestedFilter"])
        self.assertIn([{"name": "IsStatusBarEnabled", "value": False}],
                      [c["args"] for c in calls
                       if c["name"] == "ICoreWebView2Settings::put_IsStatusBarEnabled"])
        # The parent of the controller is the smoke host's top-level window.
        window = self.fake.wait_for_window(lambda w: "hwnd" in w, 30, "the window facts")
        parents = [c["args"][0] for c in calls
                   if c["name"] == "ICoreWebView2Environment::CreateCoreWebView2Controller"]
        self.assertEqual(parents, [window["hwnd"]])
        # Unique event tokens.
        tokens = [c["args"][0] for c in calls if c["name"].split("::")[-1].startswith("add_")]
        self.assertEqual(len(tokens), len(set(tokens)), tokens)

    def test_2_requests(self):
        cases = [
            # name, request fields, expected response body or None when unfiltered
            ("unfiltered host", dict(uri="https://other.invalid/a.txt"), None),
            ("filtered GET", dict(uri="https://example.invalid/a.txt"),
             b"hello GET https://example.invalid/a.txt"),
            ("answered through a deferral", dict(uri="https://example.invalid/deferred/b.txt"),
             b"hello GET https://example.invalid/deferred/b.txt"),
            ("POST body", dict(uri="https://example.invalid/save", method="POST",
                               body="ünïcode body\r\nline 2"),
             "hello POST https://example.invalid/save\nünïcode body\r\nline 2".encode()),
            ("binary POST body, deferred", dict(uri="https://example.invalid/deferred/bin",
                                                method="POST", body=bytes(range(256))),
             b"hello POST https://example.invalid/deferred/bin\n" + bytes(range(256))),
            ("document context", dict(uri="https://example.invalid/", context="document"),
             b"hello GET https://example.invalid/"),
        ]
        for name, fields, body in cases:
            with self.subTest(name):
                answer = self.fake.request(**fields)
                if body is None:
                    self.assertEqual(answer, {"filtered": False})
                    continue
                self.assertTrue(answer["filtered"], answer)
                response = answer["response"]
                self.assertIsNotNone(response, f"no response was put: {answer}")
                self.assertEqual(response["status"], 200)
                self.assertEqual(response["reason"], "OK")
                self.assertEqual(response["body"], body)
                self.assertEqual(response["headers"]["Content-Type"], "text/plain; charset=utf-8")
                self.assertEqual(response["headers"]["X-Appended"], "yes")
                self.assertNotIn("X-Echo", response["headers"])

    def test_2a_filters(self):
        # The second filter: "https://*.example.test/assets/*.css", stylesheets only.
        cases = [
            ("https://cdn.example.test/assets/site.css", "stylesheet", True),
            ("https://a.b.example.test/assets/deep/x.css", "stylesheet", True),
            ("https://cdn.example.test/assets/site.css", "image", False),
            ("https://cdn.example.test/assets/site.css.map", "stylesheet", False),
            ("https://example.test/assets/site.css", "stylesheet", False),
            ("http://example.invalid/a", "fetch", False),
            ("https://example.invalid/", "other", True),
        ]
        for uri, context, filtered in cases:
            with self.subTest(uri=uri, context=context):
                answer = self.fake.request(uri, context=context)
                self.assertEqual(answer["filtered"], filtered, answer)

    def test_2b_requests_without_an_answer(self):
        self.assertEqual(self.fake.request("https://example.invalid/unanswered"),
                         {"filtered": True, "response": None})
        # A deferral never completed ends in a timeout answer, and the port goes on.
        with self.assertRaisesRegex(FakeWebView2Error, "timeout"):
            self.fake.request("https://example.invalid/never", timeout_ms=300)
        self.assertEqual(self.fake.ping()["pong"], True)

    def test_3_request_header_echoed(self):
        answer = self.fake.request("https://example.invalid/echo",
                                   headers={"X-Echo-Me": "value 渠 1", "Accept": "*/*"})
        self.assertEqual(answer["response"]["headers"]["X-Echo"], "value 渠 1")
        printed = self.checks_printed()
        self.assertIn("check request header iterator ok", printed)

    def test_4_navigation(self):
        blocked = self.fake.navigate("https://blocked.invalid/page")
        self.assertEqual(blocked, {"cancelled": True, "source": START_URI})
        committed = self.fake.navigate("https://example.invalid/next.html", user_initiated=False)
        self.assertEqual(committed, {"cancelled": False,
                                     "source": "https://example.invalid/next.html"})
        started = self.fake.calls_named("ICoreWebView2NavigationStartingEventArgs::put_Cancel")
        self.assertEqual(started, [[True]])

    def test_5_new_window_and_web_message(self):
        self.assertEqual(self.fake.new_window("https://example.invalid/popup"),
                         {"handled": True, "newWindow": False})
        self.assertEqual(self.fake.new_window("https://example.invalid/deferred/popup"),
                         {"handled": True, "newWindow": False})
        self.assertEqual(self.fake.web_message('{"kind":"ping","n":1}'), {"handlers": 1})
        self.assertIn(['{"kind":"ping","n":1}'],
                      self.fake.calls_named("ICoreWebView2::PostWebMessageAsJson"))

    def test_6_window_facts(self):
        w = self.fake.wait_for_window(lambda w: w.get("visible"), 30, "a visible window")
        self.assertEqual(w["title"], TITLE)
        self.assertTrue(w["caption"])
        self.assertFalse(w["minimized"])
        self.assertFalse(w["topmost"])
        self.assertTrue(w["controllerVisible"])
        bounds, rect, child = w["controllerBounds"], w["rect"], w["childRect"]
        # The browser window fills the client area the host gave the controller.
        self.assertEqual(child["right"] - child["left"], bounds["right"] - bounds["left"])
        self.assertEqual(child["bottom"] - child["top"], bounds["bottom"] - bounds["top"])
        self.assertGreater(bounds["right"], 0)
        self.assertGreater(bounds["bottom"], 0)
        self.assertGreaterEqual(child["left"], rect["left"])
        self.assertLessEqual(child["right"], rect["right"])
        self.assertGreaterEqual(child["top"], rect["top"])
        self.assertLessEqual(child["bottom"], rect["bottom"])
        self.assertLess(w["monitor"]["left"], w["monitor"]["right"])

    def test_7_protocol_errors_keep_the_connection(self):
        for line in ["not json", '{"op":"no-such-op"}', '["op"]', '{"op":"request"}',
                     '{"op":"request","uri":"https://example.invalid/x","context":"nope"}']:
            with self.subTest(line=line):
                self.assertIn("error", self.fake.send_line(line))
        self.assertEqual(self.fake.ping(), {"pong": True, "controller": True})
        with self.assertRaises(FakeWebView2Error):
            self.fake.call("post-message", message="WM_NOT_A_MESSAGE")

    def test_9_close_ends_the_program(self):
        self.assertEqual(self.fake.post_message("WM_CLOSE"), {})
        self.assertEqual(self.program.wait(60), 0)
        printed = self.checks_printed()
        failures = [line for line in printed if " FAIL" in line]
        self.assertEqual(failures, [], "\n".join(printed))
        for check in ["browser version", "environment completes later, from the message loop",
                      "controller created", "webview is ICoreWebView2 only",
                      "controller answers ICoreWebView2Controller2",
                      "half transparent background refused", "QueryInterface keeps identity",
                      "browser process id", "settings", "first navigation commits",
                      "missing request header is not found", "closed webview refuses calls"]:
            self.assertIn(f"check {check} ok", printed)
        self.assertEqual(printed[-1], "smoke host done")


if __name__ == "__main__":
    unittest.main(verbosity=2)
