/*
 * Owns the prize draw, the multi-box draw and their windows in a private struct, and moves the
 * operator among the main, prize and multi-box windows by hiding the others before showing one.
 * The history, draws, photo cache and input boxes exist from construction, while the prize, gift
 * and multi-box windows are made on first request and wired at that moment. Requests from these
 * windows for other kinds are mapped onto DrawSession kinds and sent to the main window; exit,
 * close, feedback, name import and verification requests are re-emitted for other objects to
 * handle.
 */
#include "DrawWindows.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "DrawTunes.h"
#include "GiftWindow.h"
#include "HistoryLog.h"
#include "InputBoxes.h"
#include "MainWindow.h"
#include "MessageMeans.h"
#include "MultiWindow.h"
#include "PhotoCache.h"
#include "Platform.h"
#include "PrizeDraw.h"
#include "PrizeFolder.h"
#include "PrizeShow.h"
#include "PrizeWindow.h"
#include "ProcessLauncher.h"
#include "ProgramCopies.h"
#include "ProjectBinding.h"
#include "WindowRegistry.h"

#include <QScreen>

struct DrawWindows::Private
{
    // Members are initialised in declaration order: history before the two draws that take it,
    // folder before the prize draw, and the prize draw before its show.
    Private(AppContext &ctx, MainWindow &main, DrawTunes &drawTunes, const QString &programPath, const QString &dataDir)
        : context(ctx)
        , mainWindow(main)
        , tunes(drawTunes)
        , history(ctx.paths.historyFolder(), ctx.clock)
        , folder(ctx.paths.prizeFolder())
        , draw(folder, ctx.random, history)
        , show(draw)
        , multiBox(ctx.random, history)
        , copies(*ctx.platform.processes, programPath, dataDir)
    { }

    AppContext &context;
    MainWindow &mainWindow;
    DrawTunes &tunes;
    HistoryLog history;
    PrizeFolder folder;
    PrizeDraw draw;
    PrizeShow show;
    MultiBoxDraw multiBox;
    PhotoCache photos;
    DesktopInputBoxes inputs;
    ProgramCopies copies;
    // Declared last, so the windows are destroyed first, before the draws and cache they refer to.
    std::unique_ptr<PrizeWindow> prizeWindow;
    std::unique_ptr<GiftWindow> giftWindow;
    std::unique_ptr<MultiWindow> multiWindow;
};

DrawWindows::DrawWindows(AppContext &context, MainWindow &mainWindow, DrawTunes &tunes, const QString &programPath,
                         const QString &dataDir, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(context, mainWindow, tunes, programPath, dataDir))
{
    // Enables the main window's kind options that lead to the prize and multi-box windows.
    mainWindow.setWindowKindsEnabled(true);
    connect(&mainWindow, &MainWindow::prizeKindChosen, this, &DrawWindows::showPrizeWindow);
    connect(&mainWindow, &MainWindow::multiTextKindChosen, this, &DrawWindows::showMultiWindow);
    attachMenuItem(mainWindow, QStringLiteral("mnuCopies"), this, [this] { programCopies(&d->mainWindow); });
}

DrawWindows::~DrawWindows() = default;

PrizeDraw &DrawWindows::draw()
{
    return d->draw;
}

MultiBoxDraw &DrawWindows::multiBoxDraw()
{
    return d->multiBox;
}

void DrawWindows::programCopies(QWidget *parent)
{
    const ProgramCopies::Result result = d->copies.ask(d->inputs, parent);
    // Only a refusal gets a message; other outcomes pass silently.
    if (result.outcome == ProgramCopies::Outcome::Refused)
        d->context.messages.warning(ProgramCopies::refusal());
}

void DrawWindows::showMainWindow(DrawSession::Kind kind)
{
    // The kind is chosen before showing, so the window appears already on that kind.
    d->mainWindow.chooseKind(kind);
    d->mainWindow.show();
    d->mainWindow.raise();
}

void DrawWindows::showMultiWindow()
{
    d->mainWindow.hide();
    // The prize window is hidden only if it was ever built, so this never creates it.
    if (d->prizeWindow)
        d->prizeWindow->hide();
    multiWindow().showme();
}

