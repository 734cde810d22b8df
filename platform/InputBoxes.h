#pragma once

#include <QString>

#include <optional>

class QWidget;

// The input box (a prompt and one line of text), behind an interface so tests can answer it.
class InputBoxes
{
public:
    virtual ~InputBoxes() = default;
    // Nothing when cancelled; the typed text as it stands otherwise.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt) = 0;
};

class DesktopInputBoxes : public InputBoxes
{
public:
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt) override;
};
