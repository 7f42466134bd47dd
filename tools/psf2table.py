#!/usr/bin/env python3
"""Builds a C++ font table of code page 437 from Linux console fonts (PSF).

usage: psf2table.py NAME HEIGHT OUT.cpp SOURCE...

Each SOURCE is PATH[@CODEPAGE][:RANGES]. PATH box8 stands for the box
drawing, shades and blocks made by rule in box8.py (8 rows), and a PATH
ending in .txt for glyph pictures drawn by hand (see glyphs8.txt); both are
this project's own. A PSF with a unicode table gives,
for each code point, the glyph mapped to that code point's character (or to
a close stand-in from ALTERNATES). A PSF without a table is laid out in a
code page, named after @ (cp437, cp865, ...). RANGES (such as 20-7e,b0-df)
limits the code points a source may give. For each code point the first
source that has it wins. Codes 0 and 255 stay blank.
"""
import gzip
import os
import struct
import subprocess
import textwrap
import sys

# Codes 1 to 31 and 127 are pictographs in code page 437.
PICTOGRAPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# Stand-ins that fonts map instead of the code page's own character.
ALTERNATES = {
    0x10: "▶", 0x11: "◀", 0xE1: "β", 0xE3: "∏", 0xE4: "∑", 0xE6: "μ",
    0xEA: "Ω", 0xED: "ϕ∅", 0xEE: "∈", 0xEF: "⋂", 0xF9: "·", 0xFA: "⋅",
}


