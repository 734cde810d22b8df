#!/usr/bin/env bash
# Writes question banks that other producers made of one and the same bank, as teachers' banks come:
# typed in Writer, pasted from a web page, written by a program, re-saved. Every one must read as the
# same records. Each table has a repeated header row, rows of other heights, borders or widths than
# their neighbours, a two-paragraph question, and the time limits of questions 3 and 4 merged into one
# cell (so question 4 has an empty time limit).
#   bank-html.doc, bank-html.docx       LibreOffice from an HTML table (rowspan, <thead>, row styles).
#   bank-odt.doc, bank-odt.docx         LibreOffice from a Writer document (.odt) whose rows differ and
#                                       whose cells have borders, shading and padding of their own.
#   bank-pydocx.docx                    python-docx (cell widths per row, tblHeader, vertical merge).
#   bank-pydocx.doc                     LibreOffice from bank-pydocx.docx.
#   bank-rtfrows.doc, bank-rtfrows.docx LibreOffice from RTF with rows of differing widths, \trhdr and
#                                       \clvmgf/\clvmrg.
# Needs libreoffice-writer-nogui and python3-docx (Debian; only to regenerate, not to run the tests).
# Run from this folder: ./make_banks.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
from docx import Document
from docx.enum.table import WD_TABLE_ALIGNMENT
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm, Pt

out = sys.argv[1]
header = ["题号", "题目内容", "答案", "解析", "分值", "限时"]
# None: the cell merged into the one above it.
rows = [
    ["1", "中国的首都是哪里?", "北京", "常识题", "10分", "60"],
    ["2", ["下列哪个数是质数?", "A. 4 B. 7"], "B", "7只能被1和它本身整除", "2.5", "30秒"],
    ["3", "What is 6 x 7?", "42", "", "", "20"],
    ["4", "最后一题", "对", "无", "5", None],
]

def paragraphs(cell):
    return cell if isinstance(cell, list) else [cell]

# HTML, as a web page or a pasted table gives it.
def html_cell(tag, cell, span):
    attr = ' rowspan="%d"' % span if span > 1 else ""
    return "<%s%s>%s</%s>" % (tag, attr, "".join("<p>%s</p>" % p for p in paragraphs(cell)), tag)

html = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>题库</title></head><body>',
        "<p>期中复习题库</p>", '<table border="1"><thead><tr>']
html += [html_cell("th", h, 1) for h in header]
html.append("</tr></thead><tbody>")
styles = ["", ' style="height:40px;background:#eeeeee"', "", ' style="border:3px solid black"']
for r, row in enumerate(rows):
    html.append("<tr%s>" % styles[r])
    for c, cell in enumerate(row):
        if cell is None:
            continue
        span = 2 if r + 1 < len(rows) and rows[r + 1][c] is None else 1
        html.append(html_cell("td", cell, span))
    html.append("</tr>")
html.append("</tbody></table><p>完</p></body></html>\n")
open("%s/bank-html.html" % out, "w", encoding="utf-8").write("".join(html))

# A flat Writer document, saved as .odt by LibreOffice before it is converted again.
def odt_cell(cell, span, style):
    if cell is None:
        return "<table:covered-table-cell/>"
    attr = ' table:number-rows-spanned="%d"' % span if span > 1 else ""
    body = "".join("<text:p>%s</text:p>" % p for p in paragraphs(cell))
    return '<table:table-cell table:style-name="%s" office:value-type="string"%s>%s</table:table-cell>' % (
        style, attr, body)

odt_rows = []
for r, row in enumerate([header] + rows):
    cells = []
    for c, cell in enumerate(row):
        below = rows[r][c] if r < len(rows) else 0  # rows[r] is the row after this one
        span = 2 if r > 0 and cell is not None and below is None else 1
        cells.append(odt_cell(cell, span, "Thick%d" % (c % 3) if r == 2 else "Thin"))
    tag = "table:table-row"
    row_style = ' table:style-name="Tall"' if r == 3 else ""
    odt_rows.append("<%s%s>%s</%s>" % (tag, row_style, "".join(cells), tag))
