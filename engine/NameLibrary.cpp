/*
 * Specializes LibraryFolder for name files by passing NameFile's file listing and SameName::Keep.
 * It adds the shuffle and the text-or-workbook rule with their messages.
 */
#include "NameLibrary.h"

#include "NameFile.h"
#include "ShuffledOrder.h"

NameLibrary::NameLibrary(const QString &folder, QObject *parent)
    : LibraryFolder(folder, &NameFile::libraryFiles, SameName::Keep, parent)
{ }

QStringList NameLibrary::shuffled(const QStringList &names, RandomSource &random)
{
    if (names.isEmpty())
        return names;
    // Each index of the order picks the name at that position; an empty list has already returned
    // unchanged.
    const QList<int> order = shuffledOrder(static_cast<int>(names.size()), random);
    QStringList out;
    out.reserve(names.size());
    for (int index : order)
        out.append(names.at(index));
    return out;
}

bool NameLibrary::holdsText(const QString &path)
{
    // Any kind other than Workbook counts as text.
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
