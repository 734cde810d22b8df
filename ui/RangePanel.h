#pragma once

#include <QWidget>

class DrawSession;
class QLineEdit;
class QPushButton;

// The range inputs of the "抽数字" kind: "(" start "到" end ")" "步长:" step and "确定范围"
// (`szfw`). The fields edit the session's range fields and show them when a project sets them.
class RangePanel : public QWidget
{
    Q_OBJECT

public:
    explicit RangePanel(DrawSession &session, QWidget *parent = nullptr);

    // The panel shows in the number kind only; its controls are built when it first does.
    void ensureContent();
    bool hasContent() const { return m_start != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFields();
    void fieldsEdited();
    void updateAccess();

    DrawSession &m_session;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QLineEdit *m_step = nullptr;
    QPushButton *m_confirmRange = nullptr;
};
