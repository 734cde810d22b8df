#include "BatchFrame.h"

BatchFrame::BatchFrame(AppContext &, DrawDriver &, QWidget *parent)
    : QGroupBox(QStringLiteral("批量抽取"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
}

BatchFrame::~BatchFrame() = default;

void BatchFrame::setBatchStartEnabled(bool) {}
bool BatchFrame::runInProgress() const { return false; }
void BatchFrame::afterStart() {}
void BatchFrame::afterConfirm() {}
void BatchFrame::timedRollFinished() {}
