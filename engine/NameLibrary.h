#pragma once

#include "LibraryFolder.h"

#include <QString>
#include <QStringList>

class RandomSource;

// The name-file library: the text files and workbooks in the names folder. Files are copied in
// but never over one of the same name, deleted by name, and read names may be shuffled.
class NameLibrary : public LibraryFolder
{
    Q_OBJECT

public:
    explicit NameLibrary(const QString &folder, QObject *parent = nullptr);

    // The names in shuffled order ("导入姓名时打乱顺序").
    static QStringList shuffled(const QStringList &names, RandomSource &random);

    // Plain text is never written over a workbook, and the text editor never opens one: saved
    // back as text it would be destroyed.
    static bool holdsText(const QString &path);
    static QString workbookNotEditableMessage();
    static QString textOverWorkbookMessage();
};
