#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class DrawSession;
class QLabel;
class QTextEdit;

// The display box `Shape1`: the rolling display `Label1` in the session's colour and, over it once
// a question is fixed, the question text `RichTextBox1`. It repaints at most once a screen
// refresh while a roll runs; the session picks on at its own rate. The label is as wide as its
// text; the main window's layout places it and the question text.
class DisplayPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DisplayPanel(DrawSession &session, QWidget *parent = nullptr);

    QLabel *display() const { return m_display; }
    QTextEdit *questionText() const { return m_question; }

signals:
    // The label took the size of a new text; a centred display is placed again.
    void displayResized();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void displayChanged();
    void refresh();
    void applyColor(quint32 color);
    void applyQuestion();

    DrawSession &m_session;
    QLabel *m_display = nullptr;
    QLabel *m_position = nullptr;
    QTextEdit *m_question = nullptr;
    QTimer m_throttle;
    QElapsedTimer m_sincePaint;
};
