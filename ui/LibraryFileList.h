#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

struct AppContext;
class LibraryFolder;
class QListWidget;

// The library's file list as every import window shows it, with the flows its buttons share:
// copying a chosen document in (the copy is then chosen, as the operator obviously wants) and
// deleting the chosen one after asking. A file is chosen by selecting it or, in the several-files
// window, by ticking it. The list follows the folder: every change there lists it afresh.
class LibraryFileList : public QWidget
{
    Q_OBJECT

public:
    enum class Choice
    {
        Select,
        Tick
    };
    struct Texts
    {
        QString caption; // above the list
        QString chooseFirst; // when an action needs a chosen file
        QString dialogTitle; // of the file dialog for copying in
        QString filter;
        QString copyFailedHead; // the first line of the error report
        QString replaceQuestion; // asked before replacing a file of the same name; empty: never asked
        QString copiedNotice; // said after a copy; empty: nothing is said
    };

    LibraryFileList(AppContext &context, LibraryFolder &folder, Choice choice, Texts texts, QWidget *parent = nullptr);
    ~LibraryFileList() override;

    QListWidget *list() const { return m_list; }
    // Lists the folder afresh, nothing chosen.
    void relist();
    // The selected file, or the first ticked one.
    QString chosen() const;
    // The ticked files, in list order.
    QStringList ticked() const;
    // Selects or ticks the entry, as a click would.
    void choose(const QString &entry);

    // "导入…文件": the file dialog, the copy, then the copy chosen.
    void copyIn();
    // "删除文件": the chosen file, after asking.
    void deleteChosen();
    // The chosen file for an action on it; warns and gives an empty string when there is none.
    QString chosenOrWarn() const;

signals:
    // The list was filled afresh: whatever was read from a chosen file no longer is chosen.
    void relisted();
    // Select: a file was selected (focus alone selects nothing and says nothing).
    void selected(const QString &entry);
    // Tick: a tick was set or cleared.
    void ticksChanged();

private:
    AppContext &m_context;
    LibraryFolder &m_folder;
    const Choice m_choice;
    const Texts m_texts;
    bool m_filling = false;
    QListWidget *m_list = nullptr;
};
