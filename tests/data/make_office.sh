#!/usr/bin/env bash
# Writes the Office Open XML and CSV fixtures of the name-file and question-bank tests, made by
# LibreOffice (Debian: libreoffice-calc-nogui, libreoffice-writer-nogui; only needed to regenerate):
#   names.xlsx, onlyb.xlsx     names.xls and onlyb.xls saved by LibreOffice Calc as .xlsx.
#   formulas.xls, formulas.xlsx
#                              formulas.fods (written below) saved by Calc as Excel 97 and as .xlsx:
#                              sheet "公式" has formulas in column A giving text, numbers, a date,
#                              booleans, errors, an empty and a space-only text, and two groups of
#                              like formulas (shared formulas in the .xls); sheet "二班" refers to it.
#   names-utf8.csv             names-utf8.txt imported by Calc as one text column (separator "|",
#                              which no line holds) and saved as CSV in UTF-8: every field quoted.
#   names-gbk.csv              names-gbk.txt the same way, read and saved in GBK (Windows-936).
#   bank.docx, bank-notable.docx, bank-5cols.docx
#                              bank.doc, bank-notable.doc and bank-5cols.doc saved by Writer as .docx.
# Broken files made from them with python's zipfile:
#   names-cut.xlsx             names.xlsx cut after two thirds.
#   bank-cut.docx              bank.docx cut after two thirds.
#   names-bomb.xlsx            names.xlsx whose shared strings inflate to 65 MiB of spaces (about 64 KB).
#   bank-bomb.docx             bank.docx whose document part inflates to 65 MiB while its directory
#                              entries claim 1,000 bytes.
#   bank-nodocument.docx       a zip holding only a text file.
# Run from this folder: ./make_office.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"

soffice --headless --convert-to xlsx --outdir "$work" names.xls onlyb.xls >/dev/null 2>&1
# No cached results in the source: Calc computes each formula and saves what it got.
cat >"$work/formulas.fods" <<'FODS'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text>
   <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
  <style:style style:name="date" style:family="table-cell" style:data-style-name="N1"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="公式">
   <table:table-row><table:table-cell table:formula="of:=&quot;张&quot;&amp;&quot;三&quot;"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=UPPER(&quot;li si&quot;)"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=6*7"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=1/4"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=1&lt;2"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=1&gt;2"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=1/0"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=&quot;&quot;"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=&quot;  &quot;"/></table:table-row>
   <table:table-row><table:table-cell table:style-name="date" table:formula="of:=DATE(2026;1;5)"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=[.B11]&amp;[.C11]"/>
    <table:table-cell office:value-type="string"><text:p>王</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>五</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=[.B12]&amp;[.C12]"/>
    <table:table-cell office:value-type="string"><text:p>赵</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>六</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=[.B13]&amp;[.C13]"/>
    <table:table-cell office:value-type="string"><text:p>孙</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>七</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=ROW()"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=ROW()"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=NA()"/></table:table-row>
  </table:table>
  <table:table table:name="二班">
   <table:table-row><table:table-cell table:formula="of:=[$'公式'.A1]"/></table:table-row>
   <table:table-row><table:table-cell table:formula="of:=&quot;第&quot;&amp;ROW()&amp;&quot;组&quot;"/></table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
FODS
soffice --headless --convert-to xls:"MS Excel 97" --outdir "$work" "$work/formulas.fods" >/dev/null 2>&1
soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work" "$work/formulas.fods" >/dev/null 2>&1
soffice --headless --convert-to docx --outdir "$work" bank.doc bank-notable.doc bank-5cols.doc >/dev/null 2>&1
cp names-utf8.txt "$work/names-utf8.txt"
cp names-gbk.txt "$work/names-gbk.txt"
mkdir "$work/csv"
soffice --headless --infilter="Text - txt - csv (StarCalc):124,34,76,1,1/2" \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work/csv" "$work/names-utf8.txt" >/dev/null 2>&1
soffice --headless --infilter="Text - txt - csv (StarCalc):124,34,61,1,1/2" \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,61,1' --outdir "$work/csv" "$work/names-gbk.txt" >/dev/null 2>&1
cp "$work"/names.xlsx "$work"/onlyb.xlsx "$work"/formulas.xls "$work"/formulas.xlsx .
cp "$work"/bank.docx "$work"/bank-notable.docx "$work"/bank-5cols.docx .
cp "$work/csv/names-utf8.csv" "$work/csv/names-gbk.csv" .

/usr/bin/python3 - <<'PY'
import struct
import zipfile

for source, cut in (("names.xlsx", "names-cut.xlsx"), ("bank.docx", "bank-cut.docx")):
    data = open(source, "rb").read()
    open(cut, "wb").write(data[: len(data) * 2 // 3])

def rewrite(source, target, part, content):
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as new:
        for item in old.infolist():
            new.writestr(item.filename, content if item.filename == part else old.read(item.filename))

spaces = b" " * (65 * 1024 * 1024)
rewrite("names.xlsx", "names-bomb.xlsx", "xl/sharedStrings.xml",
        b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        + spaces + b"</sst>")
rewrite("bank.docx", "bank-bomb.docx", "word/document.xml", b"<?xml version=\"1.0\"?><w:document>" + spaces)

# The directory entries of the document part claim 1,000 bytes: only the reading itself can tell.
data = bytearray(open("bank-bomb.docx", "rb").read())
name = b"word/document.xml"
at = 0
while True:
    at = data.find(b"PK\x03\x04", at)
    if at < 0:
        break
    length = struct.unpack_from("<H", data, at + 26)[0]
    if bytes(data[at + 30: at + 30 + length]) == name:
        struct.pack_into("<I", data, at + 22, 1000)
    at += 4
at = 0
while True:
    at = data.find(b"PK\x01\x02", at)
    if at < 0:
        break
    length = struct.unpack_from("<H", data, at + 28)[0]
    if bytes(data[at + 46: at + 46 + length]) == name:
        struct.pack_into("<I", data, at + 24, 1000)
    at += 4
open("bank-bomb.docx", "wb").write(data)

with zipfile.ZipFile("bank-nodocument.docx", "w") as z:
    z.writestr("readme.txt", "not a document")
PY
