"""Box drawing, shades and blocks of the 8 x 8 font (codes B0-DF), made by rule.

Each box glyph is a set of arms (up, down, left, right), none, single or
double. Every arm of a kind crosses the cell edge on the same tracks, so that
neighbouring glyphs join: vertical single in columns 3-4 (0x18, as the PC
font draws it), horizontal single in row 4, and double lines flanking the
single one, in columns 1-2 and 5-6 and in rows 3 and 5.
"""

# Arms of each code as up, down, left, right: '.' none, 's' single, 'd' double.
ARMS = {
    0xB3: "ss..", 0xB4: "sss.", 0xB5: "ssd.", 0xB6: "dds.", 0xB7: ".ds.",
    0xB8: ".sd.", 0xB9: "ddd.", 0xBA: "dd..", 0xBB: ".dd.", 0xBC: "d.d.",
    0xBD: "d.s.", 0xBE: "s.d.", 0xBF: ".ss.", 0xC0: "s..s", 0xC1: "s.ss",
    0xC2: ".sss", 0xC3: "ss.s", 0xC4: "..ss", 0xC5: "ssss", 0xC6: "ss.d",
    0xC7: "dd.s", 0xC8: "d..d", 0xC9: ".d.d", 0xCA: "d.dd", 0xCB: ".ddd",
    0xCC: "dd.d", 0xCD: "..dd", 0xCE: "dddd", 0xCF: "s.dd", 0xD0: "d.ss",
    0xD1: ".sdd", 0xD2: ".dss", 0xD3: "d..s", 0xD4: "s..d", 0xD5: ".s.d",
    0xD6: ".d.s", 0xD7: "ddss", 0xD8: "ssdd", 0xD9: "s.s.", 0xDA: ".s.s",
}

# Where each kind of line lies across its direction: columns of a vertical
# line, rows of a horizontal one; each double line has the single one's
# weight.
COLUMNS = {"s": [[3, 4]], "d": [[1, 2], [5, 6]]}
ROWS = {"s": [[4]], "d": [[3], [5]]}

# Shades by pattern, each row repeated with its pair (light, medium, dark),
# and the blocks.
PATTERNS = {
    0xB0: [0x22, 0x88], 0xB1: [0x55, 0xAA], 0xB2: [0xDD, 0x77],
    0xDB: [0xFF] * 8, 0xDC: [0] * 4 + [0xFF] * 4, 0xDD: [0xF0] * 8,
    0xDE: [0x0F] * 8, 0xDF: [0xFF] * 4 + [0] * 4,
}


def arm_end(kind, side, opposite, across):
    """Where a line running in from one edge ends, counted from that edge.

    side: the kinds of the crossing arms on the line's side (both sides for
    a single line); opposite: whether the arm on the far edge exists; across:
    the crossing lines' positions counted from the same edge. A double line
    turns into a double arm on its side at that arm's near line; a single
    line tees into double arms on both sides at their near line; lines go on
    through to a straight arm opposite; else they end on the far crossing
    line, closing the corner.
    """
    if kind == "d" and side == ["d"]:
        return min(across)
    if opposite:
        return 7
    if not across:
        return 4
    if kind == "s" and side == ["d", "d"]:
        return min(across)
    return max(across)


def box_glyph(arms):
    up, down, left, right = arms
    ink = [[False] * 8 for _ in range(8)]
    cols = [c for kind in (up, down) if kind != "." for band in COLUMNS[kind] for c in band]
    rows = [r for kind in (left, right) if kind != "." for band in ROWS[kind] for r in band]
    for kind, other, flip in ((up, down, False), (down, up, True)):
        if kind == ".":
            continue
        for n, band in enumerate(COLUMNS[kind]):
            side = [left, right] if kind == "s" else [[left, right][n]]
            side = [k for k in side if k != "."]
            end = arm_end(kind, side, other != ".", [7 - r if flip else r for r in rows])
            for step in range(end + 1):
                for c in band:
                    ink[7 - step if flip else step][c] = True
    for kind, other, flip in ((left, right, False), (right, left, True)):
        if kind == ".":
            continue
        for n, band in enumerate(ROWS[kind]):
            side = [up, down] if kind == "s" else [[up, down][n]]
            side = [k for k in side if k != "."]
            end = arm_end(kind, side, other != ".", [7 - c if flip else c for c in cols])
            for step in range(end + 1):
                for r in band:
                    ink[r][7 - step if flip else step] = True
    return bytes(sum(0x80 >> c for c in range(8) if ink[r][c]) for r in range(8))


def glyphs():
    """Returns {code: 8 bytes} for codes B0-DF."""
    out = {code: box_glyph(arms) for code, arms in ARMS.items()}
    for code, pattern in PATTERNS.items():
        out[code] = bytes(pattern * (8 // len(pattern)))
    return out
