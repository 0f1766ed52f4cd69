#!/usr/bin/env python3
"""Writes our C++ declarations of the WebView2 COM interfaces from the interface table.

The WebView2 SDK cannot be installed on the build machine, so the Windows shell declares the
interfaces it talks to itself. The table (windows/webview2-interfaces.md in the shared folder)
lists every interface's IID, its base and its own methods in vtable order; a method declared out
of order calls the wrong slot in the runtime, so the header is made from the table by this
program and never edited by hand.

    generate_declarations.py TABLE.md [OUTPUT.h]

OUTPUT defaults to host/shell/win32/webview2/webview2_declarations.h under the repository. The
table is checked while it is read (numbering, method counts, known types, bases, unique IIDs
and enumerator values); any doubt stops the program with a message and writes nothing.
"""

from __future__ import annotations

import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
DEFAULT_OUTPUT = REPO_ROOT / "host/shell/win32/webview2/webview2_declarations.h"

# Types the mingw-w64 Windows headers give (windows.h, objidl.h, oaidl.h, eventtoken.h).
WINDOWS_TYPES = {
    "BOOL", "BYTE", "DWORD", "EventRegistrationToken", "HCURSOR", "HRESULT", "HWND", "INT",
    "INT32", "INT64", "IStream", "IUnknown", "LPCWSTR", "LPWSTR", "PCWSTR", "POINT", "RECT",
    "UINT", "UINT32", "UINT64", "VARIANT", "double", "int",
}

# Table entries that would be unsafe to declare as written: (interface, method, parameter index,
# type the table gives, type declared instead, why). A correction is skipped when the table
# already gives the declared type; a table giving a third type stops the program for review.
CORRECTIONS = [
    (
        "ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", "Invoke", 1,
        "ICoreWebView2Controller2 *", "ICoreWebView2Controller *",
        "the runtime hands over an ICoreWebView2Controller; ICoreWebView2Controller2 and later "
        "are obtained from it with QueryInterface, and only when the runtime has them",
    ),
]

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"


class TableError(Exception):
    pass


@dataclass
class Param:
    type: str  # normalised, e.g. "ICoreWebView2Settings**", "const LPCWSTR"
    name: str = ""

    def declaration(self) -> str:
        return f"{self.type} {self.name}" if self.name else self.type


@dataclass
class Method:
    name: str
    params: list[Param]
    correction_note: str = ""


@dataclass
class Interface:
    name: str
    iid: str
    base: str
    methods: list[Method] = field(default_factory=list)


@dataclass
class Enumeration:
    name: str
    members: list[tuple[str, int]]


@dataclass
class Struct:
    name: str
    fields: list[tuple[str, str]]  # (type, name)


@dataclass
class EntryPoint:
    name: str
    params: list[Param]


@dataclass
class Table:
    sdk_version: str
    entry_points: list[EntryPoint]
    structs: list[Struct]
    interfaces: list[Interface]
    enumerations: list[Enumeration]


def parse_param(text: str, where: str) -> Param:
    """Splits "const LPCWSTR", "ICoreWebView2 **" or "PCWSTR userDataFolder" into type and name."""
    tokens = re.findall(rf"{IDENT}|\*|\S", text)
    if not tokens or any(t != "*" and not re.fullmatch(IDENT, t) for t in tokens):
        raise TableError(f"{where}: cannot read the parameter '{text}'")
    name = ""
    type_words = [t for t in tokens if t not in ("const", "*")]
    if len(type_words) == 2 and tokens[-1] == type_words[-1]:
        name = tokens.pop()
    elif len(type_words) != 1:
        raise TableError(f"{where}: cannot read the parameter '{text}'")
    words: list[str] = []
    for t in tokens:
        if t == "*":
            words[-1] += "*"
        else:
            words.append(t)
    return Param(" ".join(words), name)


def base_type(param: Param) -> str:
    return next(w for w in param.type.replace("*", " ").split() if w != "const")


def parse_params(text: str, where: str) -> list[Param]:
    text = text.strip()
    if not text:
        return []
    return [parse_param(p, where) for p in text.split(",")]


