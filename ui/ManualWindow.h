#pragma once

#include <QDialog>

class QTextBrowser;

// The manual's pages in a window of the program, for a desktop without a web browser.
class ManualWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ManualWindow(QWidget *parent = nullptr);

    // Shows `path` (an HTML page with its pictures beside it) over `over`.
    void showPage(const QString &path, QWidget *over);

private:
    QTextBrowser *m_browser = nullptr;
};
