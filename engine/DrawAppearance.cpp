/*
 * Holds the draw's live colours and music switch. Each setter stores a new value and emits changed
 * only when it differs, so listeners react once per real change.
 */
#include "DrawAppearance.h"

DrawAppearance::DrawAppearance(QObject *parent)
    : QObject(parent)
{ }

void DrawAppearance::setRollingColor(quint32 color)
{
    if (m_rollingColor == color)
        return;
    m_rollingColor = color;
    emit changed();
}

void DrawAppearance::setFlashColor(quint32 color)
{
    if (m_flashColor == color)
        return;
    m_flashColor = color;
    emit changed();
}

void DrawAppearance::setMusicOn(bool on)
{
    if (m_musicOn == on)
        return;
    m_musicOn = on;
    emit changed();
}
