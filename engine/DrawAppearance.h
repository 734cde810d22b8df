#pragma once

#include <QObject>

// Live look of the draw: the rolling and flash colours and the music switch. The settings
// window edits them and the draw reads them at once, saved or not.
// Colours are 0x00BBGGRR integers as stored in the settings file.
class DrawAppearance : public QObject
{
    Q_OBJECT

public:
    explicit DrawAppearance(QObject *parent = nullptr);

    quint32 rollingColor() const { return m_rollingColor; }
    quint32 flashColor() const { return m_flashColor; }
    bool musicOn() const { return m_musicOn; }

    void setRollingColor(quint32 color);
    void setFlashColor(quint32 color);
    void setMusicOn(bool on);

signals:
    void changed();

private:
    quint32 m_rollingColor = 255;
    quint32 m_flashColor = 65535;
    bool m_musicOn = false;
};