def cp437_char(code):
    if 1 <= code <= 31:
        return PICTOGRAPHS[code - 1]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def read_psf(path):
    """Returns (height, glyphs, table) where table maps characters to glyph numbers."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        if mode & 6:
            pos, glyph = 4 + count * height, 0
            while glyph < count and pos + 1 < len(data):
                (u,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if u == 0xFFFF:
                    glyph += 1
                elif u == 0xFFFE:  # sequences are skipped up to the glyph's end
                    while struct.unpack_from("<H", data, pos)[0] != 0xFFFF:
                        pos += 2
                else:
                    table.setdefault(chr(u), glyph)
        return height, glyphs, table
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572 or width != 8:
        sys.exit(f"{path}: not an 8-pixel-wide PSF font")
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    if flags & 1:
        pos, glyph = header + count * size, 0
        while glyph < count and pos < len(data):
            b = data[pos]
            if b == 0xFF:
                glyph, pos = glyph + 1, pos + 1
            elif b == 0xFE:
                while data[pos] != 0xFF:
                    pos += 1
            else:
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                table.setdefault(data[pos:pos + n].decode("utf-8"), glyph)
                pos += n
    return height, glyphs, table


def read_pictures(path, height):
    """Returns {code: glyph} from a text file of glyph pictures."""
    glyphs, code, rows = {}, None, []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("# "):  # rows have no spaces
            continue
        if code is None:
            text, _, ch = line.partition(" ")
            code = int(text, 16)
            if ch != cp437_char(code):
                sys.exit(f"{path}:{number}: code {code:02X} is {cp437_char(code)}, not {ch}")
            continue
        if len(line) != 8 or set(line) - set("#."):
            sys.exit(f"{path}:{number}: a row is eight of '#' and '.'")
        rows.append(int(line.replace("#", "1").replace(".", "0"), 2))
        if len(rows) == height:
            glyphs[code], code, rows = bytes(rows), None, []
    if code is not None:
        sys.exit(f"{path}: glyph {code:02X} has fewer than {height} rows")
    return glyphs


def read_source(path, height):
    """Returns (height, glyphs, table); own sources give glyphs as {code: glyph}."""
    if path == "box8":
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        sys.dont_write_bytecode = True  # no __pycache__ in tools/
        import box8

        return 8, box8.glyphs(), None
    if path.endswith(".txt"):
        return height, read_pictures(path, height), None
    return read_psf(path)


def parse_source(argument):
    path, ranges = argument, None
    if ":" in argument:
        path, text = argument.split(":", 1)
        ranges = []
        for part in text.split(","):
            lo, _, hi = part.partition("-")
            ranges.append((int(lo, 16), int(hi or lo, 16)))
    path, _, codepage = path.partition("@")
    return path, codepage, ranges


def glyph_from(source, code):
    path, codepage, ranges, (height, glyphs, table) = source
    if ranges and not any(lo <= code <= hi for lo, hi in ranges):
        return None
    if table is None:
        return glyphs.get(code)
    if codepage:
        ch = cp437_char(code)
        try:
            index = ch.encode(codepage)[0] if code >= 32 and code != 127 else code
        except UnicodeEncodeError:
            return None
        return glyphs[index]
    for ch in cp437_char(code) + ALTERNATES.get(code, ""):
        if ch in table:
            return glyphs[table[ch]]
    return None


def usable(glyph, code):
    # Some fonts map characters they do not draw to a blank glyph.
    return glyph is not None and (any(glyph) or code == 0x20)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    name, height, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    sources = []
    for argument in sys.argv[4:]:
        path, codepage, ranges = parse_source(argument)
        font = read_source(path, height)
        if font[0] != height:
            sys.exit(f"{path}: glyphs are {font[0]} rows high, not {height}")
        sources.append((path, codepage, ranges, font))
    cells, origin = [bytes(height)] * 256, {}
    for code in range(1, 255):
        for number, source in enumerate(sources):
            glyph = glyph_from(source, code)
            if usable(glyph, code):
                cells[code] = glyph
                origin.setdefault(number, []).append(code)
                break
        else:
            sys.exit(f"no source has a glyph for code {code:#04x}")
    with open(out, "w") as f:
        f.write(f"// The built-in {height}-row font, code page 437, made by tools/psf2table.py\n")
        own = any(origin_of(path) == OWN for path, _, _, _ in sources)
        f.write(f"// from Linux console fonts{' and glyphs of this project' if own else ''}:\n")
        packages = []
        for number, (path, codepage, _, _) in enumerate(sources):
            package = origin_of(path)
            packages.append(package)
            where = package if package == OWN else f"Debian package {package}"
            shown = "tools/box8.py" if path == "box8" else path
            f.write(f"//   {shown}{'@' + codepage if codepage else ''} ({where}):\n")
            for line in textwrap.wrap(spans(origin.get(number, [])), 86):
                f.write(f"//     codes {line}\n")
        for package in dict.fromkeys(packages):
            note = f"Licence of {package}: {LICENCES.get(package, 'see the package')}"
            for line in textwrap.wrap(note, 96, subsequent_indent="  ", break_on_hyphens=False):
                f.write(f"// {line}\n")
        f.write('#include "core/dseg.h"\n\n')
        f.write("// clang-format off\n")
        f.write(f'const uint8_t rt::{name}[256 * {height}] = {{\n')
        for code in range(256):
            row = ", ".join(f"0x{b:02X}" for b in cells[code])
            f.write(f"    {row},  // {code:#04x}\n")
        f.write("};\n")
        f.write("// clang-format on\n")


def spans(codes):
    out, start = [], None
    for i, code in enumerate(codes):
        if start is None:
            start = code
        if i + 1 == len(codes) or codes[i + 1] != code + 1:
            out.append(f"{start:02X}" if start == code else f"{start:02X}-{code:02X}")
            start = None
    return ", ".join(out) or "none"


def origin_of(path):
    if path == "box8" or path.endswith(".txt"):
        return OWN
    try:
        found = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    except OSError:
        return "unknown"
    return found.stdout.split(":", 1)[0] if found.returncode == 0 else "unknown"


OWN = "this project"

LICENCES = {
    OWN: "MIT, as the rest of it (LICENSE)",
    "console-setup-linux": "public domain as console fonts; the Terminus and VGA "
    "BDF sources are under SIL OFL 1.1 and MIT-style terms "
    "(/usr/share/doc/keyboard-configuration/copyright.fonts.gz)",
}

if __name__ == "__main__":
    main()
