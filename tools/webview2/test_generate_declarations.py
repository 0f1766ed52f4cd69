"""The declaration generator on small tables: what it writes, and the faulty tables it refuses."""

import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import generate_declarations as gen  # noqa: E402

# A small table in the shared table's form. The derived interface comes before its base, as the
# shared table does not promise any order.
TABLE = """# WebView2 interface facts

Source: WebView2 SDK 1.0.1150 (runtime 99 and later).

Entry points exported by the loader:
- `CreateThing(PCWSTR folder, ICoreWebView2Thing2 *)`
- `GetThingVersion(PCWSTR folder, LPWSTR *versionInfo)` — fails when there is none.

Types: `COREWEBVIEW2_COLOR` is a struct of four `BYTE`s: `A`, `R`, `G`, `B`, in that order; `COREWEBVIEW2_PHYSICAL_KEY_STATUS` is `UINT32 RepeatCount`, `UINT32 ScanCode`, then the `BOOL`s `IsExtendedKey`, `WasKeyDown`.

## ICoreWebView2Thing2
IID `00000002-0000-0000-0000-0000000000b2` · base `ICoreWebView2Thing` · 1 own methods, after the base's

1. `put_Color(COREWEBVIEW2_COLOR)`

## ICoreWebView2Thing
IID `76eceacb-0462-4d94-ac83-423a6793775e` · base `IUnknown` · 2 own methods, after the base's

1. `get_Kind(COREWEBVIEW2_THING_KIND *)`
2. `AddFilter(const LPCWSTR, const COREWEBVIEW2_THING_KIND)`

## ICoreWebView2CreateCoreWebView2ControllerCompletedHandler
IID `6c4819f3-c9b7-4260-8127-c9f5bde7f68c` · base `IUnknown` · 1 own methods, after the base's

1. `Invoke(HRESULT, ICoreWebView2Controller2 *)`

## ICoreWebView2Controller
IID `4d00c0d1-9434-4eb6-8078-8697a560334f` · base `IUnknown` · 1 own methods, after the base's

1. `Close()`

## ICoreWebView2Controller2
IID `c979903e-d4ca-4228-92eb-47ee3fa96eab` · base `ICoreWebView2Controller` · 1 own methods, after the base's

1. `get_DefaultBackgroundColor(COREWEBVIEW2_COLOR *)`

# Enumerations

- `COREWEBVIEW2_THING_KIND`: `COREWEBVIEW2_THING_KIND_ROUND = 0`, `COREWEBVIEW2_THING_KIND_SQUARE = 526`
"""


def render(table: str) -> str:
    return gen.render(gen.parse_table(table))


class WrittenHeader(unittest.TestCase):
    def test_layout_of_the_header(self):
        header = render(TABLE)
        lines = header.splitlines()
        self.assertEqual(
            lines[0],
            "// Generated from the WebView2 interface table of WebView2 SDK 1.0.1150; do not edit.",
        )
        # Every interface is forward-declared before any definition; a base is defined before
        # the interfaces derived from it, whatever the table's order.
        last_forward = lines.index("struct ICoreWebView2Controller2;")
        first_definition = next(i for i, l in enumerate(lines) if l.startswith("struct ") and "{" in l)
        self.assertLess(last_forward, first_definition)
        self.assertLess(
            header.index("struct ICoreWebView2Thing : public IUnknown {"),
            header.index("struct ICoreWebView2Thing2 : public ICoreWebView2Thing {"),
        )
        self.assertIn(
            "inline constexpr IID IID_ICoreWebView2Thing = {0x76eceacb, 0x0462, 0x4d94, "
            "{0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};",
            header,
        )
        self.assertIn(
            "struct ICoreWebView2Thing : public IUnknown {\n"
            "  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_THING_KIND*) = 0;\n"
            "  virtual HRESULT STDMETHODCALLTYPE AddFilter(const LPCWSTR, const COREWEBVIEW2_THING_KIND) = 0;\n"
            "};",
            header,
        )
        self.assertIn(
            "typedef enum COREWEBVIEW2_THING_KIND {\n  COREWEBVIEW2_THING_KIND_ROUND = 0,\n"
            "  COREWEBVIEW2_THING_KIND_SQUARE = 526,\n} COREWEBVIEW2_THING_KIND;",
            header,
        )
        self.assertIn(
            "typedef struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {\n  UINT32 RepeatCount;\n"
            "  UINT32 ScanCode;\n  BOOL IsExtendedKey;\n  BOOL WasKeyDown;\n}",
            header,
        )
        self.assertIn(
            "typedef HRESULT(STDAPICALLTYPE* GetThingVersionProc)(PCWSTR folder, LPWSTR* versionInfo);",
            header,
        )

    def test_controller_completed_handler_takes_the_first_controller(self):
        header = render(TABLE)
        self.assertIn("Invoke(HRESULT, ICoreWebView2Controller*) = 0;", header)
        self.assertIn("The table gives parameter 2 as ICoreWebView2Controller2*", header)
        fixed = TABLE.replace("Invoke(HRESULT, ICoreWebView2Controller2 *)",
                              "Invoke(HRESULT, ICoreWebView2Controller *)")
        self.assertNotIn("The table gives", render(fixed))


