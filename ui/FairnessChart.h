#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Bars of how often each entry was drawn, with a line at the count a fair draw would give.
// Painted plainly; with many entries the bars narrow and the names below them are left out.
class FairnessChart : public QWidget
{
    Q_OBJECT

public:
    struct Bar
    {
        QString label;
        qint64 count = 0;
    };

    explicit FairnessChart(QWidget *parent = nullptr);

    void setBars(const QList<Bar> &bars, double expected);
    const QList<Bar> &bars() const { return m_bars; }
    double expected() const { return m_expected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Bar> m_bars;
    double m_expected = 0;
};
