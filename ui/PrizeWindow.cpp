/*
 * Main window for drawing prizes: it shows the PrizeDraw's list, its shown prize and photo and its
 * roll speed, and it runs the prize files through the draw's folder, reporting each error through
 * the context's messages. The constructor builds widgets and menus first and then connects the
 * draw's signals to showShown, rollingChanged and intervalChanged. Photos come from the PhotoCache
 * at the picture box's size: they are decoded at once while idle, and during a roll they are taken
 * from the cache or requested from its worker, whose photoReady repaints only the photo still
 * shown. A zero-interval single-shot timer merges the model's resets and inserts into one
 * prefetch. m_fillingField and signal blockers keep text the code puts in the field from being
 * written back as the draw's file name.
 */
#include "PrizeWindow.h"

#include "SpaceKeyPreview.h"

#include "AppContext.h"
#include "InputBoxes.h"
#include "MessageMeans.h"
#include "NamedComboBox.h"
#include "PhotoCache.h"
#include "PlainTextEditor.h"
#include "Platform.h"
#include "PrizeDraw.h"
#include "ProgramCopies.h"
#include "TitleFollower.h"
#include "WhenChecked.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// Shown as a warning before the file dialog opens, so the operator sees the expected line format
// first.
const QString kImportNotice = QStringLiteral("请注意:文件（txt）每行分别为1项奖品相片名,没有可直接输入奖品名,格式为:"
                                             "奖品名相片名或奖品名（图片和txt文件放在'奖品'文件夹内）");
// Shown after a new file has been created, just before the editor is started.
const QString kNewFileNotice = QStringLiteral("编辑好后，保存并关掉文件，再重新选择奖品文件");

} // namespace

