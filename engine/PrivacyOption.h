#pragma once

#include <QObject>
#include <QString>

// "隐私保护": whether names are masked, at which positions, and whether the next tick asks for
// the positions. Ticking asks unless the prompt is suppressed, and a suppression holds for that
// one tick only, so a project load can tick it silently while a later tick by hand asks again.
class PrivacyOption : public QObject
{
    Q_OBJECT

public:
    explicit PrivacyOption(QObject *parent = nullptr);

    bool on() const { return m_on; }
    void setOn(bool on);
    const QString &positions() const { return m_positions; }
    void setPositions(const QString &positions);
    // The prompt was left with these positions; none unticks the option.
    void confirmPositions(const QString &positions);
    bool promptSuppressed() const { return m_promptSuppressed; }
    void setPromptSuppressed(bool suppressed);

signals:
    // Any of the three changed.
    void changed();
    void promptRequested();

private:
    bool m_on = false;
    QString m_positions;
    bool m_promptSuppressed = false;
};
