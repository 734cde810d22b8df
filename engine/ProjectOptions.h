#pragma once

#include <QObject>
#include <QString>

// What a project keeps of the main window besides the draw and the batch frame: the project's
// name and the auto-hide option. The windows show and edit them here, and a project file is
// written from and read into this object, so a save or load needs no window.
class ProjectOptions : public QObject
{
    Q_OBJECT

public:
    explicit ProjectOptions(QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // "自动隐藏": the main window slides off the screen edge it is pushed against.
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool on);

signals:
    void nameChanged(const QString &name);
    void autoHideChanged(bool on);

private:
    QString m_name;
    bool m_autoHide = false;
};
