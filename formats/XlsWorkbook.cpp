/*
 * Reads worksheet names and column A texts from either a BIFF ".xls" or a zip ".xlsx", choosing
 * the reader by the file's first bytes rather than its name. open() gives a variant holding one of
 * the two readers, or an error it has already formed; each public call opens the file afresh.
 * std::visit then runs one generic lambda on whichever reader is held, since both offer error(),
 * sheetNames() and columnA(). Reader errors become Error values through errorFor, tagged with the
 * name of the reader that produced them.
 */
#include "XlsWorkbook.h"

#include "BiffWorkbook.h"
#include "CompoundFile.h"
#include "FileUtil.h"
#include "OfficeZip.h"
#include "XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <variant>

namespace XlsWorkbook {

namespace {
// The source names put into each Error; sourceOf picks one by the type the variant holds.
const QString kSource = QStringLiteral("XlsWorkbook");
const QString kXlsxSource = QStringLiteral("XlsxWorkbook");

// The error numbers the operator may quote back to us; they stay fixed once released.
int codeOf(BiffWorkbook::Error error)
{
    // Every enumerator is listed and there is no default, so the returned numbers stay tied to
    // each value; the final return gives values outside the enumeration the same number as
    // Damaged.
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
    // ContainerDamaged and Damaged break out to share the general message at the end, which also
    // covers values outside the enumeration.
    switch (error) {
    case BiffWorkbook::Error::None:
        return QString();
    case BiffWorkbook::Error::CannotOpen:
        return QStringLiteral("无法打开工作簿文件");
    case BiffWorkbook::Error::TooLarge:
        return QStringLiteral("内存不足");
    case BiffWorkbook::Error::NotWorkbook:
        return QStringLiteral("不是有效的Excel工作簿(.xls或.xlsx)文件");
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

// None becomes no error at all, so callers can assign and test in one expression.
std::optional<Error> errorFor(BiffWorkbook::Error error, const QString &source = kSource)
{
    if (error == BiffWorkbook::Error::None)
        return std::nullopt;
    return Error{source, codeOf(error), describe(error)};
}

// Whatever the name says, the first bytes tell an ".xlsx" (a zip file) from an ".xls".
bool isZipFile(const QString &path)
{
    // A missing path or a directory is not a zip, so it goes to the BIFF reader, whose error()
    // then decides the result.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // Only four bytes are read; an unreadable file, or one shorter than that, counts as not a zip.
    return file.open(QIODevice::ReadOnly) && OfficeZip::looksLikeZip(file.read(4));
}

using Book = std::variant<BiffWorkbook, XlsxWorkbook>;

// open() sets exactly one of the two; a book that is set may still carry its own error().
struct Opened
{
    std::optional<Book> book;
    std::optional<Error> error;
};

// Excel keeps a password-protected ".xlsx" as a compound file holding the encrypted zip file.
bool isEncryptedPackage(const QString &path)
{
    // Called only after the BIFF reader answered NotWorkbook, so a real ".xls" is never parsed
    // twice.
    const CompoundFile compound = CompoundFile::fromFile(path);
    return compound.isValid() && compound.hasStream(u"EncryptedPackage");
}

Opened open(const QString &path)
{
    if (!isZipFile(path)) {
        // The BIFF book is returned even when its error is set; callers read that error through
        // book.error().
        BiffWorkbook book = BiffWorkbook::fromFile(path);
        if (book.error() == BiffWorkbook::Error::NotWorkbook && isEncryptedPackage(path))
            return {std::nullopt, errorFor(BiffWorkbook::Error::Encrypted, kXlsxSource)};
        return {Book(std::move(book)), std::nullopt};
    }
    // The whole file is read into memory, up to FileUtil::kWorkbookLimit, and a read failure is
    // reported with CannotOpen's number, 1, and FileUtil's message.
    const FileUtil::ReadResult file = FileUtil::readFile(path, FileUtil::kWorkbookLimit);
    if (!file.ok)
        return {std::nullopt, Error{kXlsxSource, codeOf(BiffWorkbook::Error::CannotOpen), file.error}};
    // XlsxWorkbook keeps its own parse errors, read later through error().
    return {Book(XlsxWorkbook::fromBytes(file.bytes)), std::nullopt};
}

QString sourceOf(const Book &book)
{
    return std::holds_alternative<XlsxWorkbook>(book) ? kXlsxSource : kSource;
}
} // namespace

QString numberText(double value)
{
    return BiffWorkbook::numberText(value);
}

SheetsResult sheetNames(const QString &path)
{
    SheetsResult result;
    const Opened opened = open(path);
    // Copies opened.error and tests it in one step; when it is set, opened.book is empty.
    if ((result.error = opened.error))
        return result;
    std::visit(
        [&](const auto &book) {
            // The source is taken from the variant, not from the lambda's deduced type.
            if (!(result.error = errorFor(book.error(), sourceOf(*opened.book))))
                result.sheets = book.sheetNames();
        },
        *opened.book);
    return result;
}

BookResult readBook(const QString &path)
{
    BookResult result;
    const Opened opened = open(path);
    if ((result.error = opened.error))
        return result;
    std::visit(
        [&](const auto &book) {
            const QString source = sourceOf(*opened.book);
            if ((result.error = errorFor(book.error(), source)))
                return;
            result.sheets = book.sheetNames();
            // A workbook with no worksheet gives no sheets and a firstSheet with no names and no
            // error.
            if (!result.sheets.isEmpty()) {
                const BiffWorkbook::Column column = book.columnA(0);
                result.firstSheet.names = column.texts;
                // This error is kept apart from result.error: the workbook was read but its first
                // sheet was not, and any names read before the failure stay.
                result.firstSheet.error = errorFor(column.error, source);
            }
        },
        *opened.book);
    return result;
}

NamesResult readNames(const QString &path, const QString &sheetName)
{
    NamesResult result;
    const Opened opened = open(path);
    if ((result.error = opened.error))
        return result;
    std::visit(
        [&](const auto &book) {
            if ((result.error = errorFor(book.error(), sourceOf(*opened.book))))
                return;
            // indexOf gives -1 for an unknown name, which XlsxWorkbook::columnA reports as
            // NoSuchSheet; with duplicate names the first match is read.
            const BiffWorkbook::Column column = book.columnA(book.sheetNames().indexOf(sheetName));
            result.names = column.texts;
            // The texts are kept even when an error is set.
            result.error = errorFor(column.error, sourceOf(*opened.book));
        },
        *opened.book);
    return result;
}

} // namespace XlsWorkbook
