/*
 * Keeps the full-screen prize window's mode, egg state, last revealed prize and name font size,
 * and routes input to the shared prize draw. The space bar toggles the draw only in
 * picture-rolling mode, and smashing an egg takes a pick through pickOne(). Entering golden-egg
 * mode shows the eggs before announcing the mode, then stops any roll.
 */
#include "PrizeShow.h"

QString PrizeShow::tipText(Mode mode)
{
    QString text =
        QStringLiteral("提示：空格-开始/确定  Esc-退出全屏  Ctrl键+L键-增加滚动框字号  Ctrl键+M键-减小滚动框字号 "
                       "Ctrl键+C键-选择字体颜色");
    if (mode == Mode::GoldenEgg)
        text += QStringLiteral(" 单击图片重新砸蛋");
    return text;
}

PrizeShow::PrizeShow(PrizeDraw &draw, QObject *parent)
    : QObject(parent)
    , m_draw(draw)
{ }

void PrizeShow::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode == Mode::GoldenEgg)
        setEggsShown(true);
    emit modeChanged(mode);
    // The stop comes after modeChanged(), so views have already switched to the eggs when the draw
    // emits its rolling and result signals.
    if (mode == Mode::GoldenEgg)
        m_draw.stop();
}

PrizeDraw::Error PrizeShow::smashEgg()
{
    if (m_mode != Mode::GoldenEgg || !m_eggsShown)
        return PrizeDraw::Error::None;
    const std::optional<PrizeShown> pick = m_draw.pickOne();
    if (!pick)
        return PrizeDraw::Error::EmptyList;
    m_revealed = *pick;
    emit revealedChanged();
    setEggsShown(false);
    return PrizeDraw::Error::None;
}

void PrizeShow::showEggsAgain()
{
    if (m_mode == Mode::GoldenEgg)
        setEggsShown(true);
}

PrizeDraw::Error PrizeShow::pressSpace()
{
    if (m_mode != Mode::PictureRolling)
        return PrizeDraw::Error::None;
    return m_draw.toggle();
}

void PrizeShow::growNameFont()
{
    m_nameFontSize += 2;
    emit nameFontSizeChanged(m_nameFontSize);
}

void PrizeShow::shrinkNameFont()
{
    // A size below 2 is left as it is, so shrinking never takes the size below zero.
    if (m_nameFontSize < 2)
        return;
    m_nameFontSize -= 2;
    emit nameFontSizeChanged(m_nameFontSize);
}

void PrizeShow::setEggsShown(bool shown)
{
    if (m_eggsShown == shown)
        return;
    m_eggsShown = shown;
    emit eggsShownChanged(shown);
}
