#include "XlsWorkbook.h"

#include "FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cmath>

namespace XlsWorkbook {

namespace {
const QString kSource = QStringLiteral("FreeXL");

QString describe(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开工作簿文件");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("不是有效的Excel 97-2003工作簿(.xls)文件");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("读取工作簿文件失败");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("工作簿中没有这个工作表");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("工作簿使用了无法识别的字符编码");
    default:
        return QStringLiteral("工作簿文件已损坏或格式不受支持");
    }
}

Error errorFor(int code)
{
    return Error{kSource, code, describe(code)};
}

// Closes the handle on every way out, failed opens included (the library asks for that).
class Handle
{
public:
    explicit Handle(const QString &path)
        : m_file(path, FileUtil::kWorkbookLimit)
    {
        if (!m_file.result().ok) {
            m_status = kUnreadable;
            return;
        }
        m_status = freexl_open(QFile::encodeName(m_file.pathForReading()).constData(), &m_handle);
        if (m_status != FREEXL_OK)
            return;
        unsigned int password = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
            && password == FREEXL_BIFF_OBFUSCATED) {
            m_status = kPasswordProtected;
        }
    }
    ~Handle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    std::optional<Error> error() const
    {
        if (m_status == FREEXL_OK)
            return std::nullopt;
        if (m_status == kPasswordProtected)
            return Error{kSource, m_status, QStringLiteral("工作簿受密码保护,无法读取")};
        if (m_status == kUnreadable)
            return Error{kSource, FREEXL_FILE_NOT_FOUND, m_file.result().error};
        return errorFor(m_status);
    }
    const void *get() const { return m_handle; }

    // Not a FreeXL code: a workbook whose contents are encrypted.
    static constexpr int kPasswordProtected = -1000;
    // Not a FreeXL code: no regular file, or one too large, and so never handed to the library.
    static constexpr int kUnreadable = -1001;

private:
    FileUtil::CheckedFile m_file;
    const void *m_handle = nullptr;
    int m_status = FREEXL_OK;
};

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

std::optional<QString> cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return std::nullopt;
    }
}
// The worksheet names in workbook order.
std::optional<Error> worksheetNames(const Handle &handle, QStringList *names)
{
    unsigned int count = 0;
    if (const int rc = freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK)
        return errorFor(rc);
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (const int rc = freexl_get_worksheet_name(handle.get(), static_cast<unsigned short>(i), &name);
            rc != FREEXL_OK)
            return errorFor(rc);
        names->append(QString::fromUtf8(name ? name : ""));
    }
    return std::nullopt;
}
} // namespace

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

SheetsResult sheetNames(const QString &path)
{
    SheetsResult result;
    Handle handle(path);
    if (!(result.error = handle.error()))
        result.error = worksheetNames(handle, &result.sheets);
    return result;
}

NamesResult readNames(const QString &path, const QString &sheetName)
{
    NamesResult result;
    Handle handle(path);
    if ((result.error = handle.error()))
        return result;
    QStringList sheets;
    if ((result.error = worksheetNames(handle, &sheets)))
        return result;
    const qsizetype index = sheets.indexOf(sheetName);
    if (index < 0) {
        result.error = errorFor(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        return result;
    }
    if (const int rc = freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(index));
        rc != FREEXL_OK) {
        result.error = errorFor(rc);
        return result;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int rc = freexl_worksheet_dimensions(handle.get(), &rows, &columns); rc != FREEXL_OK) {
        result.error = errorFor(rc);
        return result;
    }
    if (columns == 0)
        return result;
    result.names.reserve(static_cast<qsizetype>(rows));
    for (unsigned int row = 0; row < rows; ++row) {
        FreeXL_CellValue cell;
        if (const int rc = freexl_get_cell_value(handle.get(), row, 0, &cell); rc != FREEXL_OK) {
            result.error = errorFor(rc);
            return result;
        }
        const std::optional<QString> text = cellText(cell);
        if (text && !isBlank(*text))
            result.names.append(*text);
    }
    return result;
}

} // namespace XlsWorkbook
