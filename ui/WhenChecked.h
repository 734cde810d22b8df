#pragma once

#include <QAbstractButton>

#include <utility>

// Runs act each time the button becomes checked, however that happened: a click, the keyboard,
// a screen reader's toggle or a call of setChecked(). Unchecking does nothing.
template<typename Act>
QMetaObject::Connection whenChecked(QAbstractButton *button, QObject *context, Act act)
{
    return QObject::connect(button, &QAbstractButton::toggled, context, [act = std::move(act)](bool on) mutable {
        if (on)
            act();
    });
}