def parse_struct_sentences(prose: str) -> list[Struct]:
    structs = []
    # "`COREWEBVIEW2_COLOR` is a struct of four `BYTE`s: `A`, `R`, `G`, `B`, in that order"
    counts = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8}
    for m in re.finditer(
        rf"`({IDENT})` is a struct of (\w+) `({IDENT})`s: ((?:`{IDENT}`, )*`{IDENT}`), in that order",
        prose,
    ):
        names = re.findall(r"`(\w+)`", m.group(4))
        if counts.get(m.group(2)) != len(names):
            raise TableError(f"struct {m.group(1)}: '{m.group(2)}' fields but {len(names)} named")
        structs.append(Struct(m.group(1), [(m.group(3), n) for n in names]))
    # "`X` is `UINT32 RepeatCount`, `UINT32 ScanCode`, then the `BOOL`s `A`, `B`, `C`, `D`"
    for m in re.finditer(
        rf"`({IDENT})` is ((?:`{IDENT} {IDENT}`, )+)then the `({IDENT})`s ((?:`{IDENT}`, )*`{IDENT}`)",
        prose,
    ):
        fields = [tuple(f.split()) for f in re.findall(r"`(\w+ \w+)`", m.group(2))]
        fields += [(m.group(3), n) for n in re.findall(r"`(\w+)`", m.group(4))]
        structs.append(Struct(m.group(1), fields))
    return structs


def parse_table(text: str) -> Table:
    lines = text.splitlines()
    version = re.search(r"WebView2 SDK (\d+(?:\.\d+)+)", text)
    if not version:
        raise TableError("the table does not name its WebView2 SDK version")

    first_heading = next((i for i, l in enumerate(lines) if l.startswith("## ")), len(lines))
    preamble = lines[:first_heading]

    entry_points = []
    for line in preamble:
        m = re.match(rf"- `({IDENT})\((.*)\)`", line)
        if m:
            entry_points.append(EntryPoint(m.group(1), parse_params(m.group(2), m.group(1))))
    if not entry_points:
        raise TableError("the table lists no loader entry points")

    structs = parse_struct_sentences("\n".join(preamble))

    interfaces: list[Interface] = []
    enumerations: list[Enumeration] = []
    current: Interface | None = None
    expected_count = 0
    in_enumerations = False

    def finish(interface: Interface | None, count: int) -> None:
        if interface is not None and len(interface.methods) != count:
            raise TableError(
                f"{interface.name}: says {count} own methods but lists {len(interface.methods)}"
            )

    for number, line in enumerate(lines[first_heading:], start=first_heading + 1):
        where = f"line {number}"
        if not line.strip():
            continue
        if line.startswith("# "):
            finish(current, expected_count)
            current = None
            if line.strip() != "# Enumerations":
                raise TableError(f"{where}: unknown part '{line.strip()}'")
            in_enumerations = True
            continue
        if in_enumerations:
            m = re.fullmatch(rf"- `({IDENT})`: (.*)", line)
            if not m:
                raise TableError(f"{where}: cannot read the enumeration line")
            items = m.group(2).split(", ")
            members = []
            for item in items:
                mm = re.fullmatch(rf"`({IDENT}) = (-?\d+)`", item.strip())
                if not mm:
                    raise TableError(f"{where}: cannot read the enumerator '{item}'")
                members.append((mm.group(1), int(mm.group(2))))
            enumerations.append(Enumeration(m.group(1), members))
            continue
        if line.startswith("## "):
            finish(current, expected_count)
            name = line[3:].strip()
            if not re.fullmatch(IDENT, name):
                raise TableError(f"{where}: '{name}' is not an interface name")
            current = Interface(name, "", "")
            expected_count = -1
            interfaces.append(current)
            continue
        if current is None:
            raise TableError(f"{where}: text outside an interface")
        m = re.fullmatch(
            rf"IID `([0-9a-fA-F]{{8}}(?:-[0-9a-fA-F]{{4}}){{3}}-[0-9a-fA-F]{{12}})` · "
            rf"base `({IDENT})` · (\d+) own methods, after the base's",
            line.strip(),
        )
        if m:
            if current.iid:
                raise TableError(f"{where}: {current.name} has a second IID line")
            current.iid, current.base, expected_count = m.group(1).lower(), m.group(2), int(m.group(3))
            continue
        # Only the plain form is accepted: a method marked as not returning HRESULT or not using
        # STDMETHODCALLTYPE would carry text after the closing backtick and stops the program.
        m = re.fullmatch(rf"(\d+)\. `({IDENT})\((.*)\)`", line.strip())
        if m:
            if not current.iid:
                raise TableError(f"{where}: {current.name} lists methods before its IID line")
            if int(m.group(1)) != len(current.methods) + 1:
                raise TableError(f"{where}: {current.name} method numbered {m.group(1)} out of order")
            current.methods.append(
                Method(m.group(2), parse_params(m.group(3), f"{current.name}::{m.group(2)}"))
            )
            continue
        raise TableError(f"{where}: cannot read '{line.strip()}'")
    finish(current, expected_count)

    table = Table(version.group(1), entry_points, structs, interfaces, enumerations)
    apply_corrections(table)
    validate(table)
    return table


