#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

struct AppContext;
class DrawSession;
class QLabel;
class QListWidget;
class FileInformation;

// The question import window `Frmdao1` ("导入题目"): lists the question bank "题目文件", reads one
// document into question records and hands them to the draw. It also copies documents in,
// creates a new template document, opens one in the word processor and deletes one.
// Closing it hides it.
class QuestionImportWindow : public QWidget
{
    Q_OBJECT

public:
    QuestionImportWindow(AppContext &context, DrawSession &session, QWidget *parent = nullptr);
    ~QuestionImportWindow() override;

    // Lists the bank afresh and shows the window.
    void showme();
    // Empties the question list and the information fields and lists the bank again.
    void Loadfilelist();

    // Reads the document selected in the file list.
    void readSelectedFile();
    // "导入已读取的题目".
    void handOver();
    // "导入题目文件".
    void copyIn();
    // "新建文件".
    void newFile();
    // "编辑文件".
    void editFile();
    // "删除文件".
    void deleteFile();

    const QStringList &records() const { return m_records; }
    QStringList numbers() const;

    // The bank's documents: extensions "doc" and "docx", by file name.
    static QStringList bankFiles(const QString &folder);
    // A title for "新建文件" that names a file inside the bank and nothing else.
    static bool acceptableTitle(const QString &title);

private:
    QString selectedEntry() const;
    QString bankPath(const QString &entry) const;
    void setQuestions(const QStringList &records, const QStringList &numbers);

    AppContext &m_context;
    DrawSession &m_session;
    bool m_filling = false;
    QStringList m_records; // `Q`: the records of the last reading

    QListWidget *m_files = nullptr;
    QListWidget *m_numbers = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