PrizeWindow::PrizeWindow(AppContext &context, PrizeDraw &draw, PhotoCache &photos, InputBoxes &inputs,
                         const ProgramCopies &copies, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_draw(draw)
    , m_photos(photos)
    , m_inputs(inputs)
    , m_copies(copies)
{
    setObjectName(QStringLiteral("form7"));
    setWindowTitle(MessageMeans::titleText());
    // The widgets must exist before the connections below, because their slots use them.
    buildControls();
    buildMenus();

    connect(&m_draw, &PrizeDraw::shownChanged, this, &PrizeWindow::showShown);
    connect(&m_draw, &PrizeDraw::rollingChanged, this, &PrizeWindow::rollingChanged);
    connect(&m_draw, &PrizeDraw::intervalChanged, this, &PrizeWindow::intervalChanged);
    // photoReady comes for any decoded path, so the window repaints only while a decode is pending
    // and the shown prize's photo is still that path; a photo the roll has already passed is
    // ignored.
    connect(&m_photos, &PhotoCache::photoReady, this, [this](const QString &path) {
        if (m_photoPending && m_draw.shown().photo == path)
            showShown();
    });
    // Typing in the field sets the draw's file name, which comes back here; returning when the
    // text already matches leaves the text and cursor alone, and the blocker keeps setEditText
    // from setting the file name again.
    connect(&m_draw, &PrizeDraw::fileNameChanged, this, [this](const QString &name) {
        if (m_field->currentText() == name)
            return;
        const QSignalBlocker blocker(m_field);
        m_field->setEditText(name);
    });

    m_title = new TitleFollower(*this);

    // A new list's photos are decoded ahead of the roll, once the list has been filled.
    m_prefetchTimer.setSingleShot(true);
    // start() restarts a running timer, so several resets or inserts in one pass of the event loop
    // lead to one prefetchPhotos call once the loop comes back.
    m_prefetchTimer.setInterval(0);
    connect(&m_prefetchTimer, &QTimer::timeout, this, &PrizeWindow::prefetchPhotos);
    connect(&m_draw.prizes(), &QAbstractItemModel::modelReset, &m_prefetchTimer, qOverload<>(&QTimer::start));
    connect(&m_draw.prizes(), &QAbstractItemModel::rowsInserted, &m_prefetchTimer, qOverload<>(&QTimer::start));

    // The filter is installed on the whole application, so the space key reaches spacePressed
    // whichever widget has focus.
    qApp->installEventFilter(new SpaceKeyPreview(this, [this] { spacePressed(); }));

    // The signals only report later changes, so buttons, slider and shown prize are brought up to
    // the draw's current state here.
    rollingChanged(m_draw.isRolling());
    intervalChanged(m_draw.interval());
    showShown();
    // listPrizeFiles keeps whatever text the field has, so the draw's file name is put in
    // afterwards, with signals blocked so it is not written back.
    listPrizeFiles();
    {
        const QSignalBlocker blocker(m_field);
        m_field->setEditText(m_draw.fileName());
    }
}

PrizeWindow::~PrizeWindow() = default;

void PrizeWindow::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    // The window grows by the speed panel while it is shown and shrinks back afterwards.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Kind options along the top.
    auto *kindRow = new QHBoxLayout;
    auto *kinds = new QButtonGroup(this);
    auto addKind = [&](const QString &name, const QString &caption) {
        auto *option = new QRadioButton(caption, central);
        option->setObjectName(name);
        option->setAccessibleName(caption);
        kinds->addButton(option);
        kindRow->addWidget(option);
        return option;
    };
    // The prize option is not in this array: only the options that lead to another window get a
    // handler.
    const std::pair<QRadioButton *, OtherKind> others[] = {
        {addKind(QStringLiteral("optNumber"), QStringLiteral("抽数字")), OtherKind::Number},
        {addKind(QStringLiteral("optText"), QStringLiteral("抽文本")), OtherKind::Text},
        {addKind(QStringLiteral("optQuestion"), QStringLiteral("抽题目")), OtherKind::Question},
    };
    m_prizeKind = addKind(QStringLiteral("optPrize"), QStringLiteral("抽奖品"));
    m_prizeKind->setChecked(true);
    QRadioButton *multiText = addKind(QStringLiteral("optMultiText"), QStringLiteral("多文本抽取"));
    kindRow->addStretch(1);
    auto leave = [this](OtherKind kind) {
        hide();
        emit kindRequested(kind);
    };
    // Checking another kind, by a click or an assistive toggle, leaves for its window.
    for (const auto &[option, kind] : others) {
        // kind is copied into its own capture because a structured binding cannot be captured
        // directly before C++20.
        whenChecked(option, this, [leave, kind = kind] { leave(kind); });
    }
    whenChecked(multiText, this, [leave] { leave(OtherKind::MultiText); });
    layout->addLayout(kindRow);

    // Files and their buttons on the left.
    auto *fileColumn = new QVBoxLayout;
    auto *fieldLabel = new QLabel(QStringLiteral("奖品文件:"), central);
    m_field = new NamedComboBox(central);
    m_field->setObjectName(QStringLiteral("Combo1"));
    m_field->setAccessibleName(QStringLiteral("奖品文件"));
    m_field->setEditable(true);
    // Enter in the field must not add the typed text to the list of files.
    m_field->setInsertPolicy(QComboBox::NoInsert);
    m_field->setMinimumContentsLength(14);
    fieldLabel->setBuddy(m_field);
    fileColumn->addWidget(fieldLabel);
    fileColumn->addWidget(m_field);
    // Choosing an item loads that list; typing alone only sets the file name through
    // editTextChanged below.
    connect(m_field, &QComboBox::activated, this, &PrizeWindow::fieldChosen);
    // The history quotes the field as it stands, typed by hand or not.
    connect(m_field, &QComboBox::editTextChanged, this, [this](const QString &text) {
        // m_fillingField is set while the code itself refills or extends the list, so that text is
        // not taken as the operator's.
        if (!m_fillingField)
            m_draw.setFileName(text);
    });

    auto addButton = [&](const QString &name, const QString &caption, void (PrizeWindow::*slot)()) {
        auto *button = new QPushButton(caption, central);
        button->setObjectName(name);
        button->setAccessibleName(caption);
        connect(button, &QPushButton::clicked, this, slot);
        fileColumn->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("cmdImport"), QStringLiteral("导入文件(*.txt)"), &PrizeWindow::importFile);
    addButton(QStringLiteral("cmdReload"), QStringLiteral("重新加载文件"), &PrizeWindow::reloadFile);
    addButton(QStringLiteral("cmdEdit"), QStringLiteral("编辑文件"), &PrizeWindow::editFile);
    addButton(QStringLiteral("cmdNew"), QStringLiteral("新建文件"), &PrizeWindow::newFile);
    addButton(QStringLiteral("cmdDelete"), QStringLiteral("删除文件"), &PrizeWindow::deleteFile);
    QPushButton *speedButton = new QPushButton(QStringLiteral("奖品滚动速度设置"), central);
    speedButton->setObjectName(QStringLiteral("cmdSpeed"));
    speedButton->setAccessibleName(speedButton->text());
    connect(speedButton, &QPushButton::clicked, this, [this] { setSpeedPanelVisible(true); });
    fileColumn->addWidget(speedButton);
    fileColumn->addStretch(1);

    // The shown prize in the middle: the photo, the not-found label over it, the name below.
    auto *shownColumn = new QVBoxLayout;
    m_picture = new QLabel(central);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setAccessibleName(QStringLiteral("奖品照片"));
    // The photo cache is keyed on this size, so changing pictureSize() means every photo is
    // decoded again at the new size.
    m_picture->setFixedSize(pictureSize());
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    // The label is a child of the picture box, sized to its rect below, so it lies over the photo
    // instead of taking room in the layout.
    m_notFound = new QLabel(PrizeDraw::notFoundText(), m_picture);
    m_notFound->setObjectName(QStringLiteral("Label2"));
    m_notFound->setAccessibleName(PrizeDraw::notFoundText());
    m_notFound->setAlignment(Qt::AlignCenter);
    m_notFound->setWordWrap(true);
    QFont notFoundFont = m_notFound->font();
    notFoundFont.setPointSize(18);
    m_notFound->setFont(notFoundFont);
    m_notFound->setGeometry(m_picture->rect());
    m_notFound->hide();
    m_name = new QLabel(central);
    m_name->setObjectName(QStringLiteral("Label1"));
    // No fixed name: the drawn prize is the text a screen reader reads; the role goes in the
    // description.
    m_name->setAccessibleDescription(QStringLiteral("奖品名称"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(20);
    m_name->setFont(nameFont);
    m_name->setMinimumHeight(40);
    shownColumn->addWidget(m_picture, 0, Qt::AlignHCenter);
    shownColumn->addWidget(m_name);

    auto *buttonRow = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("开始"), central);
    m_start->setObjectName(QStringLiteral("cmdStart"));
    m_start->setAccessibleName(m_start->text());
    m_stop = new QPushButton(QStringLiteral("结束"), central);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setAccessibleName(m_stop->text());
    connect(m_start, &QPushButton::clicked, this, &PrizeWindow::startRoll);
    connect(m_stop, &QPushButton::clicked, this, &PrizeWindow::stopRoll);
    buttonRow->addWidget(m_start);
    buttonRow->addWidget(m_stop);
    shownColumn->addLayout(buttonRow);
    shownColumn->addStretch(1);

    // The prize list on the right.
    auto *listColumn = new QVBoxLayout;
    auto *listLabel = new QLabel(QStringLiteral("奖品列表:"), central);
    m_list = new QListView(central);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setAccessibleName(QStringLiteral("奖品列表"));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(&m_draw.prizes());
    m_list->setFixedWidth(180);
    listLabel->setBuddy(m_list);
    listColumn->addWidget(listLabel);
    listColumn->addWidget(m_list, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(fileColumn);
    body->addLayout(shownColumn);
    body->addLayout(listColumn);
    layout->addLayout(body);

    // The speed panel below the normal area, hidden until asked for.
    m_speedPanel = new QGroupBox(m_draw.speedCaption(), central);
    m_speedPanel->setObjectName(QStringLiteral("Frame1"));
    auto *panelLayout = new QHBoxLayout(m_speedPanel);
    m_speed = new QSlider(Qt::Horizontal, m_speedPanel);
    m_speed->setObjectName(QStringLiteral("Slider1"));
    m_speed->setAccessibleName(QStringLiteral("奖品滚动速度"));
    // The slider holds the interval in milliseconds within the draw's limits; each page step moves
    // it by 10.
    m_speed->setRange(PrizeDraw::MinInterval, PrizeDraw::MaxInterval);
    m_speed->setValue(m_draw.interval());
    m_speed->setPageStep(10);
    auto *speedOk = new QPushButton(QStringLiteral("确定"), m_speedPanel);
    speedOk->setObjectName(QStringLiteral("cmdSpeedOk"));
    speedOk->setAccessibleName(speedOk->text());
    panelLayout->addWidget(m_speed, 1);
    panelLayout->addWidget(speedOk);
    // Moving the slider sets the draw's interval, whose intervalChanged comes back to
    // intervalChanged, which sets the slider only when the values differ.
    connect(m_speed, &QSlider::valueChanged, &m_draw, &PrizeDraw::setInterval);
    connect(speedOk, &QPushButton::clicked, this, [this] { setSpeedPanelVisible(false); });
    m_speedPanel->hide();
    layout->addWidget(m_speedPanel);
}

void PrizeWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("文件(&D)"));
    QAction *exit = file->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    // cancel() comes before exitRequested, so the running roll ends without a result before the
    // program ends.
    connect(exit, &QAction::triggered, this, [this] {
        m_draw.cancel();
        emit exitRequested();
    });

    QMenu *operate = bar->addMenu(QStringLiteral("操作(&O)"));
    QAction *copies = operate->addAction(ProgramCopies::title());
    copies->setObjectName(QStringLiteral("mnuCopies"));
    copies->setShortcut(QKeySequence(Qt::Key_F7));
    connect(copies, &QAction::triggered, this, &PrizeWindow::programCopies);
    QAction *verifiable = operate->addAction(QStringLiteral("可验证抽取"));
    verifiable->setObjectName(QStringLiteral("mnuVerifiableDraw"));
    connect(verifiable, &QAction::triggered, this, &PrizeWindow::verifiableDrawRequested);

    // Menus without items: the click itself is the command.
    QAction *fullScreen = bar->addAction(QStringLiteral("全屏模式(&F)"));
    fullScreen->setObjectName(QStringLiteral("mnuFullScreen"));
    connect(fullScreen, &QAction::triggered, this, [this] {
        // The screen is taken before hide(), while the window still has its place on it.
        QScreen *here = screen();
        hide();
        emit fullScreenRequested(here);
    });
    QAction *feedback = bar->addAction(QStringLiteral("投诉与建议(&A)"));
    feedback->setObjectName(QStringLiteral("mnuFeedback"));
    connect(feedback, &QAction::triggered, this, &PrizeWindow::feedbackRequested);
}

