#pragma once

#include <QGroupBox>

struct AppContext;
class DrawDriver;

// The frame "批量抽取" (`Frame1`) of the main window: the batch draw and the winning-list draw,
// both driving the main window's single draw cycle through DrawDriver.
class BatchFrame : public QGroupBox
{
    Q_OBJECT

public:
    BatchFrame(AppContext &context, DrawDriver &driver, QWidget *parent = nullptr);
    ~BatchFrame() override;

    // "开始抽取" (`Command3`): enabled by the name import and "确定范围", disabled by a kind switch.
    void setBatchStartEnabled(bool enabled);
    // True while a batch or winning-list run owns the draw.
    bool runInProgress() const;

    // Hooks the main window calls at the end of Start and of Confirm, and when a timed roll ends.
    void afterStart();
    void afterConfirm();
    void timedRollFinished();
};
