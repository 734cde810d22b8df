#pragma once

#include "XlsWorkbook.h"

#include <QWidget>

#include <memory>

struct AppContext;
class NameReceiver;
class NamedComboBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QStringListModel;
class FileInformation;

// The name-file import window `Frmdao` ("导入姓名"): lists the name-file library, reads one file
// into the names list and hands the names to a receiver. Closing it hides it.
class ImportWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ImportWindow(AppContext &context, QWidget *parent = nullptr);
    ~ImportWindow() override;

    // Lists the library afresh, remembers who gets the names and shows the window.
    void showme(NameReceiver &receiver);
    // Empties the names list and the information fields and lists the library again.
    void Loadfilelist();

    // Reads the file selected in the file list into the names list.
    void readSelectedFile();
    // Lists the worksheets of a workbook and reads the first one.
    void loadbook(const QString &path);
    // Reads the worksheet shown in the chooser.
    void readWorksheet();

    void handOver();
    void copyIn();
    void newFile();
    void editFile();
    void deleteFile();

    QStringList names() const;

signals:
    // The text editor should open this file; an empty path starts a new file.
    void editRequested(const QString &path);

private:
    QString selectedEntry() const;
    QString libraryPath(const QString &entry) const;
    void setNames(const QStringList &names);
    void updateCount();
    void setWorkbookChooserVisible(bool visible);
    // Steps of reading a worksheet that follow the reading itself.
    void showWorksheet(const XlsWorkbook::NamesResult &result);
    bool mixOn() const;
    QStringList mixed(const QStringList &names) const;
    void warnComposite(const QString &head, const QString &source, qint64 code, const QString &description);

    AppContext &m_context;
    NameReceiver *m_receiver = nullptr;
    bool m_filling = false;

    QListWidget *m_files = nullptr;
    QListView *m_nameView = nullptr;
    QStringListModel *m_names = nullptr;
    NamedComboBox *m_worksheets = nullptr;
    QLabel *m_sheetLabel = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
