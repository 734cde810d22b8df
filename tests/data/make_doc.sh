#!/usr/bin/env bash
# Writes the question-bank fixtures: small RTF sources converted by LibreOffice into Word 97 documents
# (Debian: libreoffice-writer-nogui; only needed to regenerate, not to run the tests).
#   bank.doc              a paragraph, the question table (a two-paragraph question, "10分", "2.5" and an
#                         empty score, a plain ASCII row), a paragraph, then a second table that is not read.
#   bank-notable.doc      paragraphs only.
#   bank-5cols.doc, bank-7cols.doc    tables of 5 and 7 columns.
#   bank-headeronly.doc   the six headers and no question.
#   bank-otherheaders.doc six columns with other header texts and one question.
#   bank-rtf.doc          bank.doc saved by LibreOffice as RTF, under a ".doc" name.
#   bank-corrupt.doc      the first half of bank.doc with its FAT overwritten.
#   bank-encrypted.doc    bank.doc with the document's "encrypted" flag set, as a password-protected
#                         document carries it.
#   bank-compressed.doc   an English bank whose text is stored as 8-bit (compressed) pieces, as Word stores
#                         text that fits Windows-1252; LibreOffice always writes 16-bit pieces, so its
#                         16-bit text is packed into 8 bits in place and the offsets are moved to match.
# Run from this folder: ./make_doc.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys

out = sys.argv[1]

def esc(text):
    parts = []
    for c in text:
        o = ord(c)
        if c in "\\{}":
            parts.append("\\" + c)
        elif o < 128:
            parts.append(c)
        else:
            parts.append("\\u%d?" % (o if o < 32768 else o - 65536))
    return "".join(parts)

def table(rows):
    columns = max(len(r) for r in rows)
    widths = "".join("\\cellx%d" % (1400 * (i + 1)) for i in range(columns))
    text = []
    for row in rows:
        text.append("\\trowd\\trgaph108" + widths + "\n")
        for cell in row:
            paragraphs = cell if isinstance(cell, list) else [cell]
            body = "\\par\n".join("\\pard\\intbl " + esc(p) for p in paragraphs)
            text.append(body + "\\cell\n")
        text.append("\\row\n")
    return "".join(text)

def para(text):
    return "\\pard " + esc(text) + "\\par\n"

def document(name, *parts):
    with open("%s/%s.rtf" % (out, name), "w", encoding="ascii") as f:
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n")
        f.write("".join(parts))
        f.write("\\pard\\par\n}\n")

header = ["题号", "题目内容", "答案", "解析", "分值", "限时"]
document("bank",
         para("期中复习题库"),
         table([header,
                ["1", "中国的首都是哪里?", "北京", "常识题", "10分", "60"],
                ["2", ["下列哪个数是质数?", "A. 4 B. 7"], "B", "7只能被1和它本身整除", "2.5", "30秒"],
                ["3", "What is 6 x 7?", "42", "", "", ""],
                ["4", "最后一题", "对", "无", "5", "20"]]),
         para("以下表格不是题目"),
         table([["甲", "乙", "丙", "丁", "戊", "己"], ["x", "y", "z", "u", "v", "w"]]))
document("bank-ascii",
         table([["No.", "Question", "Answer", "Notes", "Score", "Time"],
                ["Q1", ["Name a prime.", "Any will do."], "7", "", "5 points", "30"],
                ["Q2", "Caf\u00e9 or tea?", "Tea", "Either", "1", "10"]]))
document("bank-notable", para("这个文档没有表格。"), para("第二段。"))
document("bank-5cols", table([header[:5], ["1", "题", "答", "析", "5"]]))
document("bank-7cols", table([header + ["备注"], ["1", "题", "答", "析", "5", "10", "无"]]))
document("bank-headeronly", table([header]))
document("bank-otherheaders", table([["编号", "问题", "参考答案", "说明", "得分", "时间"],
                                     ["A1", "问题一", "答案一", "说明一", "3分", "15"]]))
PY

