#include "XlsWorkbook.h"

#include "BiffWorkbook.h"

namespace XlsWorkbook {

namespace {
const QString kSource = QStringLiteral("XlsWorkbook");

// The error numbers the operator may quote back to us; they stay fixed once released.
int codeOf(BiffWorkbook::Error error)
{
    switch (error) {
    case BiffWorkbook::Error::None:
        return 0;
    case BiffWorkbook::Error::CannotOpen:
        return 1;
    case BiffWorkbook::Error::TooLarge:
        return 2;
    case BiffWorkbook::Error::NotWorkbook:
        return 3;
    case BiffWorkbook::Error::ContainerDamaged:
        return 4;
    case BiffWorkbook::Error::StreamDamaged:
        return 5;
    case BiffWorkbook::Error::Encrypted:
        return 6;
    case BiffWorkbook::Error::UnknownCharset:
        return 7;
    case BiffWorkbook::Error::Damaged:
        return 8;
    case BiffWorkbook::Error::NoSuchSheet:
        return 9;
    }
    return 8;
}

QString describe(BiffWorkbook::Error error)
{
    switch (error) {
    case BiffWorkbook::Error::None:
        return QString();
    case BiffWorkbook::Error::CannotOpen:
        return QStringLiteral("无法打开工作簿文件");
    case BiffWorkbook::Error::TooLarge:
        return QStringLiteral("内存不足");
    case BiffWorkbook::Error::NotWorkbook:
        return QStringLiteral("不是有效的Excel 97-2003工作簿(.xls)文件");
    case BiffWorkbook::Error::StreamDamaged:
        return QStringLiteral("读取工作簿文件失败");
    case BiffWorkbook::Error::Encrypted:
        return QStringLiteral("工作簿受密码保护,无法读取");
    case BiffWorkbook::Error::UnknownCharset:
        return QStringLiteral("工作簿使用了无法识别的字符编码");
    case BiffWorkbook::Error::NoSuchSheet:
        return QStringLiteral("工作簿中没有这个工作表");
    case BiffWorkbook::Error::ContainerDamaged:
    case BiffWorkbook::Error::Damaged:
        break;
    }
    return QStringLiteral("工作簿文件已损坏或格式不受支持");
}

std::optional<Error> errorFor(BiffWorkbook::Error error)
{
    if (error == BiffWorkbook::Error::None)
        return std::nullopt;
    return Error{kSource, codeOf(error), describe(error)};
}
} // namespace

QString numberText(double value)
{
    return BiffWorkbook::numberText(value);
}

SheetsResult sheetNames(const QString &path)
{
    SheetsResult result;
    const BiffWorkbook book = BiffWorkbook::fromFile(path);
    if ((result.error = errorFor(book.error())))
        return result;
    result.sheets = book.sheetNames();
    return result;
}

BookResult readBook(const QString &path)
{
    BookResult result;
    const BiffWorkbook book = BiffWorkbook::fromFile(path);
    if ((result.error = errorFor(book.error())))
        return result;
    result.sheets = book.sheetNames();
    if (!result.sheets.isEmpty()) {
        const BiffWorkbook::Column column = book.columnA(0);
        result.firstSheet.names = column.texts;
        result.firstSheet.error = errorFor(column.error);
    }
    return result;
}

NamesResult readNames(const QString &path, const QString &sheetName)
{
    NamesResult result;
    const BiffWorkbook book = BiffWorkbook::fromFile(path);
    if ((result.error = errorFor(book.error())))
        return result;
    const BiffWorkbook::Column column = book.columnA(book.sheetNames().indexOf(sheetName));
    result.names = column.texts;
    result.error = errorFor(column.error);
    return result;
}

} // namespace XlsWorkbook