def apply_corrections(table: Table) -> None:
    by_name = {i.name: i for i in table.interfaces}
    for interface, method, index, given, declared, why in CORRECTIONS:
        target = by_name.get(interface)
        if target is None:
            continue
        found = [m for m in target.methods if m.name == method]
        if len(found) != 1 or index >= len(found[0].params):
            raise TableError(f"{interface}::{method}: the correction no longer fits the table")
        param = found[0].params[index]
        if param.type == parse_param(declared, "correction").type:
            continue
        if param.type != parse_param(given, "correction").type:
            raise TableError(
                f"{interface}::{method}: parameter {index + 1} is now '{param.type}'; "
                f"review the correction to '{declared}'"
            )
        found[0].params[index] = Param(parse_param(declared, "correction").type, param.name)
        found[0].correction_note = (
            f"The table gives parameter {index + 1} as {param.type}; declared as "
            f"{found[0].params[index].type}: {why}."
        )


def validate(table: Table) -> None:
    names: dict[str, str] = {}

    def claim(name: str, kind: str) -> None:
        if name in names or name in WINDOWS_TYPES:
            raise TableError(f"{name} is declared twice ({names.get(name, 'Windows')}, {kind})")
        names[name] = kind

    for s in table.structs:
        claim(s.name, "struct")
        for field_type, _ in s.fields:
            if field_type not in WINDOWS_TYPES:
                raise TableError(f"struct {s.name}: unknown field type {field_type}")
    for e in table.enumerations:
        claim(e.name, "enumeration")
        values = [v for _, v in e.members]
        if len(set(values)) != len(values):
            raise TableError(f"{e.name}: two enumerators share a value")
        for member, _ in e.members:
            if not member.startswith(e.name + "_"):
                raise TableError(f"{e.name}: enumerator {member} does not carry the type's name")
            claim(member, "enumerator")
    iids: dict[str, str] = {}
    for i in table.interfaces:
        claim(i.name, "interface")
        if i.iid in iids:
            raise TableError(f"{i.name} and {iids[i.iid]} have the same IID")
        iids[i.iid] = i.name

    interfaces = {i.name: i for i in table.interfaces}
    known = WINDOWS_TYPES | set(names)
    for i in table.interfaces:
        if i.base != "IUnknown" and i.base not in interfaces:
            raise TableError(f"{i.name}: base {i.base} is not in the table")
        own = [m.name for m in i.methods]
        if len(set(own)) != len(own):
            raise TableError(f"{i.name}: a method name appears twice (COM has no overloads)")
        # A derived interface reusing a base method's name would hide the base method in C++.
        base = interfaces.get(i.base)
        seen = set()
        while base is not None:
            if base.name in seen:
                raise TableError(f"{i.name}: its bases form a cycle")
            seen.add(base.name)
            clash = set(own) & {m.name for m in base.methods}
            if clash:
                raise TableError(f"{i.name}: {sorted(clash)} also in its base {base.name}")
            base = interfaces.get(base.base)
        for m in i.methods:
            for p in m.params:
                if base_type(p) not in known:
                    raise TableError(f"{i.name}::{m.name}: unknown type {base_type(p)}")
    for e in table.entry_points:
        for p in e.params:
            if base_type(p) not in known:
                raise TableError(f"{e.name}: unknown type {base_type(p)}")


