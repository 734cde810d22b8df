#pragma once

#include <QWidget>

#include <memory>

struct AppContext;
class FileInformation;
class LibraryFileList;
class NameImport;
class NameReceiver;
class NamedComboBox;
class QLabel;
class QListView;
class QStringListModel;

// The name-file import window `Frmdao` ("导入姓名"): a view of the name import (the library's
// files, the names read from one of them, its worksheets) that hands the names to a receiver.
// Closing it hides it.
class ImportWindow : public QWidget
{
    Q_OBJECT

public:
    ImportWindow(AppContext &context, NameImport &import, QWidget *parent = nullptr);
    ~ImportWindow() override;

    // Lists the library afresh, remembers who gets the names and shows the window.
    void showFor(NameReceiver &receiver);

    // Reads the file selected in the file list.
    void readSelectedFile();
    // Reads the worksheet shown in the chooser.
    void readWorksheet();

    void handOver();
    void newFile();
    void editFile();

    QStringList names() const;

signals:
    // The text editor should open this file; an empty path starts a new file.
    void editRequested(const QString &path);

private:
    // The list was filled afresh: nothing is read any more.
    void forgetReading();
    void showNames();
    void showSheets();
    void setWorkbookChooserVisible(bool visible);
    bool mixOn() const;
    void warnComposite(const QString &head, const QString &source, qint64 code, const QString &description);

    AppContext &m_context;
    NameImport &m_import;
    NameReceiver *m_receiver = nullptr;
    bool m_filling = false;

    LibraryFileList *m_files = nullptr;
    QListView *m_nameView = nullptr;
    QStringListModel *m_names = nullptr;
    NamedComboBox *m_worksheets = nullptr;
    QLabel *m_sheetLabel = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
