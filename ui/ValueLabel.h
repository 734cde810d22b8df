#pragma once

#include <QLabel>

// A read-only value shown beside its caption ("文件格式:" xls). A screen reader announces the
// caption as the name and the value as the description, so it hears what the eye reads.
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    ValueLabel(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return accessibleName(); }
    // Shows the value and hands it to assistive technology; an empty value clears both.
    void setValue(const QString &value);
};
