#pragma once

#include <QComboBox>

// A drop-down list that tells a screen reader what it is for. On Linux Qt's own drop-down gives
// its current item as its name, so a list with nothing chosen has no name and a chosen one hides
// its purpose. This one keeps its accessible name (or its buddy label's caption) as the name, the
// current item as the value, and the placeholder text as the description while nothing is chosen.
class NamedComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit NamedComboBox(QWidget *parent = nullptr);
};
