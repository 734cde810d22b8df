#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QWidget;
class ValueLabel;

// The "文件信息" values the import windows share: the chosen file, its format, its modification
// date and how many entries it gave, each a ValueLabel in a row of the group's grid beside its
// caption. The several-files window lists the date before the format.
class FileInformation
{
public:
    enum class Order
    {
        FormatFirst,
        DateFirst
    };

    // Fills the first rows() rows of `grid`; the labels belong to `group`. The count's caption
    // says what is counted.
    FileInformation(QWidget *group, QGridLayout *grid, Order order = Order::FormatFirst,
                    const QString &countCaption = QStringLiteral("姓名总数:"));

    static constexpr int rows() { return 4; }

    void clear();
    // The file's name as listed, and its format and date as the file system gives them.
    void showFile(const QString &entry, const QString &path);
    void setCount(qsizetype count);
    // The name, format and date rows (not the count).
    QList<ValueLabel *> fileValues() const { return {m_fileName, m_fileType, m_modified}; }
    QString fileName() const;

private:
    ValueLabel *m_fileName = nullptr;
    ValueLabel *m_fileType = nullptr;
    ValueLabel *m_modified = nullptr;
    ValueLabel *m_count = nullptr;
};
