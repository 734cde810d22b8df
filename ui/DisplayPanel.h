#pragma once

#include "CachedTextLabel.h"

#include <QFrame>

class DrawSession;
class QColor;
class QLabel;
class QTextEdit;

// The display box `Shape1`: the rolling display `Label1` in the session's colour and, over it once
// a question is fixed, the question text `RichTextBox1`. The session picks once a frame of the
// screen the panel is shown on, and every pick is shown as it comes, so the entry Confirm fixes
// is always the one last on the display. The label is as wide as its text; the main window's
// layout places it and the question text.
class DisplayPanel : public QFrame
{
    Q_OBJECT

public:
    explicit DisplayPanel(DrawSession &session, QWidget *parent = nullptr);

    QLabel *display() const { return m_display; }
    // The box's fill, the colour the result stands on.
    static QColor boxColour();
    QTextEdit *questionText() const { return m_question; }

signals:
    // The label took the size of a new text; a centred display is placed again.
    void displayResized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followScreen();
    void refresh();
    void applyColor(quint32 color);
    void applyQuestion();

    DrawSession &m_session;
    CachedTextLabel *m_display = nullptr;
    QLabel *m_position = nullptr;
    QTextEdit *m_question = nullptr;
};
