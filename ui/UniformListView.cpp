#include "UniformListView.h"

#include <QScrollBar>

UniformListView::UniformListView(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        fitScrollRange();
        viewport()->update();
    });
}

void UniformListView::doItemsLayout()
{
    QListView::doItemsLayout();
    m_laidOutRows = model() ? model()->rowCount(rootIndex()) : 0;
}

void UniformListView::reset()
{
    m_laidOutRows = 0;
    QListView::reset();
}

bool UniformListView::positionsStayValid(const QModelIndex &parent) const
{
    // One column of equal rows, scrolled by item, laid out in one pass: row i sits at i row
    // heights whatever happens to the rows around it.
    return model() && parent == rootIndex() && uniformItemSizes() && viewMode() == ListMode && flow() == TopToBottom
        && !isWrapping() && layoutMode() == SinglePass && gridSize().isEmpty() && verticalScrollMode() == ScrollPerItem
        && m_laidOutRows > 0;
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (!positionsStayValid(parent)) {
        QListView::rowsAboutToBeRemoved(parent, start, end);
        return;
    }
    // QListView would forget every position here and lay out the whole list again.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleRefresh();
}

void UniformListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    const int rows = positionsStayValid(parent) ? model()->rowCount(parent) : 0;
    const bool appended = end == rows - 1;
    if (!positionsStayValid(parent) || !appended || rows > m_laidOutRows) {
        QListView::rowsInserted(parent, start, end);
        return;
    }
    // Rows appended into places a removal freed already have their positions.
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleRefresh();
}

void UniformListView::scheduleRefresh()
{
    // After the model has finished the change: the scroll range and the rows shown.
    m_refresh.start();
}

void UniformListView::updateGeometries()
{
    QListView::updateGeometries();
    if (!model() || !positionsStayValid(rootIndex()))
        return;
    QScrollBar *bar = verticalScrollBar();
    // Rows a page holds, as QListView counted them; none when everything fitted.
    m_pageRows = bar->maximum() > 0 ? bar->pageStep() : 0;
    const int rows = model()->rowCount(rootIndex());
    if (rows >= m_laidOutRows)
        return;
    // The positions still cover the rows removed since the last layout; the range must not.
    bar->setRange(0, qMax(0, rows - bar->pageStep()));
}

void UniformListView::fitScrollRange()
{
    // QListView::updateGeometries() gathers the position of every row to count the rows of a
    // page, a few milliseconds at a million rows; a removal or an append in place changes the
    // number of rows only, so the page it counted last still holds.
    if (!model() || !positionsStayValid(rootIndex())) {
        updateGeometries();
        return;
    }
    const int rows = model()->rowCount(rootIndex());
    verticalScrollBar()->setRange(0, m_pageRows > 0 ? qMax(0, rows - m_pageRows) : 0);
}