MultiWindow &DrawWindows::multiWindow()
{
    if (d->multiWindow)
        return *d->multiWindow;
    // Built with the shared tunes' rolling and finishing sounds and the multi-box draw that
    // already exists.
    d->multiWindow =
        std::make_unique<MultiWindow>(d->context, d->multiBox, d->tunes.rollingTune(), d->tunes.finishTune());
    MultiWindow *window = d->multiWindow.get();
    window->setTitleSource(&d->mainWindow);
    connect(window, &MultiWindow::mainKindRequested, this, [this](MultiWindow::MainKind kind) {
        // Any main kind other than Number or Text becomes Question.
        showMainWindow(kind == MultiWindow::MainKind::Number     ? DrawSession::Kind::Number
                           : kind == MultiWindow::MainKind::Text ? DrawSession::Kind::Text
                                                                 : DrawSession::Kind::Question);
    });
    connect(window, &MultiWindow::prizeWindowRequested, this, &DrawWindows::showPrizeWindow);
    connect(window, &MultiWindow::nameImportRequested, this, [this] { emit nameImportRequested(*d->multiWindow); });
    connect(window, &MultiWindow::verifiableDrawRequested, this,
            [this] { emit multiBoxVerificationRequested(*d->multiWindow); });
    // The close box goes out as closeRequested, which ends the program as the main window's close
    // does, not as the immediate exitRequested.
    connect(window, &MultiWindow::exitRequested, this, &DrawWindows::closeRequested);
    return *window;
}

void DrawWindows::showPrizeWindow()
{
    d->mainWindow.hide();
    if (d->multiWindow)
        d->multiWindow->hide();
    PrizeWindow &window = prizeWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

PrizeWindow &DrawWindows::prizeWindow()
{
    if (d->prizeWindow)
        return *d->prizeWindow;
    d->prizeWindow = std::make_unique<PrizeWindow>(d->context, d->draw, d->photos, d->inputs, d->copies);
    PrizeWindow *window = d->prizeWindow.get();
    window->setTitleSource([this] { return d->mainWindow.windowTitle(); });
    // MultiText passes to the multi-box window; other kinds go to the main window, anything
    // besides Number and Text as Question.
    connect(window, &PrizeWindow::kindRequested, this, [this](PrizeWindow::OtherKind kind) {
        if (kind == PrizeWindow::OtherKind::MultiText) {
            d->prizeWindow->hide();
            showMultiWindow();
            return;
        }
        showMainWindow(kind == PrizeWindow::OtherKind::Number     ? DrawSession::Kind::Number
                           : kind == PrizeWindow::OtherKind::Text ? DrawSession::Kind::Text
                                                                  : DrawSession::Kind::Question);
    });
    // The gift window opens on the screen the prize window picked.
    connect(window, &PrizeWindow::fullScreenRequested, this, [this](QScreen *screen) { giftWindow().showOn(screen); });
    connect(window, &PrizeWindow::feedbackRequested, this, &DrawWindows::feedbackRequested);
    connect(window, &PrizeWindow::exitRequested, this, &DrawWindows::exitRequested);
    connect(window, &PrizeWindow::verifiableDrawRequested, this,
            [this] { emit prizeVerificationRequested(*d->prizeWindow); });
    return *window;
}

GiftWindow &DrawWindows::giftWindow()
{
    if (d->giftWindow)
        return *d->giftWindow;
    d->giftWindow = std::make_unique<GiftWindow>(d->context, d->draw, d->show, d->photos);
    d->giftWindow->setTitleSource([this] { return d->mainWindow.windowTitle(); });
    // Returns to the prize window, building it if needed, without hiding the gift window.
    connect(d->giftWindow.get(), &GiftWindow::prizeWindowRequested, this, [this] {
        PrizeWindow &window = prizeWindow();
        window.show();
        window.raise();
    });
    return *d->giftWindow;
}

void DrawWindows::attachProjectParts(ProjectBinding &binding)
{
    binding.setPrizeDraw(&d->draw);
    binding.setMultiBoxDraw(&d->multiBox);
    // Only Award and Multi are handled here; other kinds are left to the main window's part of the
    // project.
    binding.setKindHandOff([this](Project::DrawKind kind) {
        if (kind == Project::DrawKind::Award)
            showPrizeWindow();
        else if (kind == Project::DrawKind::Multi)
            showMultiWindow();
    });
}
