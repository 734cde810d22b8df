#pragma once

#include "PrizeFolder.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>

struct AppContext;
class InputBoxes;
class PhotoCache;
class PrizeDraw;
class ProgramCopies;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QScreen;
class QSlider;
class TitleFollower;

// The prize window `form7` ("抽奖品"): a view of the prize draw (list, roll, shown prize and
// photo, speed) and the keeper of the prize files (import, reload, edit, new, delete). It is one
// of the three draw windows; the kind options hand over to the others through kindRequested().
class PrizeWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The kind options that lead out of this window.
    enum class OtherKind
    {
        Number, // "抽数字": the main window
        Text, // "抽文本": the main window
        Question, // "抽题目": the main window
        MultiText, // "多文本抽取": the multi-box window's "多文本同时抽取"
    };
    Q_ENUM(OtherKind)

    // The picture box, as the prize window has always drawn it (4695 x 4665 twips).
    static QSize pictureSize() { return {313, 311}; }

    PrizeWindow(AppContext &context, PrizeDraw &draw, PhotoCache &photos, InputBoxes &inputs,
                const ProgramCopies &copies, QWidget *parent = nullptr);
    ~PrizeWindow() override;

    // Lists the ".txt" files of the prize folder in the field's list; the field's text stays.
    void listPrizeFiles();

    // The buttons.
    void importFile();
    void reloadFile();
    void editFile();
    void newFile();
    void deleteFile();
    void startRoll();
    void stopRoll();
    void setSpeedPanelVisible(bool visible);
    // "程序分身".
    void programCopies();

    // Where the title comes from once a second (the main window's title); until the first copy
    // the title is the title text.
    void setTitleSource(std::function<QString()> source);

signals:
    // The window has hidden itself; the other window should show the chosen kind.
    void kindRequested(PrizeWindow::OtherKind kind);
    // "全屏模式(&F)": the window has hidden itself; the full-screen prize window should open on
    // the screen this window was on.
    void fullScreenRequested(QScreen *screen);
    // "投诉与建议(&A)".
    void feedbackRequested();
    // "可验证抽取": the window of the prize draw's verifiable run should open.
    void verifiableDrawRequested();
    // "退出" or the close box: the program ends at once (no usage ping).
    void exitRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Says that the list came in, how many of its photos came along and where the prize folder is.
    void reportImport(const QString &fileName, const PrizeFolder::PhotoImport &photos);
    void buildControls();
    void buildMenus();
    void spacePressed();
    void fieldChosen(int index);
    void showShown();
    void rollingChanged(bool rolling);
    void intervalChanged(int milliseconds);
    void openInEditor(const QString &path);
    void prefetchPhotos();

    AppContext &m_context;
    PrizeDraw &m_draw;
    PhotoCache &m_photos;
    InputBoxes &m_inputs;
    const ProgramCopies &m_copies;
    TitleFollower *m_title = nullptr; // a child
    QTimer m_prefetchTimer;
    bool m_fillingField = false;
    // The photo was not looked up while the window was hidden.
    bool m_photoStale = false;
    // The shown photo is being decoded on the worker (a running roll never waits for it).
    bool m_photoPending = false;

    QRadioButton *m_prizeKind = nullptr;
    QComboBox *m_field = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_notFound = nullptr;
    QLabel *m_name = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QGroupBox *m_speedPanel = nullptr;
    QSlider *m_speed = nullptr;
};
