#!/usr/bin/python3
# Writes the workbook fixtures of the name-file tests with xlwt (Debian: python3-xlwt):
#   names.xls      sheet "一班": names, a number, a decimal, blank and space-only cells in column A;
#                  sheet "二班": data only in column B.
#   onlyb.xls      first sheet with data only in column B, second sheet with two names,
#                  also a third sheet whose names start at row 3.
#   corrupt.xls    the first half of names.xls with its middle overwritten.
#   protected.xls  names.xls marked as encrypted: its WRITEACCESS record turned into a FILEPASS
#                  record of the same length, as a password-protected workbook carries.
# Run from this folder: /usr/bin/python3 make_xls.py
import xlwt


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
