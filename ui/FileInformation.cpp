/*
 * Places four caption and value rows into an import window's grid and fills them. showFile() sets
 * the name, format and date from a listed entry and its path, and setCount() sets the count on its
 * own. clear() empties all four rows.
 */
#include "FileInformation.h"

#include "ValueLabel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>

FileInformation::FileInformation(QWidget *group, QGridLayout *grid, Order order, const QString &countCaption)
{
    m_fileName = new ValueLabel(QStringLiteral("lblFileName"), QStringLiteral("选择文件:"), group);
    m_fileType = new ValueLabel(QStringLiteral("lblFileType"), QStringLiteral("文件格式:"), group);
    m_modified = new ValueLabel(QStringLiteral("lblModified"), QStringLiteral("修改日期:"), group);
    m_count = new ValueLabel(QStringLiteral("lblNameCount"), countCaption, group);
    // Both orders keep the name first and the count last; only the format and date rows swap.
    const QList<ValueLabel *> shown = order == Order::FormatFirst
        ? QList<ValueLabel *>{m_fileName, m_fileType, m_modified, m_count}
        : QList<ValueLabel *>{m_fileName, m_modified, m_fileType, m_count};
    int row = 0;
    for (ValueLabel *value : shown) {
        grid->addWidget(new QLabel(value->caption(), group), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
}

void FileInformation::clear()
{
    for (ValueLabel *value : {m_fileName, m_fileType, m_modified, m_count})
        value->setValue({});
}

void FileInformation::showFile(const QString &entry, const QString &path)
{
    const QFileInfo info(path);
    m_modified->setValue(info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The format shown is the MIME type's description as Qt's MIME database detects it for the
    // file, not the file's extension.
    m_fileType->setValue(QMimeDatabase().mimeTypeForFile(info).comment());
    // Shows the entry as listed rather than the path, so fileName() gives back that entry.
    m_fileName->setValue(entry);
}

void FileInformation::setCount(qsizetype count)
{
    m_count->setValue(QString::number(count));
}

QString FileInformation::fileName() const
{
    return m_fileName->text();
}
