#pragma once

#include "MultiFileRun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

struct AppContext;
class FileInformation;
class LibraryFileList;
class QComboBox;
class QLabel;
class QListView;
class QStringListModel;
class SeveralFilesImport;

// The several-files import window `Frmdao2` ("导入多个姓名文件"): a view of the several-files import,
// the name-file library with a tick box per file and the total list of tagged entries (file
// name + "|" + name) of every ticked file. The hand-over gives the entries and one table row per
// ticked file to the main window's several-files draw. Closing it hides it.
class SeveralFilesImportWindow : public QWidget
{
    Q_OBJECT

public:
    SeveralFilesImportWindow(AppContext &context, SeveralFilesImport &import, QWidget *parent = nullptr);
    ~SeveralFilesImportWindow() override;

    // Lists the library afresh, nothing ticked, and shows the window.
    void showLibrary();

    // Any tick change: the total list built again from the ticked files, in file-list order.
    void rebuild();
    // Appends the names of the worksheet shown in the chooser, of the workbook opened last.
    void readWorksheet();

    // "导入已读取的姓名".
    void handOver();
    void newFile();
    void editFile();

    QStringList entries() const;
    QStringList tickedFiles() const;

signals:
    // The entries go to the main window's candidate list (both lists emptied first); the rows,
    // one per ticked file with the count "0", replace the multi-file table below its header;
    // `source` becomes the name source.
    void namesHandedOver(const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source);
    // The text editor should open this file; an empty path starts a new file.
    void editRequested(const QString &path);

private:
    // Lists a workbook's worksheets and appends its first worksheet's names.
    void readWorkbook(const QString &file);
    // The list was filled afresh: nothing is ticked or read any more.
    void forgetReading();
    void showEntries();
    void setWorkbookChooserVisible(bool visible);
    void warnComposite(const QString &head, const QString &source, qint64 code, const QString &description);

    AppContext &m_context;
    SeveralFilesImport &m_import;
    bool m_filling = false;

    LibraryFileList *m_files = nullptr;
    QListView *m_entryView = nullptr;
    QStringListModel *m_entries = nullptr;
    QComboBox *m_worksheets = nullptr;
    QLabel *m_sheetLabel = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
