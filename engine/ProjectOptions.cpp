/*
 * Holds the options saved with a project: the name, auto-hide, layout caption, centre mark and
 * speed. Each setter emits its signal only on a real change. requestLayout() and
 * requestBatchResultPoints() always emit, because they ask a window to act rather than only record
 * a value. The options start at the compact caption and the lowest speed.
 */
#include "ProjectOptions.h"

#include "MainLayout.h"
#include "ProjectFile.h"

ProjectOptions::ProjectOptions(QObject *parent)
    : QObject(parent)
    , m_layoutCaption(MainLayout::kCompactCaption)
    , m_speed(Project::kSpeedMin)
{ }

void ProjectOptions::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(name);
}

void ProjectOptions::setAutoHide(bool on)
{
    if (m_autoHide == on)
        return;
    m_autoHide = on;
    emit autoHideChanged(on);
}

void ProjectOptions::setLayoutCaption(const QString &caption)
{
    if (m_layoutCaption == caption)
        return;
    m_layoutCaption = caption;
    emit layoutCaptionChanged(caption);
}

void ProjectOptions::requestLayout(bool extended)
{
    // The button names the other size of use, as the window's resize leaves it.
    setLayoutCaption(extended ? MainLayout::kExtendedCaption : MainLayout::kCompactCaption);
    // Emitted even when the caption was already right, so a load always reapplies the window size.
    emit layoutRequested(extended);
}

void ProjectOptions::setCentreMark(bool marked)
{
    if (m_centreMark == marked)
        return;
    m_centreMark = marked;
    emit centreMarkChanged(marked);
}

void ProjectOptions::requestBatchResultPoints(double points)
{
    emit batchResultPointsRequested(points);
}

void ProjectOptions::setSpeed(int position)
{
    if (m_speed == position)
        return;
    m_speed = position;
    emit speedChanged(position);
}
