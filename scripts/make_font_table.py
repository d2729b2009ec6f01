#!/usr/bin/env python3
"""Writes VODizadad/font_table.cpp, the console's 8 x 13 bitmap font.

The glyphs come from X11's public-domain misc-fixed 8x13 font (Debian's
xfonts-base, Latin-1 encoding), placed on the console's rows: letters and
digits sit on row 10, capitals and ascenders start at row 3 (a tall glyph
loses one row of its upper part), descenders reach row 12, accents stay in
rows 0..4.  The control codes show a box, a few codes are blank, and the
glyphs the console has always drawn its own way ("0", "A", "_") are kept
exactly as they were.

usage: make_font_table.py [font.pcf.gz] > VODizadad/font_table.cpp
"""
import gzip
import struct
import sys

DEFAULT_FONT = "/usr/share/fonts/X11/misc/8x13-ISO8859-1.pcf.gz"
ROWS = 13
TABLE_BYTES = 3584

BOX = [0, 0, 0, 126, 66, 66, 66, 66, 66, 66, 66, 66, 126]
BOXED = set(range(1, 9)) | {10, 11, 12} | set(range(14, 32)) | set(range(127, 160))
BLANK = {0, 9, 13, 32, 160}
FIXED = {
    ord("0"): [0, 0, 0, 28, 50, 34, 42, 34, 34, 50, 28, 0, 0],
    ord("A"): [0, 0, 0, 12, 12, 20, 20, 18, 62, 34, 33, 0, 0],
    ord("_"): [0] * 12 + [255],
}


def read_pcf(path):
    """Glyph rows of codes 0..255 as lists of 13 bit masks (bit b = column b)."""
    data = gzip.open(path).read()
    if data[:4] != b"\x01fcp":
        sys.exit("not a PCF font: " + path)
    count = struct.unpack("<i", data[4:8])[0]
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack("<iiii", data[8 + 16 * i:24 + 16 * i])
        tables[kind] = offset

    def table(kind):
        offset = tables[kind]
        fmt = struct.unpack("<i", data[offset:offset + 4])[0]
        return fmt, (">" if fmt & 4 else "<"), offset + 4

    fmt, order, p = table(4)  # metrics
    metrics = []
    if fmt & 0x100:
        n = struct.unpack(order + "h", data[p:p + 2])[0]
        p += 2
        for _ in range(n):
            metrics.append([b - 0x80 for b in data[p:p + 5]])
            p += 5
    else:
        n = struct.unpack(order + "i", data[p:p + 4])[0]
        p += 4
        for _ in range(n):
            metrics.append(list(struct.unpack(order + "hhhhh", data[p:p + 10])))
            p += 12
    fmt, order, p = table(8)  # bitmaps
    n = struct.unpack(order + "i", data[p:p + 4])[0]
    p += 4
    offsets = struct.unpack(order + "%di" % n, data[p:p + 4 * n])
    bits = data[p + 4 * n + 16:]
    pad = 1 << (fmt & 3)
    msb_first = bool(fmt & 8)
    fmt, order, p = table(32)  # encodings
    lo, hi, lo1, hi1, _ = struct.unpack(order + "hhhhh", data[p:p + 10])
    p += 10
    index = struct.unpack(order + "%dH" % (hi - lo + 1), data[p:p + 2 * (hi - lo + 1)])
    ascent = 11  # rows above the baseline, which is row 10

    glyphs = {}
    for code in range(lo, min(hi, 255) + 1):
        g = index[code - lo]
        if g == 0xFFFF:
            continue
        left, right, _, asc, desc = metrics[g]
        width = right - left
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = [0] * ROWS
        for y in range(asc + desc):
            row = ascent - asc + y
            line = bits[offsets[g] + y * stride:offsets[g] + (y + 1) * stride]
            for x in range(width):
                byte = line[x // 8]
                on = (byte >> (7 - x % 8)) & 1 if msb_first else (byte >> (x % 8)) & 1
                col = left + x
                if on and 0 <= row < ROWS and 0 <= col < 8:
                    rows[row] |= 1 << col
        glyphs[code] = rows
    return glyphs


def lower_top(rows, small):
    """Move a glyph whose top is row 2 down to row 3 by dropping one row: the
    middle row of the longest run of equal rows, so a straight stroke loses a
    pixel of length and the shape stays even.  Small letters keep their body
    from row 5 down, so only their ascender (rows 2..4) may lose a row."""
    last = 4 if small else 10
    best, best_len, r = None, 1, 2
    while r <= last:
        end = r
        while end + 1 <= last and rows[end + 1] == rows[r]:
            end += 1
        if end - r + 1 > best_len:
            best, best_len = (r + end) // 2, end - r + 1
        r = end + 1
    drop = best if best is not None else (3 if small else 6)
    return [0] + rows[:drop] + rows[drop + 1:]


def place(code, rows):
    if code in FIXED:
        return FIXED[code]
    if code in BLANK:
        return [0] * ROWS
    if code in BOXED:
        return BOX
    rows = list(rows)
    accented = rows[0] or rows[1]
    small = ord("a") <= code <= ord("z") or 223 <= code <= 255
    if rows[2] and not accented:
        rows = lower_top(rows, small)
    return rows


def main():
    glyphs = read_pcf(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FONT)
    table = []
    for code in range(255):
        table.append(place(code, glyphs.get(code, [0] * ROWS)))
    out = sys.stdout
    out.write("// The console's 8 x 13 bitmap font: 255 glyphs of 13 rows, one byte per row,\n")
    out.write("// bit b set = ink in column b (bit 0 leftmost); zero after glyph 254.\n")
    out.write("// Generated by scripts/make_font_table.py; edit the script, not this file.\n")
    out.write('#include "print_screen.h"\n\n')
    out.write("// clang-format off\n")
    out.write("const unsigned char font_mono_bits[%d] = {\n" % TABLE_BYTES)
    for code, rows in enumerate(table):
        shown = chr(code) if 33 <= code <= 126 and chr(code) not in "\\" else ""
        out.write("    " + ", ".join(str(b) for b in rows) + ",")
        out.write("  // %d%s\n" % (code, " " + shown if shown else ""))
    out.write("};\n")
    out.write("// clang-format on\n")


if __name__ == "__main__":
    main()
