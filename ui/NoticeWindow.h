#pragma once

#include <QWidget>

struct AppContext;
class QCheckBox;

// The notice window `Form2` pointing to the studio's public account. Its check box
// "不再显示此页面" is stored as Else WXtip when the window is closed.
class NoticeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NoticeWindow(AppContext &context, QWidget *parent = nullptr);

    // From the main window's menu: the box takes the stored value, then the window shows.
    void showFromMenu();
    QCheckBox *dontShowAgain() const { return m_dontShow; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppContext &m_context;
    QCheckBox *m_dontShow = nullptr;
};
