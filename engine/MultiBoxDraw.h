#pragma once

#include "DrawPool.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

class HistoryLog;
class RandomSource;

// One draw box of the multi-box window. The window sizes every box alike (the blank text at the
// applied font size) and paints `colour` with the settings' "WorkingC" or "StopC".
struct DrawBox
{
    enum class Colour
    {
        Plain,
        Rolling,
        Stop
    };

    QString text;
    int fontSize = 36;
    Colour colour = Colour::Plain;

    bool operator==(const DrawBox &) const = default;
};

// The multi-box draw: its own candidate and shield lists, a row of equal boxes of which the first
// (draw count) show distinct random candidates every 50 ms, the settings fields with their
// "确定" applies, and the flash after a stop. Idle, rolling and flashing; settings apply only
// while not rolling. The window is a view of this object.
class MultiBoxDraw : public QObject
{
    Q_OBJECT

public:
    enum class Field
    {
        BoxCount,
        FontSize,
        Characters,
        PerRow,
        DrawCount
    };
    static constexpr int FieldCount = 5;

    enum class Error
    {
        None,
        BoxCountNotPositive,
        FontSizeNotPositive,
        CharactersNotPositive,
        PerRowNotPositive,
        BoxCountTooLarge,
        FontSizeTooLarge,
        CharactersTooLarge,
        EmptyCandidates,
        DrawCountNotPositive,
        DrawCountOverCandidates,
        DrawCountOverBoxes,
        DrawCountAllCandidates,
        DrawCountLocked,
    };
    static QString warningText(Error error);

    // The window enforces none; these keep a typed or restored number from building a window of
    // millions of boxes or a text of gigabytes.
    static constexpr int MaxBoxes = 1000;
    static constexpr int MaxFontSize = 1000;
    static constexpr int MaxCharacters = 1000;

    static constexpr int RollMilliseconds = 50;
    static constexpr int FlashMilliseconds = 500;
    // The gap around and between boxes, in twips.
    static constexpr int Gap = 120;

    MultiBoxDraw(RandomSource &random, const HistoryLog &history, QObject *parent = nullptr);

    // `houxuan` and `pingbi`; double-click and right-click edits go to the pool directly.
    DrawPool &pool() { return m_pool; }
    const DrawPool &pool() const { return m_pool; }
    // Names handed over by the import window: both lists are replaced, the source names the file.
    void importNames(const QStringList &names, const QString &source);
    // The source-file field (`mfile`), quoted by the history line.
    const QString &source() const { return m_source; }
    void setSource(const QString &source);

    const QString &fieldText(Field field) const { return m_fields[std::size_t(field)]; }
    void setFieldText(Field field, const QString &text);

    // The four "确定" buttons; equal values change nothing.
    Error applyBoxCount();
    Error applyFontSize();
    Error applyCharacters();
    Error applyPerRow();
    // A restored project: the four applies in their order, each refusal in the list.
    QList<Error> applyAll();

    int boxCount() const { return int(m_boxes.size()); }
    int appliedFontSize() const { return m_fontSize; }
    int appliedCharacters() const { return m_characters; }
    int appliedPerRow() const { return m_perRow; }
    const QList<DrawBox> &boxes() const { return m_boxes; }
    QStringList boxTexts() const;
    // The boxes per row a layout uses now: the field's value, or the applied one when the field
    // holds no positive number.
    int layoutPerRow() const;

    bool autoShield() const { return m_autoShield; }
    void setAutoShield(bool on);
    bool masking() const { return m_masking; }
    void setMasking(bool on);
    // Read anew on every tick.
    const QString &positions() const { return m_positions; }
    void setPositions(const QString &positions);

    bool isRolling() const { return m_roll->isActive(); }
    bool isFlashing() const { return m_flash->isActive(); }
    // The draw count field as start() reads it.
    int typedDrawCount() const { return fieldValue(Field::DrawCount); }
    // What start() would refuse now, or None.
    Error startError() const;
    // "开始抽取": the checks in order; the draw count is read here.
    Error start();
    // "停止抽取": fixes the boxes, shields, writes the history line, starts the flash. While the
    // random source is keyed for this draw the roll was only for show: the stop's picks then come
    // one after another from the keystream, each among the candidates not yet picked at this stop.
    void stop();
    // A verifiable run fixes the draw count it committed to (0: free again).
    void lockDrawCount(int count) { m_lockedDrawCount = count; }
    // The program is ending: the boxes freeze where they are, nothing is picked or written, and no
    // signal goes out (the end of a roll would play its tune).
    void halt();
    // One roll tick.
    void tick();
    void flashTick();

    // The blank text of a box: two spaces per character.
    static QString blankText(int characters);
    // k distinct positions out of n, each uniform in its place; fewer when n < k.
    static QList<int> pickDistinct(int n, int k, RandomSource &random);
    // Top-left corners, in twips, of `count` boxes of `box` size, `perRow` to a row, left-aligned.
    static QList<QPoint> layout(int count, int perRow, QSize box);

    static QString candidateCaption(int count);
    static QString shieldCaption(int count);

signals:
    // Boxes added, removed or re-sized (font size, blank text).
    void boxesChanged();
    // Texts only (every tick).
    void boxTextsChanged();
    void coloursChanged();
    // The window lays the boxes out again with layoutPerRow().
    void layoutRequested();
    // Start and stop; the window plays the tunes and locks the settings.
    void rollingChanged(bool rolling);
    // A stopped draw: the box texts as the history line has them.
    void stopped(const QStringList &texts);
    // The source, a field, a tick or the positions changed (typed, or restored by a project).
    void settingsChanged();

private:
    int fieldValue(Field field) const;
    void blankAll(int characters);
    void fillBoxes(const QStringList &picked);
    void decideByKey();

    RandomSource &m_random;
    const HistoryLog &m_history;
    DrawPool m_pool;
    QString m_source;
    std::array<QString, FieldCount> m_fields;
    QList<DrawBox> m_boxes;
    // The entries behind the filled boxes of the last tick, unmasked.
    QStringList m_picked;
    QString m_positions;
    QTimer *m_roll = nullptr;
    QTimer *m_flash = nullptr;
    int m_fontSize = 36;
    int m_characters = 3;
    int m_perRow = 2;
    int m_drawCount = 0;
    int m_lockedDrawCount = 0;
    bool m_autoShield = false;
    bool m_masking = false;
};
