#include "NameLibrary.h"

#include "NameFile.h"
#include "ShuffledOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

NameLibrary::NameLibrary(const QString &folder)
    : m_folder(folder)
{ }

QStringList NameLibrary::files() const
{
    return NameFile::libraryFiles(m_folder);
}

QString NameLibrary::pathOf(const QString &entry) const
{
    return QDir(m_folder).filePath(entry);
}

NameLibrary::CopyResult NameLibrary::copyIn(const QString &sourcePath) const
{
    const QString target = pathOf(QFileInfo(sourcePath).fileName());
    if (QFileInfo::exists(target))
        return {CopyOutcome::AlreadyThere, 0, QString()};
    QFile source(sourcePath);
    if (!source.copy(target))
        return {CopyOutcome::Failed, int(source.error()), source.errorString()};
    return {CopyOutcome::Copied, 0, QString()};
}

bool NameLibrary::remove(const QString &entry, QString *error) const
{
    QFile file(pathOf(entry));
    if (file.exists() && !file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QStringList NameLibrary::shuffled(const QStringList &names, RandomSource &random)
{
    if (names.isEmpty())
        return names;
    const QList<int> order = shuffledOrder(static_cast<int>(names.size()), random);
    QStringList out;
    out.reserve(names.size());
    for (int index : order)
        out.append(names.at(index));
    return out;
}

bool NameLibrary::holdsText(const QString &path)
{
    return NameFile::kindOf(path) != NameFile::Kind::Workbook;
}

QString NameLibrary::workbookNotEditableMessage()
{
    return QStringLiteral("文本编辑器只能编辑txt姓名文件,Excel工作簿请用电子表格软件编辑");
}

QString NameLibrary::textOverWorkbookMessage()
{
    return QStringLiteral("保存文件时发生错误:不能把文本保存为Excel工作簿(.xls)文件");
}