fodt = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="Thin" style:family="table-cell"><style:table-cell-properties fo:border-left="0.5pt solid #000000" fo:border-right="0.75pt solid #333333" fo:border-top="1pt solid #000000" fo:border-bottom="0.5pt dashed #000000" fo:padding="0.1cm" fo:background-color="#ffffee"/></style:style>
<style:style style:name="Thick0" style:family="table-cell"><style:table-cell-properties fo:border="2.5pt solid #000000" fo:background-color="#dddddd"/></style:style>
<style:style style:name="Thick1" style:family="table-cell"><style:table-cell-properties fo:border-left="2.5pt solid #ff0000" fo:border-right="1pt double #00ff00" fo:border-top="0.5pt dotted #0000ff" fo:border-bottom="1.5pt solid #888888" fo:background-color="#ccddee"/></style:style>
<style:style style:name="Thick2" style:family="table-cell"><style:table-cell-properties fo:border-left="1pt dashed #123456" fo:border-right="2pt solid #654321" fo:border-top="1.5pt solid #abcdef" fo:border-bottom="0.75pt dotted #fedcba" fo:background-color="#eeddcc"/></style:style>
<style:style style:name="Tall" style:family="table-row"><style:table-row-properties style:min-row-height="1.5cm"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>期中复习题库</text:p>
<table:table table:name="题库"><table:table-column table:number-columns-repeated="6"/>
<table:table-header-rows>%s</table:table-header-rows>
%s
</table:table>
<text:p>完</text:p>
</office:text></office:body></office:document>
""" % (odt_rows[0], "\n".join(odt_rows[1:]))
open("%s/bank-odt.fodt" % out, "w", encoding="utf-8").write(fodt)

# python-docx: a program's own .docx.
doc = Document()
doc.add_paragraph("期中复习题库")
table = doc.add_table(rows=1 + len(rows), cols=6)
table.style = "Table Grid"
table.alignment = WD_TABLE_ALIGNMENT.CENTER
for c, text in enumerate(header):
    table.cell(0, c).text = text
for r, row in enumerate(rows, start=1):
    for c, cell in enumerate(row):
        if cell is None:
            continue
        target = table.cell(r, c)
        first, *rest = paragraphs(cell)
        target.text = first
        for p in rest:
            target.add_paragraph(p)
for c in range(6):
    if rows[-1][c] is None:
        table.cell(len(rows) - 1, c).merge(table.cell(len(rows), c))
widths = [Cm(1.5), Cm(5), Cm(2), Cm(4), Cm(1.5), Cm(1.5)]
for r, row in enumerate(table.rows):
    for c, cell in enumerate(row.cells):
        cell.width = widths[c] if r != 2 else Cm(2.5)
tr_pr = table.rows[0]._tr.get_or_add_trPr()
repeat = OxmlElement("w:tblHeader")
tr_pr.append(repeat)
table.rows[3].height = Pt(30)
doc.add_paragraph("完")
doc.save("%s/bank-pydocx.docx" % out)

# RTF: every row its own widths and borders; the header repeats on each page.
def esc(text):
    return "".join("\\" + ch if ch in "\\{}" else ch if ord(ch) < 128 else "\\u%d?" % ord(ch) for ch in text)

def rtf_row(cells, widths, extra, merge):
    at = 0
    defs = []
    for c, w in enumerate(widths):
        at += w
        defs.append(merge.get(c, "") + "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                    "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%d" % at)
    text = ["\\trowd\\trgaph108%s%s\n" % (extra, "".join(defs))]
    for cell in cells:
        body = "\\par\n".join("\\pard\\intbl " + esc(p) for p in paragraphs(cell or ""))
        text.append(body + "\\cell\n")
    text.append("\\row\n")
    return "".join(text)

rtf = ["{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n", "\\pard " + esc("期中复习题库") + "\\par\n"]
rtf.append(rtf_row(header, [900, 2600, 1200, 2200, 900, 900], "\\trhdr\\trrh400", {}))
rtf.append(rtf_row(rows[0], [900, 2600, 1200, 2200, 900, 900], "", {}))
rtf.append(rtf_row(rows[1], [1000, 3000, 1000, 2000, 1000, 1000], "\\trrh800\\trleft-100", {}))
rtf.append(rtf_row(rows[2], [800, 2400, 1400, 2400, 800, 1200], "\\trqc", {5: "\\clvmgf"}))
rtf.append(rtf_row(rows[3], [800, 2400, 1400, 2400, 800, 1200], "\\trqc", {5: "\\clvmrg"}))
rtf.append("\\pard " + esc("完") + "\\par\n}\n")
open("%s/bank-rtfrows.rtf" % out, "w", encoding="ascii").write("".join(rtf))
PY

lo() { HOME="$work/home" soffice --headless "$@" >/dev/null; }
lo --convert-to odt --outdir "$work" "$work/bank-odt.fodt"
rm "$work/bank-odt.fodt"
lo --infilter="HTML (StarWriter)" --convert-to doc:"MS Word 97" --outdir "$work/doc" "$work/bank-html.html"
lo --infilter="HTML (StarWriter)" --convert-to docx:"MS Word 2007 XML" --outdir "$work/docx" "$work/bank-html.html"
lo --convert-to doc:"MS Word 97" --outdir "$work/doc" "$work/bank-odt.odt" "$work/bank-pydocx.docx" "$work/bank-rtfrows.rtf"
lo --convert-to docx:"MS Word 2007 XML" --outdir "$work/docx" "$work/bank-odt.odt" "$work/bank-rtfrows.rtf"
cp "$work"/doc/*.doc "$work"/docx/*.docx "$work/bank-pydocx.docx" .
