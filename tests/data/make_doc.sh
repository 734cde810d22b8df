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
                ["2", ["下列哪个数是质数?", "A. 4  B. 7"], "B", "7只能被1和它本身整除", "2.5", "30秒"],
                ["3", "What is 6 x 7?", "42", "", "", ""],
                ["4", "最后一题", "对", "无", "5", "20"]]),
         para("以下表格不是题目"),
         table([["甲", "乙", "丙", "丁", "戊", "己"], ["x", "y", "z", "u", "v", "w"]]))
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
