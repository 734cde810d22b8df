#pragma once

#include <QGroupBox>

struct AppContext;
class DrawSession;
class MultiFileDraw;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// The several-files frame "批量抽取" (`Frame6`) of the main window and its import button
// "导入多个姓名文件" (`Command13`), shown in the draw kind "多文件抽取" only. A view of the
// MultiFileDraw it owns: the multi-file table `G3`, the per-line and rolling-time boxes, "开始抽取"
// (`Command14`), the result text `Text21` and the progress bar `Bar2`.
//
// The import button stands at the place of "导入姓名", outside the frame: the main window puts
// importButton() into its row of buttons.
class SeveralFilesFrame : public QGroupBox
{
    Q_OBJECT

public:
    SeveralFilesFrame(AppContext &context, DrawSession &session, QWidget *parent = nullptr);
    ~SeveralFilesFrame() override;

    MultiFileDraw &draw() { return *m_draw; }
    QPushButton *importButton() const { return m_import; }

    // "开始抽取".
    void startRun();

signals:
    // "导入多个姓名文件", or "开始抽取" with an empty table: the several-files import should open.
    void importRequested();

private:
    void ensureContent();
    void buildControls();
    void showKind();
    void updateAccess();
    void showInputs();
    void showText();

    AppContext &m_context;
    DrawSession &m_session;
    MultiFileDraw *m_draw = nullptr;
    QString m_shownText;

    QPushButton *m_import = nullptr;
    QLineEdit *m_perLine = nullptr;
    QLineEdit *m_rollingTime = nullptr;
    QPushButton *m_start = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_result = nullptr;
    QProgressBar *m_progress = nullptr;
};
