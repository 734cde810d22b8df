#pragma once

#include "DrawSession.h"

#include <QObject>
#include <QString>

#include <memory>

struct AppContext;
class GiftWindow;
class DrawTunes;
class MainWindow;
class MultiWindow;
class NameReceiver;
class MultiBoxDraw;
class PrizeDraw;
class PrizeWindow;
class ProjectBinding;

// The two draw windows beside the main window, created on first use: the prize draw with its
// windows (`form7`, `Frmgift`) and the multi-box window (`Multi`); the kind options that move
// between the three draw windows, and "程序分身".
class DrawWindows : public QObject
{
    Q_OBJECT

public:
    // `dataDir`: the data folder chosen on the command line, handed on to program copies.
    DrawWindows(AppContext &context, MainWindow &mainWindow, DrawTunes &tunes, const QString &programPath,
                const QString &dataDir, QObject *parent = nullptr);
    ~DrawWindows() override;

    PrizeDraw &draw();
    // The multi-box draw, there before its window and whether or not the window is ever built.
    MultiBoxDraw &multiBoxDraw();
    PrizeWindow &prizeWindow();
    GiftWindow &giftWindow();
    MultiWindow &multiWindow();

    // The prize and multi-box draws' parts of a project file, after the main window's, and the
    // hand-over when a project chooses their kind.
    void attachProjectParts(ProjectBinding &binding);

    // "程序分身" from any window: asks how many, starts them.
    void programCopies(QWidget *parent);

signals:
    void feedbackRequested();
    // "退出" or the prize window's close box: the program ends at once.
    void exitRequested();
    // The multi-box window's close box: the program ends as the main window's does.
    void closeRequested();
    // The multi-box window asks for the name import, with itself as the receiver.
    void nameImportRequested(NameReceiver &receiver);
    // The multi-box window's and the prize window's "可验证抽取".
    void multiBoxVerificationRequested(MultiWindow &window);
    void prizeVerificationRequested(PrizeWindow &window);

private:
    void showPrizeWindow();
    void showMultiWindow();
    void showMainWindow(DrawSession::Kind kind);

    struct Private;
    std::unique_ptr<Private> d;
};
