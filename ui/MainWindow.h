#pragma once

#include "DrawSession.h"
#include "MainLayout.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>

struct AppContext;
class BatchFrame;
class DisplayPanel;
class PoolPanel;
class ProjectOptions;
class ProtectWindow;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QuestionFrame;
class RangePanel;
class SeveralFilesFrame;

// The main window `Form1`: assembles the panels that show the draw session (display, lists,
// range inputs, question frame, batch frame), the kind and option controls, and the menu bar.
// It keeps no draw state: every control reads from and writes to the session.
//
// Menu items carry object names (`mnu...`, `gc`); the program connects them where the windows
// they open live. Items for windows that are not there yet stay disabled until connected.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // beforeFirstFont runs once the menus are built, before anything is measured in a font: the
    // program waits there for fontconfig, which starts up on another thread meanwhile.
    MainWindow(AppContext &context, DrawSession &session, ProjectOptions &options,
               const std::function<void()> &beforeFirstFont = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    DrawSession &session() { return m_session; }
    // The several-files frame `Frame6` (its import button `Command13` sits among the buttons).
    SeveralFilesFrame *severalFilesFrame() const { return m_severalFilesFrame; }
    // The batch frame `Frame1`, always there.
    BatchFrame &batchFrame() const { return *m_batchFrame; }
    // The rolling display `Shape1` with its text `Label1`.
    DisplayPanel &displayPanel() const { return *m_display; }
    // "抽奖品" and "多文本抽取" open windows of their own; they stay disabled until those exist.
    void setWindowKindsEnabled(bool enabled);
    // Checks the option of a kind of the draw session, as a click on it does.
    void chooseKind(DrawSession::Kind kind);
    // A menu item by its object name, or null.
    QAction *action(const QString &objectName) const;

    void setAccountMenuVisible(bool visible);
    void setLogo(const QImage &image);
    // Whether the window sees Space before the focused control does.
    bool keyboardHandling() const { return m_keyboardHandling; }
    // The clock title's period (one second); tests shorten it.
    void setClockInterval(int milliseconds);

    // --- Layout and view modes ---
    const MainLayout &layoutState() const { return m_layout; }
    // "简洁模式", "高级模式" and the layout button "高级>>" / "<<简洁".
    void simpleMode();
    void seniorMode();
    void toggleLayout();
    // The compact strip at a width in twips (a project's 13845, the button's 14295), or maximised.
    // Neither touches the view-mode marks.
    void showCompact(double widthTwips);
    void showExtended();
    // The layout button's caption: what a project's `Smode` records, and what an older project sets.
    QString layoutCaption() const { return m_layout.toggleCaption(); }
    void setLayoutCaption(const QString &caption);
    // An older project's font size of the batch result box.
    void setBatchResultFontSize(double points);
    // An older project's mark of "居中": only the mark, the display stays where it is until the
    // next roll step or font step centres it.
    void setCentreMark(bool marked);
    // Sets the marks of "简洁模式", "高级模式" and "全屏模式": only `marked` (an object name) on.
    void setModeMarks(const QString &marked);
    // The layout routine, on every resize and after each change of the box height.
    void relayout();
    // Builds the controls that start-up left for later: the batch frame's, which the compact strip
    // does not show, and those of the kinds not chosen. The program calls it once the first frame
    // is out.
    void completeControls();

signals:
    // Any mouse button pressed on "导入姓名".
    void nameImportRequested();
    // The close box: the program ends after the usage ping.
    void exitRequested();
    // "导入题目" was clicked; the draw has already been emptied for the import.
    void questionImportRequested();
    // "抽奖品" / "多文本抽取" were checked.
    void prizeKindChosen();
    void multiTextKindChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ProtectWindow &protectWindow();
    void buildControls();
    void buildMenus();

    void spacePressed();
    QRadioButton *kindOption(DrawSession::Kind kind) const;
    void kindChosen(int kind);
    void showKind();
    void showOptions();
    void updateButtons();
    void updateAccess();
    void poolReplaced(int producer);
    void showAutoHide(bool checked);
    void autoHideStep();
    void refreshClockTitle();
    void setKeyboardHandling(bool on);

    void placeControls();
    void keepControlsWhole();
    void placeFrames();
    // True when the batch frame's controls were built just now.
    bool buildFramesInView();
    void placeRange();
    void ensureRangeControls();
    void placeDisplay();
    void applyFonts();
    MainLayout::Measures measures() const;
    void barDropped(double dropY, double offset, bool onBar);

    AppContext &m_context;
    DrawSession &m_session;
    ProjectOptions &m_options;
    bool m_keyboardHandling = false;
    MainLayout m_layout;
    // The strip's height is the outer window's; the frame is known once the window shows.
    bool m_stripFitted = false;

    QTimer m_clockTimer{this};
    QTimer m_autoHideTimer{this};
    QObject *m_keyPreview = nullptr;

    QRadioButton *m_numberKind = nullptr;
    QRadioButton *m_textKind = nullptr;
    QRadioButton *m_questionKind = nullptr;
    QRadioButton *m_prizeKind = nullptr;
    QRadioButton *m_multiTextKind = nullptr;
    QRadioButton *m_severalFilesKind = nullptr;
    QCheckBox *m_autoShield = nullptr;
    QCheckBox *m_autoHide = nullptr;
    QCheckBox *m_privacy = nullptr;
    QLabel *m_logo = nullptr;

    DisplayPanel *m_display = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_toggle = nullptr;
    QWidget *m_dragBar = nullptr;
    QFrame *m_divider = nullptr;
    QPushButton *m_importNames = nullptr;
    QPushButton *m_importQuestions = nullptr;
    RangePanel *m_range = nullptr;
    QuestionFrame *m_questionFrame = nullptr;
    PoolPanel *m_poolPanel = nullptr;
    BatchFrame *m_batchFrame = nullptr;
    SeveralFilesFrame *m_severalFilesFrame = nullptr;
    ProtectWindow *m_protect = nullptr;

    QAction *m_lockAction = nullptr;
    QAction *m_centreAction = nullptr;
    QAction *m_leftAction = nullptr;
    QAction *m_accountAction = nullptr;
};