void PrizeWindow::setTitleSource(std::function<QString()> source)
{
    m_title->follow(std::move(source));
}

void PrizeWindow::showEvent(QShowEvent *event)
{
    // Choosing another kind left that option checked; on coming back the prize option is checked
    // again.
    m_prizeKind->setChecked(true);
    QMainWindow::showEvent(event);
    // The photo skipped while hidden is looked up now that the window shows.
    if (m_photoStale)
        showShown();
    // prefetchPhotos returns early while hidden, so a list loaded meanwhile is decoded ahead here.
    prefetchPhotos();
}

void PrizeWindow::prefetchPhotos()
{
    // Hidden behind the full-screen window, this window's size of the photos is not needed.
    if (!isVisible())
        return;
    constexpr int kLookups = 5000;
    // Photos are decoded ahead at the picture box's size and device pixel ratio, which are the
    // same ones showShown asks for, so the prefetched entries are the ones a roll finds.
    m_photos.prefetch(m_draw.photoPaths(kLookups), m_picture->size(), m_picture->devicePixelRatioF());
}

void PrizeWindow::closeEvent(QCloseEvent *event)
{
    // The close box ends the whole program; the running roll ends without a result.
    m_draw.cancel();
    event->accept();
    emit exitRequested();
}

void PrizeWindow::spacePressed()
{
    // Start is enabled only while no roll runs, so space starts an idle draw and stops a running
    // one.
    if (m_start->isEnabled())
        m_start->click();
    else
        m_stop->click();
}

