/*
 * A fixed-size dialog that stacks a coloured picture band, a notice text and a "don't show again"
 * check box. showFromMenu loads the stored WXtip value into the box before showing the window.
 * closeEvent writes the box back, and Escape goes through close() so that this write still
 * happens.
 */
#include "NoticeWindow.h"

#include "AppContext.h"
#include "Settings.h"
#include "SettingsSchema.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

// The dialog flag gives dialog decorations; the fixed-size hint, together with the SetFixedSize
// constraint, keeps the window from being resized.
NoticeWindow::NoticeWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_dontShow(new QCheckBox(QStringLiteral("不再显示此页面"), this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Velmora软件工作室微信公众号上线了"));
    m_dontShow->setObjectName(QStringLiteral("Check1"));

    auto *picture = new QLabel(QStringLiteral("Velmora软件工作室"), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAccessibleName(QStringLiteral("公众号图片"));
    picture->setAlignment(Qt::AlignCenter);
    // The band holds a single line of text, so the minimum height keeps it large enough to show as
    // a picture.
    picture->setMinimumHeight(120);
    picture->setStyleSheet(QStringLiteral("QLabel { background: #07c160; color: white; font-size: 20pt; }"));

    auto *text = new QLabel(QStringLiteral("Velmora软件工作室微信公众号上线了!\n"
                                           "在微信中搜索\u201cVelmora软件工作室\u201d并关注,\n"
                                           "即可第一时间获得软件更新、使用技巧和新功能预告。"),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(text);
    layout->addWidget(m_dontShow);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void NoticeWindow::showFromMenu()
{
    const std::optional<qint32> stored = m_context.settings.toInt(SettingsSchema::Key::WXtip);
    // A missing stored value counts as 0, and only exactly 1 checks the box.
    m_dontShow->setChecked(stored.value_or(0) == 1);
    show();
    raise();
    activateWindow();
}

void NoticeWindow::closeEvent(QCloseEvent *event)
{
    // Written on every close, checked or not, so unchecking the box later clears the stored
    // choice.
    m_context.settings.write(SettingsSchema::Key::WXtip, SettingValue::fromCheck(m_dontShow->isChecked()));
    event->accept();
}

void NoticeWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes like a dialog, through closeEvent so the choice is stored.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Every key other than Escape gets the default handling.
    QWidget::keyPressEvent(event);
}
