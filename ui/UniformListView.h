#pragma once

#include <QListView>
#include <QTimer>

// A QListView for long lists whose rows all have one height, such as the candidate list of a
// million entries. QListView lays out every row again after any removal or insertion; with
// uniform rows the positions it already holds stay right for every row but the removed tail, so
// this view skips that pass for removals and for appends that stay within the rows laid out, and
// only trims the scroll range. Anything else (resets, inserts in the middle, other modes) takes
// QListView's own path.
class UniformListView : public QListView
{
    Q_OBJECT

public:
    explicit UniformListView(QWidget *parent = nullptr);

    void doItemsLayout() override;
    void reset() override;

    // Rows whose positions the last full layout computed (tests).
    int laidOutRows() const { return m_laidOutRows; }

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void updateGeometries() override;

private:
    bool positionsStayValid(const QModelIndex &parent) const;
    void scheduleRefresh();
    void fitScrollRange();

    int m_laidOutRows = 0;
    int m_pageRows = 0;
    QTimer m_refresh;
};