void PrizeWindow::listPrizeFiles()
{
    // The field's text is saved before clear() and put back afterwards, so refilling the list
    // never changes the file name.
    const QString text = m_field->currentText();
    m_fillingField = true;
    {
        const QSignalBlocker blocker(m_field);
        m_field->clear();
        m_field->addItems(m_draw.folder().prizeFiles());
        m_field->setEditText(text);
    }
    m_fillingField = false;
}

void PrizeWindow::fieldChosen(int index)
{
    // A negative index means no item was chosen, and nothing is loaded.
    if (index < 0)
        return;
    m_draw.setFileName(m_field->itemText(index));
    // The file name is set before load(), and load() uses it; any error other than None becomes a
    // warning.
    const PrizeDraw::Error error = m_draw.load();
    if (error != PrizeDraw::Error::None)
        m_context.messages.warning(PrizeDraw::warningText(error));
}

void PrizeWindow::importFile()
{
    m_context.messages.warning(kImportNotice);
    const QString chosen = m_context.platform.dialogs->openFile(this, QStringLiteral("导入文件(*.txt)"), QString(),
                                                                QStringLiteral("文本文件 (*.txt)"));
    // An empty path means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    QString fileName;
    const PrizeFolder::Error error = m_draw.folder().importFile(chosen, &fileName);
    if (error != PrizeFolder::Error::None) {
        m_context.messages.warning(PrizeDraw::warningText(error));
        return;
    }
    // The photos are taken from beside the chosen file, using the entries read back from the copy
    // now in the prize folder.
    reportImport(fileName, m_draw.folder().importPhotos(chosen, m_draw.folder().readPrizeFile(fileName).entries));
    // The list is not loaded: the operator chooses the file in the field.
    if (m_field->findText(fileName, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        m_fillingField = true;
        const QSignalBlocker blocker(m_field);
        const QString text = m_field->currentText();
        m_field->addItem(fileName);
        m_field->setEditText(text);
        m_fillingField = false;
    }
}

void PrizeWindow::reportImport(const QString &fileName, const PrizeFolder::PhotoImport &photos)
{
    // The operator who keeps photos elsewhere learns where the list and its photos now live.
    QString text = QStringLiteral("导入奖品文件“") + fileName + QStringLiteral("”成功!");
    if (!photos.copied.isEmpty())
        text += QStringLiteral("\r\n同时导入了文件旁边的") + QString::number(photos.copied.size())
            + QStringLiteral("张奖品照片。");
    text += QStringLiteral("\r\n奖品文件夹:") + QDir::toNativeSeparators(m_draw.folder().path());
    // When every photo came in, the report is plain information; any failure turns it into a
    // warning listing the failed photos.
    if (photos.failed.isEmpty()) {
        m_context.messages.information(text);
        return;
    }
    text += QStringLiteral("\r\n\r\n以下照片未能导入:\r\n") + photos.failed.join(QStringLiteral("\r\n"));
    m_context.messages.warning(text);
}

void PrizeWindow::reloadFile()
{
    const PrizeDraw::Error error = m_draw.reload();
    if (error != PrizeDraw::Error::None)
        m_context.messages.warning(PrizeDraw::warningText(error));
}

void PrizeWindow::editFile()
{
    // No path for the draw's file name counts as a missing file, and no editor is started.
    const std::optional<QString> path = m_draw.folder().prizeFilePath(m_draw.fileName());
    if (!path) {
        m_context.messages.warning(PrizeDraw::warningText(PrizeDraw::Error::FileMissing));
        return;
    }
    openInEditor(*path);
}

void PrizeWindow::newFile()
{
    const std::optional<QString> name =
        m_inputs.askText(this, MessageMeans::titleText(), QStringLiteral("请输入一个名称"));
    // A cancelled box and an empty name both end here, before anything is created.
    if (!name || name->isEmpty())
        return;
    // Never over an existing list: the file is made only where none is.
    QString fileName;
    const PrizeFolder::Error error = m_draw.folder().createFile(*name, &fileName);
    if (error != PrizeFolder::Error::None) {
        m_context.messages.warning(PrizeDraw::warningText(error));
        return;
    }
    m_context.messages.warning(kNewFileNotice);
    // The editor opens only when the new file resolves to a path; the field's list is refilled
    // either way so the new file appears.
    if (const std::optional<QString> path = m_draw.folder().prizeFilePath(fileName))
        openInEditor(*path);
    listPrizeFiles();
}

void PrizeWindow::deleteFile()
{
    const QString name = m_draw.fileName();
    if (!m_draw.folder().prizeFilePath(name)) {
        m_context.messages.warning(PrizeDraw::warningText(PrizeDraw::Error::FileMissing));
        return;
    }
    // The question names the file by its full path in native separators, built from the folder and
    // the file name.
    const QString fullPath = QDir::toNativeSeparators(QDir(m_draw.folder().path()).filePath(name));
    if (!m_context.messages.question(QStringLiteral("你确定要删除") + fullPath + QStringLiteral("吗？")))
        return;
    const PrizeFolder::Error error = m_draw.folder().removeFile(name);
    if (error != PrizeFolder::Error::None) {
        m_context.messages.warning(PrizeDraw::warningText(error));
        return;
    }
    m_context.messages.information(QStringLiteral("删除成功"));
    // The prize list keeps its entries.
    listPrizeFiles();
}

void PrizeWindow::openInEditor(const QString &path)
{
    // The editor's program and arguments are chosen by plainTextEditorFor for this path.
    const PlainTextEditorCommand editor = plainTextEditorFor(path);
    // The window does not wait for the editor and does not read the file again afterwards.
    if (!m_context.platform.processes->startDetached(editor.program, editor.arguments))
        m_context.messages.warning(QStringLiteral("无法打开文本编辑器！"));
}

void PrizeWindow::startRoll()
{
    const PrizeDraw::Error error = m_draw.start();
    if (error != PrizeDraw::Error::None)
        m_context.messages.warning(PrizeDraw::warningText(error));
}

void PrizeWindow::stopRoll()
{
    m_draw.stop();
}

void PrizeWindow::setSpeedPanelVisible(bool visible)
{
    m_speedPanel->setVisible(visible);
}

void PrizeWindow::programCopies()
{
    // Only a refusal is reported; any other outcome is left alone here.
    const ProgramCopies::Result result = m_copies.ask(m_inputs, this);
    if (result.outcome == ProgramCopies::Outcome::Refused)
        m_context.messages.warning(ProgramCopies::refusal());
}

void PrizeWindow::showShown()
{
    const PrizeShown &shown = m_draw.shown();
    // The name is set whether or not the window shows, so the text is current when it shows again.
    m_name->setText(shown.name);
    // Hidden (the full-screen window shows the roll), the photo is looked up when it shows again.
    m_photoStale = !isVisible();
    if (m_photoStale) {
        m_notFound->setVisible(shown.notFoundVisible);
        return;
    }
    QPixmap photo;
    // Pending is cleared on each call, so a decode requested for an earlier prize no longer
    // repaints the window.
    m_photoPending = false;
    if (shown.photo) {
        const qreal ratio = m_picture->devicePixelRatioF();
        if (!m_draw.isRolling()) {
            // While idle the photo is decoded here and now if it is not cached, so a shown result
            // is never left without its photo.
            photo = m_photos.pixmap(*shown.photo, m_picture->size(), ratio);
        } else if (const std::optional<QPixmap> found = m_photos.find(*shown.photo, m_picture->size(), ratio)) {
            photo = *found;
        } else {
            // The box stays empty until the worker has it; the next tick may show another prize.
            m_photoPending = true;
            m_photos.request(*shown.photo, m_picture->size(), ratio);
        }
    }
    // A photo that is there but is no picture shows like a missing one.
    const bool notFound = shown.notFoundVisible || (shown.photo && !m_photoPending && photo.isNull());
    if (photo.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(photo);
    m_notFound->setVisible(notFound);
}

void PrizeWindow::rollingChanged(bool rolling)
{
    // The result's photo is shown whole, even when the roll stopped before the worker had it.
    if (!rolling && m_photoPending)
        showShown();
    // Start and stop are opposite, which lets spacePressed pick between them from start's state.
    m_start->setEnabled(!rolling);
    m_stop->setEnabled(rolling);
}

void PrizeWindow::intervalChanged(int milliseconds)
{
    // The slider is set only when it differs, and with its signals blocked, so the draw's
    // setInterval is not called again.
    if (m_speed->value() != milliseconds) {
        const QSignalBlocker blocker(m_speed);
        m_speed->setValue(milliseconds);
    }
    // The panel's title and accessible name are both taken from the draw's speed caption, so they
    // are refreshed on each interval.
    m_speedPanel->setTitle(m_draw.speedCaption());
    m_speedPanel->setAccessibleName(m_draw.speedCaption());
}
