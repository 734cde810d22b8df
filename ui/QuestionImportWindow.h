#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

struct AppContext;
class DrawSession;
class FileInformation;
class LibraryFileList;
class QListWidget;
class QuestionImport;

// The question import window `Frmdao1` ("导入题目"): a view of the question import (the bank
// "题目文件" and the questions read from one document) that hands the questions to the draw. It
// also copies documents in, creates a new template document, opens one in the word processor and
// deletes one. Closing it hides it.
class QuestionImportWindow : public QWidget
{
    Q_OBJECT

public:
    QuestionImportWindow(AppContext &context, QuestionImport &import, DrawSession &session, QWidget *parent = nullptr);
    ~QuestionImportWindow() override;

    // Lists the bank afresh and shows the window.
    void showBank();

    // Reads the document selected in the file list.
    void readSelectedFile();
    // "导入已读取的题目".
    void handOver();
    // "新建文件".
    void newFile();
    // "编辑文件".
    void editFile();

    QStringList numbers() const;

private:
    // The list was filled afresh: nothing is read any more.
    void forgetReading();
    void showQuestions();

    AppContext &m_context;
    QuestionImport &m_import;
    DrawSession &m_session;

    LibraryFileList *m_files = nullptr;
    QListWidget *m_numbers = nullptr;
    std::unique_ptr<FileInformation> m_information;
};
