/*
 * Lists the days of the history log and shows the chosen day's file. showHistory builds a
 * HistoryLog from the history folder and the clock, then refills the day box from it. Activating a
 * day makes showDay read "<day>.txt" from the same folder through TextCodec. The static
 * clearHistory asks first and then clears the log through a fresh HistoryLog. The dialog itself
 * keeps only its two widgets; AppContext supplies the paths, the clock and the message boxes.
 */
#include "HistoryWindow.h"

#include "AppContext.h"
#include "DataPaths.h"
#include "HistoryLog.h"
#include "MessageMeans.h"
#include "NamedComboBox.h"
#include "TextCodec.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("CHistory"));
    setWindowTitle(QStringLiteral("查看历史记录"));
    // A fixed dialog: a title bar with the close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *label = new QLabel(QStringLiteral("日期:"), this);
    label->setObjectName(QStringLiteral("Label1"));

    m_dayBox = new NamedComboBox(this);
    m_dayBox->setObjectName(QStringLiteral("Combo1"));
    m_dayBox->setPlaceholderText(QStringLiteral("请选择你需要查看的日期"));
    m_dayBox->setAccessibleName(QStringLiteral("日期"));
    m_dayBox->setMinimumContentsLength(16);
    label->setBuddy(m_dayBox);

    m_textArea = new QPlainTextEdit(this);
    m_textArea->setObjectName(QStringLiteral("Text1"));
    m_textArea->setAccessibleName(QStringLiteral("历史记录"));
    m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(label);
    dayRow->addWidget(m_dayBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dayRow);
    layout->addWidget(m_textArea, 1);

    // The fixed size and the fixed-size dialog hint together keep the dialog at 520 by 400, so the
    // layout never has to stretch.
    setFixedSize(520, 400);

    // activated, not currentIndexChanged: choosing the day already shown reads its file again, so
    // lines drawn while the viewer is open appear.
    connect(m_dayBox, &QComboBox::activated, this, [this](int index) { showDay(m_dayBox->itemText(index)); });
}

void HistoryWindow::showHistory()
{
    // The log is built at each showing, so a day whose file appears later is listed only when the
    // viewer is shown again.
    const HistoryLog log(m_context.paths.historyFolder(), m_context.clock);
    // The list starts over at the prompt, so no day's lines stay under it.
    m_dayBox->clear();
    m_textArea->clear();
    m_dayBox->addItems(log.days());
    show();
    raise();
    activateWindow();
}

// The text area is cleared first, so an empty day, a missing file or a failed read all leave it
// empty.
void HistoryWindow::showDay(const QString &day)
{
    m_textArea->clear();
    if (day.isEmpty())
        return;
    const QString path = QDir(m_context.paths.historyFolder()).filePath(day + QStringLiteral(".txt"));
    // A path that is not a regular file is never read; it gets a default-constructed ReadResult
    // and goes down the warning path.
    const TextCodec::ReadResult read = QFileInfo(path).isFile() ? TextCodec::readFile(path) : TextCodec::ReadResult{};
    if (!read.ok) {
        m_context.messages.warning(QStringLiteral("历史记录不存在,请重新选择"));
        return;
    }
    // The text passes through splitLines and then joinLines before it is shown.
    m_textArea->setPlainText(TextCodec::joinLines(TextCodec::splitLines(read.text)));
}

// Static and handed the context, so the history can be cleared without a viewer; an open viewer
// keeps the day list and text it already shows.
void HistoryWindow::clearHistory(AppContext &context)
{
    if (!context.messages.question(QStringLiteral("你确定要删除所有历史记录吗?")))
        return;
    HistoryLog(context.paths.historyFolder(), context.clock).clear();
}
