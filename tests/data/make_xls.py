#!/usr/bin/python3
# Writes the workbook fixtures of the name-file tests with xlwt (Debian: python3-xlwt):
#   names.xls      sheet "一班": names, a number, a decimal, blank and space-only cells in column A;
#                  sheet "二班": data only in column B.
#   onlyb.xls      first sheet with data only in column B, second sheet with two names,
#                  also a third sheet whose names start at row 3.
#   corrupt.xls    the first half of names.xls with its middle overwritten.
#   protected.xls  names.xls marked as encrypted: its WRITEACCESS record turned into a FILEPASS
#                  record of the same length, as a password-protected workbook carries.
#   long.xls       sheet "名单": 240 long names whose shared strings run over two CONTINUE records,
#                  split inside a compressed string and inside a UTF-16 one.
# Damaged workbooks, each made from names.xls (sheet "一班"), shaped like inputs that crashed or
# exhausted the workbook library used before:
#   damaged-3bytes.xls   three bytes changed: the first sheet name claims 255 UTF-16 characters in a
#                        12-byte record, and the second cell's shared-string index points far away.
#   damaged-overread.xls row 4 of column A (the space-only cell) is a LABEL cell claiming 65535 UTF-16 characters
#                        (131,070 bytes) in a 10-byte record.
#   damaged-sst.xls      shared strings split over CONTINUE records with changing option bytes,
#                        then a second SST record and a cell referring past the strings read.
#   freexl-segv.xls      names.xls with two bytes changed, found by mutating it: the old library
#                        read far out of bounds on it (SEGV) while opening.
#   freexl-stack.xls     names.xls with three bytes changed: a stack-buffer underflow in the old
#                        library while opening.
#   damaged-counts.xls   about 13 KB claiming huge counts: 4 billion shared strings, a used range
#                        of 4 billion rows by 65535 columns, a string with 65535 formatting runs
#                        and 4 GB of phonetic data, thousands of sheets pointing at one offset.
# Run from this folder: /usr/bin/python3 make_xls.py
import struct

import xlwt
from xlwt.CompoundDoc import XlsDoc


def names_book():
    book = xlwt.Workbook(encoding="utf-8")
    first = book.add_sheet("一班")
    rows = ["张三", " 李四 ", "", "   ", 42, 3.5, "王五", "张三"]
    for row, value in enumerate(rows):
        if value != "":
            first.write(row, 0, value)
    first.write(2, 1, "B列")  # a row whose column A is empty
    second = book.add_sheet("二班")
    second.write(0, 1, "只在B列")
    second.write(1, 1, "也在B列")
    return book


def only_b_book():
    book = xlwt.Workbook(encoding="utf-8")
    first = book.add_sheet("Sheet1")
    first.write(0, 1, "甲")
    first.write(1, 1, "乙")
    second = book.add_sheet("Sheet2")
    second.write(0, 0, "丙")
    second.write(1, 0, "丁")
    third = book.add_sheet("Sheet3")
    for row, name in [(2, "戊"), (3, "己"), (4, "庚")]:
        third.write(row, 0, name)
    return book


names_book().save("names.xls")
only_b_book().save("onlyb.xls")

with open("names.xls", "rb") as f:
    data = bytearray(f.read())
half = len(data) // 2
data = data[:half]
data[512:1024] = b"\xff" * 512
with open("corrupt.xls", "wb") as f:
    f.write(data)

with open("names.xls", "rb") as f:
    data = bytearray(f.read())
at = data.find(b"\x5c\x00\x70\x00")  # WRITEACCESS, 112 bytes
assert at > 0
data[at:at + 2] = b"\x2f\x00"        # FILEPASS
with open("protected.xls", "wb") as f:
    f.write(data)


def long_book():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("名单")
    for row in range(240):
        # Keep in step with the expected names in tst_xlsworkbook.cpp.
        name = ("Student %03d " % row).ljust(60, "x") if row < 140 else "学生%03d" % row + "长" * 40
        sheet.write(row, 0, name)
    return book


long_book().save("long.xls")


def records(stream):
    out = []
    at = 0
    while at + 4 <= len(stream):
        kind, length = struct.unpack_from("<HH", stream, at)
        if kind == 0 and length == 0:
            break
        out.append([kind, bytes(stream[at + 4:at + 4 + length])])
        at += 4 + length
    return out


def substreams(stream):
    """The globals and each sheet as lists of [type, body], BOF to EOF."""
    parts = [[]]
    for record in records(stream):
        parts[-1].append(record)
        if record[0] == 0x000A:
            parts.append([])
    return [p for p in parts if p]


