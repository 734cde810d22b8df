#pragma once

#include "MultiBoxDraw.h"
#include "NameReceiver.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <array>

struct AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QRadioButton;
class TunePlayer;

// The multi-box window `Multi` ("多文本同时抽取"): a view of the program's MultiBoxDraw. The left panel
// holds the kind options, the settings fields with their "确定" buttons, the options, the title
// line, the start and stop buttons and the two lists; the boxes and the title stand in the box
// area on the right. It shares the main window's two tune players.
class MultiWindow : public QWidget, public NameReceiver
{
    Q_OBJECT

public:
    // The kind options that lead back to the main window.
    enum class MainKind
    {
        Number,
        Text,
        Question
    };
    Q_ENUM(MainKind)

    MultiWindow(AppContext &context, MultiBoxDraw &draw, TunePlayer &rollingTune, TunePlayer &finishTune,
                QWidget *parent = nullptr);
    ~MultiWindow() override;

    // Shows the window with its own kind option "多文本同时抽取" selected.
    void showme();
    // The window whose title this one copies with every count refresh.
    void setTitleSource(const QWidget *window);

    // NameReceiver: the import window's hand-over in mode "multi".
    void receiveNames(const QStringList &names, const QString &source) override;

    // "开始抽取" and "停止抽取".
    void startDraw();
    void stopDraw();

    MultiBoxDraw &draw() { return m_draw; }
    const MultiBoxDraw &draw() const { return m_draw; }
    // The common size of the boxes, in pixels.
    QSize boxSize() const { return m_boxSize; }

signals:
    // "导入姓名": the import window should open with this window as its receiver.
    void nameImportRequested();
    // "可验证抽取": the window of this draw's verifiable run should open.
    void verifiableDrawRequested();
    // This window has hidden itself; the main window shows with that kind selected.
    void mainKindRequested(MultiWindow::MainKind kind);
    // "抽礼品": this window has hidden itself; the prize window shows.
    void prizeWindowRequested();
    // The close box: the usage ping goes out and the program ends.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPanel();
    void apply(MultiBoxDraw::Error (MultiBoxDraw::*applier)());
    void warnIfRefused(MultiBoxDraw::Error error);
    void syncBoxes();
    void layoutBoxes();
    void showBoxTexts();
    void showBoxColours();
    void rollingChanged(bool rolling);
    void refreshCounts();
    void refreshFromDraw();
    void placeBoxArea();
    void centreTitle();
    void chooseTitleColour();
    void shieldMenuRequested(const QPoint &pos);
    QSize measureBox() const;

    AppContext &m_context;
    TunePlayer &m_rollingTune;
    TunePlayer &m_finishTune;
    MultiBoxDraw &m_draw;
    QPointer<const QWidget> m_titleSource;
    QTimer m_countTimer{this};

    // The size every box has; measured again only when the applied font or characters change.
    QSize m_boxSize;
    int m_measuredFont = 0;
    int m_measuredCharacters = 0;
    quint32 m_titleColour = 0;

    QWidget *m_panel = nullptr;
    QRadioButton *m_optNumber = nullptr;
    QRadioButton *m_optText = nullptr;
    QRadioButton *m_optQuestion = nullptr;
    QRadioButton *m_optPrize = nullptr;
    QRadioButton *m_optMultiText = nullptr;
    std::array<QLineEdit *, MultiBoxDraw::FieldCount> m_fields{};
    std::array<QPushButton *, 4> m_applyButtons{};
    QCheckBox *m_autoShield = nullptr;
    QCheckBox *m_protect = nullptr;
    QLineEdit *m_positions = nullptr;
    QLineEdit *m_titleText = nullptr;
    QLabel *m_swatch = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QRadioButton *m_optCandidates = nullptr;
    QRadioButton *m_optShields = nullptr;
    QListView *m_houxuan = nullptr;
    QListView *m_pingbi = nullptr;
    QMenu *m_shieldMenu = nullptr;
    QLineEdit *m_mfile = nullptr;

    QLabel *m_title = nullptr;
    QWidget *m_boxArea = nullptr;
    QList<QLabel *> m_boxLabels;
};
