#pragma once

#include <QGroupBox>

class DrawSession;
class QBoxLayout;
class QListView;
class QMenu;
class QRadioButton;
class QToolButton;

// The frame "项目" (`Frame3`): the candidate and shield lists of the session's pool behind two
// tabs whose captions count them, the restore-all button and the shield list's menu.
class PoolPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit PoolPanel(DrawSession &session, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshCounters();
    void fitTabs();
    void updateAccess();

    DrawSession &m_session;
    QRadioButton *m_candidateTab = nullptr;
    QRadioButton *m_shieldTab = nullptr;
    QToolButton *m_restoreAll = nullptr;
    QBoxLayout *m_tabs = nullptr;
    QListView *m_candidates = nullptr;
    QListView *m_shields = nullptr;
    QMenu *m_shieldMenu = nullptr;
};
