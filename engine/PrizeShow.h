#pragma once

#include "PrizeDraw.h"

#include <QObject>
#include <QString>

// The full-screen prize window's rules: the picture-rolling mode mirrors the prize draw and
// toggles it with the space bar; the golden-egg mode reveals a random prize per smashed egg
// without touching the draw or the history. The window paints what this object holds.
class PrizeShow : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        PictureRolling,
        GoldenEgg
    };

    static constexpr int InitialNameFontSize = 24;
    static QString tipText(Mode mode);

    explicit PrizeShow(PrizeDraw &draw, QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Choosing the golden eggs stops a running roll as "结束" does (one history line).
    void setMode(Mode mode);

    // Golden-egg mode: true while the three eggs stand, false while a revealed prize is shown.
    bool eggsShown() const { return m_eggsShown; }
    // A click on an egg; Error::EmptyList (with its warning) when the list is empty.
    PrizeDraw::Error smashEgg();
    const PrizeShown &revealed() const { return m_revealed; }
    // A click on the revealed picture: the eggs come back (golden-egg mode only).
    void showEggsAgain();

    // The space bar: the draw's start or stop in the picture-rolling mode, nothing otherwise.
    PrizeDraw::Error pressSpace();

    // The name label's point size: Ctrl+L adds 2; Ctrl+M takes 2 away while it is at least 2.
    int nameFontSize() const { return m_nameFontSize; }
    void growNameFont();
    void shrinkNameFont();

signals:
    void modeChanged(PrizeShow::Mode mode);
    void eggsShownChanged(bool shown);
    void revealedChanged();
    void nameFontSizeChanged(int points);

private:
    void setEggsShown(bool shown);

    PrizeDraw &m_draw;
    PrizeShown m_revealed;
    Mode m_mode = Mode::PictureRolling;
    bool m_eggsShown = true;
    int m_nameFontSize = InitialNameFontSize;
};
