#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QPlainTextEdit;

// The viewer `CHistory` ("查看历史记录") and the clearing of the history log.
class HistoryWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HistoryWindow(AppContext &context, QWidget *parent = nullptr);

    // Fills the day list afresh and shows the viewer (not modal).
    void showHistory();
    // Asks first; on Yes deletes every history file.
    static void clearHistory(AppContext &context);

private:
    void showDay(const QString &day);

    AppContext &m_context;
    QComboBox *m_dayBox = nullptr;
    QPlainTextEdit *m_textArea = nullptr;
};