class RefusedTables(unittest.TestCase):
    # (what is wrong, text replaced, replacement, words of the expected message)
    CASES = [
        ("count differs from the list", "· 2 own methods", "· 3 own methods", "says 3 own methods but lists 2"),
        ("numbering skips", "2. `AddFilter", "3. `AddFilter", "numbered 3 out of order"),
        ("a method carries a mark", "1. `Close()`", "1. `Close()` (returns ULONG)", "cannot read"),
        ("unknown parameter type", "get_Kind(COREWEBVIEW2_THING_KIND *)", "get_Kind(THING_KIND *)",
         "unknown type THING_KIND"),
        ("unknown base", "base `ICoreWebView2Thing` ·", "base `ICoreWebView2Thingy` ·",
         "base ICoreWebView2Thingy is not in the table"),
        ("two interfaces share an IID", "00000002-0000-0000-0000-0000000000b2",
         "76eceacb-0462-4d94-ac83-423a6793775e", "have the same IID"),
        ("derived method hides a base method", "put_Color(COREWEBVIEW2_COLOR)", "get_Kind(COREWEBVIEW2_COLOR)",
         "also in its base"),
        ("enumerator without its type's name", "`COREWEBVIEW2_THING_KIND_SQUARE = 526`",
         "`COREWEBVIEW2_SQUARE = 526`", "does not carry the type's name"),
        ("two enumerators share a value", "SQUARE = 526", "SQUARE = 0", "share a value"),
        ("struct field count", "a struct of four `BYTE`s", "a struct of three `BYTE`s", "'three' fields"),
        ("no SDK version", "WebView2 SDK 1.0.1150", "WebView2", "does not name its WebView2 SDK version"),
        ("controller handler changed to a third type", "Invoke(HRESULT, ICoreWebView2Controller2 *)",
         "Invoke(HRESULT, IUnknown *)", "review the correction"),
    ]

    def test_faulty_tables_are_refused(self):
        for what, old, new, message in self.CASES:
            with self.subTest(what):
                self.assertIn(old, TABLE)
                with self.assertRaises(gen.TableError) as caught:
                    gen.parse_table(TABLE.replace(old, new, 1))
                self.assertIn(message, str(caught.exception))

    def test_a_refused_table_writes_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            table = Path(tmp) / "table.md"
            output = Path(tmp) / "out.h"
            table.write_text(TABLE.replace("· 2 own methods", "· 3 own methods"), encoding="utf-8")
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors):
                self.assertEqual(gen.main(["generate", str(table), str(output)]), 1)
            self.assertIn("says 3 own methods but lists 2", errors.getvalue())
            self.assertFalse(output.exists())


if __name__ == "__main__":
    unittest.main()