def build(globals_, sheets, sheet_offsets=None):
    """Joins the parts again; BOUNDSHEET offsets follow where the sheets land."""
    def raw(part):
        return b"".join(struct.pack("<HH", k, len(b)) + b for k, b in part)
    size = len(raw(globals_))
    offsets = []
    for sheet in sheets:
        offsets.append(size)
        size += len(raw(sheet))
    bound = [r for r in globals_ if r[0] == 0x0085]
    for i, record in enumerate(bound):
        at = sheet_offsets[i] if sheet_offsets else offsets[min(i, len(offsets) - 1)]
        record[1] = struct.pack("<I", at) + record[1][4:]
    return raw(globals_) + b"".join(raw(s) for s in sheets)


def save(name, stream):
    XlsDoc().save(name, stream)


def names_parts():
    return substreams(names_book().get_biff_data())


def sst_string(text):
    if all(ord(c) < 256 for c in text):
        return struct.pack("<HB", len(text), 0) + text.encode("latin-1")
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


# Three bytes of an ordinary workbook changed.
with open("names.xls", "rb") as f:
    data = bytearray(f.read())
bound = data.find(b"\x85\x00\x0c\x00")  # the first BOUNDSHEET, 12 bytes
assert bound > 0
data[bound + 4 + 6] = 0xFF  # name length
data[bound + 4 + 7] = 0x01  # UTF-16
label = data.find(b"\xfd\x00\x0a\x00\x01\x00\x00\x00")  # LABELSST of row 2, column A
assert label > 0
data[label + 4 + 9] = 0x7F  # shared-string index 0x7F000001
with open("damaged-3bytes.xls", "wb") as f:
    f.write(data)

# Byte changes that crashed the old library.
for name, changes in (("freexl-segv.xls", {1901: 0o357, 4692: 0o27}),
                      ("freexl-stack.xls", {4602: 0o324, 5229: 0o374, 5313: 0o126})):
    with open("names.xls", "rb") as f:
        data = bytearray(f.read())
    for at, value in changes.items():
        data[at] = value
    with open(name, "wb") as f:
        f.write(data)

# A LABEL cell claiming 131,070 bytes.
parts = names_parts()
first = parts[1]
for record in first:
    if record[0] == 0x00FD and struct.unpack_from("<HH", record[1]) == (3, 0):
        record[0] = 0x0204
        record[1] = struct.pack("<HHHHB", 3, 0, 0x11, 0xFFFF, 1) + b"\x00"
save("damaged-overread.xls", build(parts[0], parts[1:]))

# Shared strings over CONTINUE records: the table says 5 strings; string 1 runs over two CONTINUE
# records, switching between UTF-16 and compressed; a second SST record follows; cells refer to
# strings 0, 1 and 4, and 4 was never read.
parts = names_parts()
glob = [r for r in parts[0] if r[0] not in (0x00FC, 0x00FF)]
split = "王五" + "赵六" + "abc"
sst = struct.pack("<II", 5, 5) + sst_string("甲乙") + struct.pack("<HB", len(split), 1) + "王五".encode("utf-16-le")
cont1 = b"\x01" + "赵六".encode("utf-16-le")
cont2 = b"\x00" + b"abc" + sst_string("丙")
sst2 = struct.pack("<II", 1, 1) + sst_string("丁")
at = len(glob) - 1
glob[at:at] = [[0x00FC, sst], [0x003C, cont1], [0x003C, cont2], [0x00FC, sst2]]
cells = [r for r in parts[1] if r[0] not in (0x00FD, 0x027E, 0x0208)]
at = next(i for i, r in enumerate(cells) if r[0] == 0x023E)
cells[at:at] = [[0x00FD, struct.pack("<HHHI", row, 0, 0x11, index)] for row, index in ((0, 0), (1, 1), (2, 4))]
save("damaged-sst.xls", build(glob, [cells] + parts[2:]))

# Huge counts in about 13 KB.
parts = names_parts()
glob = [r for r in parts[0] if r[0] not in (0x00FC, 0x00FF)]
huge = struct.pack("<HB", 0xFFFF, 0x0D) + struct.pack("<HI", 0xFFFF, 0xFFFFFFFF) + "名".encode("utf-16-le")
sst = struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF) + sst_string("张三") + huge
bound = [r for r in glob if r[0] == 0x0085][0]
at = len(glob) - 1
glob[at:at] = [[0x00FC, sst]] + [[0x0085, bytes(bound[1])] for _ in range(500)]
cells = [r for r in parts[1] if r[0] not in (0x00FD, 0x027E, 0x0208)]
at = next(i for i, r in enumerate(cells) if r[0] == 0x0200)
cells[at] = [0x0200, struct.pack("<IIHHH", 0, 0xFFFFFFFF, 0, 0xFFFF, 0)]
at = next(i for i, r in enumerate(cells) if r[0] == 0x023E)
cells[at:at] = [[0x00FD, struct.pack("<HHHI", 0, 0, 0x11, 0)], [0x00FD, struct.pack("<HHHI", 0xFFFF, 0, 0x11, 1)],
                [0x00FD, struct.pack("<HHHI", 2, 0, 0x11, 0xFFFFFFFE)]]
stream = build(glob, [cells], sheet_offsets=None)
save("damaged-counts.xls", stream)
