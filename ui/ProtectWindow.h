#pragma once

#include <QDialog>

class QLineEdit;

// `Protect` ("隐私保护设置"): the character positions to mask. Hidden, never destroyed, on
// "确定" or on closing, so the positions last for the whole run.
class ProtectWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ProtectWindow(QWidget *parent = nullptr);

    QString positions() const;
    void setPositions(const QString &positions);
    // Shows the window modally, without waiting for it.
    void open() override;

signals:
    // The window was left by "确定" or by closing; positions() holds what was typed.
    void positionsConfirmed(const QString &positions);
    // The positions text changed, typed or set by a project load.
    void positionsChanged(const QString &positions);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void finish();

    QLineEdit *m_positions = nullptr;
};
