#pragma once

#include <QObject>

struct AppContext;
class FairnessWindow;
class MainWindow;

// The fairness report of the history: its window, created on first use, opened from the main
// window's menu item "抽取公平性报告".
class FairnessWiring : public QObject
{
    Q_OBJECT

public:
    FairnessWiring(AppContext &context, MainWindow &mainWindow, QObject *parent = nullptr);
    ~FairnessWiring() override;

    FairnessWindow &window();

private:
    AppContext &m_context;
    FairnessWindow *m_window = nullptr; // a top-level window without a parent; owned here
};