HOME="$work/home" soffice --headless --convert-to doc:"MS Word 97" --outdir "$work" "$work"/*.rtf >/dev/null
for f in bank bank-notable bank-5cols bank-7cols bank-headeronly bank-otherheaders; do
    cp "$work/$f.doc" "$f.doc"
done
mkdir "$work/rtf"
HOME="$work/home" soffice --headless --convert-to rtf --outdir "$work/rtf" bank.doc >/dev/null
cp "$work/rtf/bank.rtf" bank-rtf.doc

/usr/bin/python3 - <<'PY'
import struct

data = bytearray(open("bank.doc", "rb").read())
corrupt = data[: len(data) // 2]
corrupt[512:1024] = b"\xff" * 512
open("bank-corrupt.doc", "wb").write(corrupt)

# The WordDocument stream starts on a sector with the FIB's magic number 0xA5EC.
for offset in range(512, len(data), 512):
    if struct.unpack_from("<H", data, offset)[0] == 0xA5EC:
        flags = struct.unpack_from("<H", data, offset + 0x0A)[0]
        struct.pack_into("<H", data, offset + 0x0A, flags | 0x0100)
        break
else:
    raise SystemExit("no FIB found")
open("bank-encrypted.doc", "wb").write(data)
PY

/usr/bin/python3 - "$work/bank-ascii.doc" <<'PY'
import struct, sys

data = bytearray(open(sys.argv[1], "rb").read())
u16 = lambda b, o: struct.unpack_from("<H", b, o)[0]
u32 = lambda b, o: struct.unpack_from("<I", b, o)[0]

# Just enough of the compound file to find where each byte of a stream lives (512-byte sectors).
fat = []
for i in range(min(u32(data, 0x2C), 109)):
    s = u32(data, 0x4C + 4 * i)
    fat += struct.unpack_from("<128I", data, 512 + s * 512)

def chain(start):
    while start < 0xFFFFFFFA:
        yield start
        start = fat[start]

directory = b"".join(data[512 + s * 512: 1024 + s * 512] for s in chain(u32(data, 0x30)))
entries = {}
for e in range(0, len(directory), 128):
    n = u16(directory, e + 0x40)
    name = directory[e: e + max(n - 2, 0)].decode("utf-16-le")
    entries[name] = (u32(directory, e + 0x74), u32(directory, e + 0x78))
mini = [512 + s * 512 + k for s in chain(entries["Root Entry"][0]) for k in range(0, 512, 64)]
minifat = []
for s in chain(u32(data, 0x3C)):
    minifat += struct.unpack_from("<128I", data, 512 + s * 512)

def offsets(name):
    start, size = entries[name]
    if size >= 4096:
        where = [512 + s * 512 + k for s in chain(start) for k in range(512)]
    else:
        where = []
        while start < 0xFFFFFFFA:
            where += [mini[start] + k for k in range(64)]
            start = minifat[start]
    return where[:size]

class Stream:
    def __init__(self, name):
        self.at = offsets(name)
    def u32(self, o):
        return struct.unpack("<I", bytes(data[self.at[o + k]] for k in range(4)))[0]
    def u16(self, o):
        return struct.unpack("<H", bytes(data[self.at[o + k]] for k in range(2)))[0]
    def put32(self, o, v):
        for k, b in enumerate(struct.pack("<I", v)):
            data[self.at[o + k]] = b
    def put8(self, o, v):
        data[self.at[o]] = v

word = Stream("WordDocument")
table = Stream("1Table" if word.u16(0x0A) & 0x0200 else "0Table")
blob = 0x9A
fc_clx, lcb_clx = word.u32(blob + 8 * 33), word.u32(blob + 8 * 33 + 4)
assert table.at and fc_clx and table.u16(fc_clx) & 0xFF == 2, "piece table not where expected"
lcb = table.u32(fc_clx + 1)
n = (lcb - 4) // 12
pieces = []
for i in range(n):
    pcd = fc_clx + 5 + 4 * (n + 1) + 8 * i
    cp0, cp1 = table.u32(fc_clx + 5 + 4 * i), table.u32(fc_clx + 5 + 4 * (i + 1))
    fc = table.u32(pcd + 2)
    assert not fc & 0x40000000
    pieces.append((fc, cp1 - cp0))
    for k in range(cp1 - cp0):  # pack the 16-bit text into its own first half
        c = word.u16(fc + 2 * k)
        assert c < 256, "text must fit in 8 bits"
        word.put8(fc + k, c)
    table.put32(pcd + 2, (fc * 2) | 0x40000000)

def moved(fc):
    for start, count in pieces:
        if start <= fc <= start + 2 * count:
            return start + (fc - start) // 2
    return fc

for index in (12, 13):  # the character and paragraph property bin tables and their pages
    fc, lcb = word.u32(blob + 8 * index), word.u32(blob + 8 * index + 4)
    bins = (lcb - 4) // 8
    for i in range(bins + 1):
        table.put32(fc + 4 * i, moved(table.u32(fc + 4 * i)))
    for i in range(bins):
        page = (table.u32(fc + 4 * (bins + 1) + 4 * i) & 0x3FFFFF) * 512
        runs = data[word.at[page + 511]]
        for r in range(runs + 1):
            word.put32(page + 4 * r, moved(word.u32(page + 4 * r)))
open("bank-compressed.doc", "wb").write(data)
PY