def base_first(interfaces: list[Interface]) -> list[Interface]:
    """Table order, except that every base comes before the interfaces derived from it."""
    by_name = {i.name: i for i in interfaces}
    ordered: list[Interface] = []
    placed: set[str] = set()

    def place(i: Interface) -> None:
        if i.name in placed:
            return
        if i.base in by_name:
            place(by_name[i.base])
        placed.add(i.name)
        ordered.append(i)

    for i in interfaces:
        place(i)
    return ordered


def iid_initializer(iid: str) -> str:
    parts = iid.split("-")
    tail = parts[3] + parts[4]
    data4 = ", ".join(f"0x{tail[k:k + 2]}" for k in range(0, 16, 2))
    return f"{{0x{parts[0]}, 0x{parts[1]}, 0x{parts[2]}, {{{data4}}}}}"


def render(table: Table) -> str:
    out: list[str] = []
    emit = out.append
    emit(f"// Generated from the WebView2 interface table of WebView2 SDK {table.sdk_version}; do not edit.")
    emit("// Made by tools/webview2/generate_declarations.py; check_declarations.sh compares.")
    emit("//")
    emit("// The WebView2 COM interfaces, their IIDs, enumerations and structs, and the loader's")
    emit("// entry points as function-pointer types (WebView2Loader.dll is loaded at run time).")
    emit("// Each interface's methods are in the runtime's vtable order, after its base's.")
    emit("// Strings the runtime returns (LPWSTR*) are freed with CoTaskMemFree.")
    emit("// clang-format off")
    emit("#pragma once")
    emit("")
    emit("#include <windows.h>")
    emit("#include <objidl.h>")
    emit("#include <oaidl.h>")
    emit("#include <eventtoken.h>")
    emit("")
    for i in table.interfaces:
        emit(f"struct {i.name};")
    emit("")
    for s in table.structs:
        emit(f"typedef struct {s.name} {{")
        for field_type, name in s.fields:
            emit(f"  {field_type} {name};")
        emit(f"}} {s.name};")
        emit("")
    for e in table.enumerations:
        emit(f"typedef enum {e.name} {{")
        for member, value in e.members:
            emit(f"  {member} = {value},")
        emit(f"}} {e.name};")
        emit("")
    for i in base_first(table.interfaces):
        emit(f"inline constexpr IID IID_{i.name} = {iid_initializer(i.iid)};  // {i.iid}")
        emit(f"struct {i.name} : public {i.base} {{")
        for m in i.methods:
            if m.correction_note:
                emit(f"  // {m.correction_note}")
            params = ", ".join(p.declaration() for p in m.params)
            emit(f"  virtual HRESULT STDMETHODCALLTYPE {m.name}({params}) = 0;")
        emit("};")
        emit("")
    for e in table.entry_points:
        params = ", ".join(p.declaration() for p in e.params)
        emit(f"typedef HRESULT(STDAPICALLTYPE* {e.name}Proc)({params});")
    emit("// clang-format on")
    return "\n".join(out) + "\n"


def main(argv: list[str]) -> int:
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print(f"usage: {Path(argv[0]).name} TABLE.md [OUTPUT.h]", file=sys.stderr)
        return 2
    table_path = Path(argv[1])
    output = Path(argv[2]) if len(argv) == 3 else DEFAULT_OUTPUT
    try:
        table = parse_table(table_path.read_text(encoding="utf-8"))
    except (OSError, TableError) as error:
        print(f"{table_path}: {error}", file=sys.stderr)
        return 1
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(render(table), encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
