#pragma once

#include <QWidget>

class QProgressBar;

// The start-up window `Form8`: a caption naming the running step and a progress bar from 0 to
// 100. Closing it, at any time, asks to end the program.
class StartupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartupWindow(QWidget *parent = nullptr);

    void setStep(const QString &caption);
    void setProgress(int percent);
    int progress() const;

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_progress = nullptr;
};
