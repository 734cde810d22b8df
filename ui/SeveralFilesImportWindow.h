#pragma once

#include "MultiFileRun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

struct AppContext;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QStringListModel;
class FileInformation;

// The several-files import window `Frmdao2` ("导入多个姓名文件"): the name-file library with a tick
// box per file, and the total list of tagged entries (file name + "|" + name) of every ticked
// file. The hand-over gives the entries and one table row per ticked file to the main window's
// several-files draw. It never shuffles. Closing it hides it.
class SeveralFilesImportWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SeveralFilesImportWindow(AppContext &context, QWidget *parent = nullptr);
    ~SeveralFilesImportWindow() override;

    // Loadfilelist, then shows the window.
    void showme();
    // Empties both lists, hides the worksheet chooser and lists the library afresh, nothing ticked.
    void Loadfilelist();

    // Any tick change: the total list built again from the ticked files, in file-list order.
    void rebuild();
    // Lists a workbook's worksheets and appends its first worksheet's names.
    void loadbook(const QString &path, const QString &name);
    // Appends the names of the worksheet shown in the chooser, of the workbook `file_now`.
    void readWorksheet();

    // "导入已读取的姓名".
    void handOver();
    void copyIn();
    void newFile();
    void editFile();
    void deleteFile();

    QStringList entries() const;
    QStringList tickedFiles() const;

    // file name + "|" + name.
    static QString tagged(const QString &file, const QString &name);

signals:
    // The entries go to the main window's candidate list (both lists emptied first); the rows,
    // one per ticked file with the count "0", replace the multi-file table below its header;
    // `source` becomes the name source.
    void namesHandedOver(const QStringList &entries, const QList<MultiFileRow> &rows, const QString &source);
    // The text editor should open this file; an empty path starts a new file.
    void editRequested(const QString &path);

private:
    QString libraryPath(const QString &file) const;
    void appendEntries(const QStringList &entries);
    void updateCount();
    void setWorkbookChooserVisible(bool visible);
    void warnComposite(const QString &head, const QString &source, qint64 code, const QString &description);

    AppContext &m_context;
    bool m_filling = false;
    // The workbook whose worksheets the chooser lists.
    QString file_now;

    QListWidget *m_list1 = nullptr;
    QListView *m_list2 = nullptr;
    QStringListModel *m_entries = nullptr;
    QComboBox *m_combo1 = nullptr;
    QLabel *m_sheetLabel = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
