#pragma once

#include "DisplayFlash.h"
#include "DrawCycle.h"
#include "DrawPool.h"
#include "KindShelf.h"
#include "NameReceiver.h"
#include "NumberRange.h"
#include "PrivacyOption.h"
#include "QuestionRound.h"
#include "UnattendedDraw.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class Clock;
class DrawAppearance;
class RandomSource;

// The draw of the main window, whoever shows it: the pool and the single draw cycle, the draw
// kind, the options that change what a draw does (auto-shield, privacy mask), the name and
// question sources and the rolling display's text. It writes the history line of every fixed
// result. The question round (records, panel, score) and the display's colour and flash are
// objects of their own that it drives.
//
// Views (the main window's panels, the full-screen, floating and question windows, the host
// window) observe its signals and call its commands; none of them keeps draw state of its own.
// The batch and winning-list runs drive it as their UnattendedDraw; while one runs, the
// operator's commands are refused.
class DrawSession : public QObject, public UnattendedDraw, public NameReceiver
{
    Q_OBJECT

public:
    // The draw kinds that stay in the main window.
    enum class Kind
    {
        Number, // "抽数字"
        Text, // "抽文本"
        Question, // "抽题目"
        SeveralFiles, // "多文件抽取": tagged entries of several name files, drawn by MultiFileRun
    };

    // What has just replaced the pool.
    enum class Producer
    {
        Names, // a name import
        Range, // "确定范围"
        QuestionImport, // "导入题目" pressed: the pool is emptied for the question import
        Questions, // the question import's hand-over
        Project, // a project's state applied
    };

    // A fixed result, as Confirm leaves it.
    struct Result
    {
        Kind kind = Kind::Text;
        QString display; // as shown and logged: masked where masking applied
        QString entry; // the candidate entry behind it, unmasked
        bool shielded = false;
    };

    using QuestionPanel = QuestionRound::Panel;

    // Everything a project stores of the draw.
    struct Snapshot
    {
        Kind kind = Kind::Text;
        bool autoShield = true;
        bool privacyProtection = false;
        QString maskPositions;
        QStringList candidates;
        QStringList shields;
        QString nameSource;
        QString questionSource;
        QStringList questionRecords;
        QString totalScore = QStringLiteral("0");
        QString rangeStart = QStringLiteral("0");
        QString rangeEnd = QStringLiteral("0");
        QString rangeStep = QStringLiteral("1");
        QString display = QStringLiteral("------");
    };

    DrawSession(RandomSource &random, const DrawAppearance &appearance, const Clock &clock,
                const QString &historyFolder, QObject *parent = nullptr);
    ~DrawSession() override;

    // The history line of a fixed result, without the date-time head.
    static QString historyLine(Kind kind, const QString &nameSource, const QString &questionSource,
                               const QString &display);
    static QString emptyPoolMessage();

    // --- Commands of the operator's views (refused while an unattended run owns the draw) ---

    // "开始", F5, Space: begins a roll, or warns that the candidate list is empty.
    void start();
    // "确定", F6, Space: fixes the entry on the display.
    void confirm();
    // Start when it may be pressed, else Confirm when that may (the floating window's double-click).
    void toggle();
    // The lists (and a question kind's records) of the kind left are put aside, those last left
    // in the kind chosen come back, so a mis-click never costs a class list. A project's load
    // forgets what was put aside.
    void switchKind(Kind kind);
    // "确定范围": the candidates become the range given by the three range fields.
    NumberRange::Error loadRange();
    void setRangeFields(const QString &start, const QString &end, const QString &step);
    // The name import's hand-over: the pool becomes the names (lines that show nothing left out),
    // the name source the file's name, the display its idle dashes.
    void loadNames(const QStringList &names, const QString &source);
    void receiveNames(const QStringList &names, const QString &source) override;
    // "导入题目" pressed: the pool and the question records are emptied for the import.
    void beginQuestionImport();
    // The question import's hand-over: one record ("number~text~score~time~answer~explanation")
    // and one candidate (its number) per question.
    void loadQuestions(const QStringList &records, const QString &source);
    // Double-clicks and "清除屏蔽名单"; the first two are refused while the list is locked.
    bool shieldAt(int row);
    bool unshieldAt(int row);
    void restoreAllShielded();
    // "退出" and the close box: the message stays on the display, the roll ends.
    void halt(const QString &message);

    // --- Options ---
    void setAutoShield(bool on);
    // "隐私保护": ticking asks for the mask positions unless the prompt is suppressed (which it
    // then no longer is).
    void setPrivacyProtection(bool on) { m_privacy.setOn(on); }
    void setMaskPositions(const QString &positions) { m_privacy.setPositions(positions); }
    // The mask prompt was left with these positions; none unticks privacy protection.
    void confirmMaskPositions(const QString &positions) { m_privacy.confirmPositions(positions); }
    // The next tick of privacy protection opens no prompt.
    void setPrivacyPromptSuppressed(bool suppressed) { m_privacy.setPromptSuppressed(suppressed); }
    // The candidate-list lock: the lists cannot be edited by hand; drawing goes on.
    void setLocked(bool locked);
    void setFlashInterval(int milliseconds) { m_flash.setInterval(milliseconds); }
    // The roll picks once per frame of the screen it is shown on.
    void setFrameInterval(int milliseconds);

    // --- UnattendedDraw: the batch and winning-list runs ---
    void pressStart() override;
    void pressConfirm() override;
    bool rolling() const override;
    QString displayText() const override;
    int candidateCount() const override;
    QString nameSource() const override;
    void stopFlash() override;
    void startTimedRoll(int milliseconds) override;
    void setUnattendedRun(bool running) override;
    // A run with a roll of its own (the several-files run) puts its picks on the display and
    // starts the flash of its last one; plain text, no mask, no colour change.
    void showRunPick(const QString &text);
    void startFlash();

    // --- State ---
    Kind kind() const { return m_kind; }
    DrawPool &pool() { return m_pool; }
    const DrawPool &pool() const { return m_pool; }
    const DrawCycle &cycle() const { return *m_cycle; }
    // What the operator's "开始" and "确定" may do now.
    bool canStart() const;
    bool canConfirm() const;
    const QString &display() const { return m_cycle->display(); }
    int currentPosition() const { return m_cycle->currentPosition(); }
    bool timedRollRunning() const { return m_cycle->timedRollRunning(); }
    // The fixed result flashes on the display.
    bool flashing() const { return m_flash.flashing(); }
    // 0x00BBGGRR.
    quint32 displayColor() const { return m_flash.color(); }
    bool autoShield() const { return m_cycle->autoShield(); }
    bool privacyProtection() const { return m_privacy.on(); }
    const QString &maskPositions() const { return m_privacy.positions(); }
    bool privacyPromptSuppressed() const { return m_privacy.promptSuppressed(); }
    const QString &questionSource() const { return m_questionSource; }
    void setNameSource(const QString &source);
    void setQuestionSource(const QString &source);
    // The question kind's records, panel and score; its buttons command it directly.
    QuestionRound &questions() { return m_questions; }
    const QStringList &questionRecords() const { return m_questions.records(); }
    const QuestionPanel &questionPanel() const { return m_questions.panel(); }
    const QString &totalScore() const { return m_questions.totalScore(); }
    const QString &rangeStart() const { return m_rangeStart; }
    const QString &rangeEnd() const { return m_rangeEnd; }
    const QString &rangeStep() const { return m_rangeStep; }
    bool unattended() const { return m_unattended; }
    bool locked() const { return m_locked; }

    Snapshot snapshot() const;
    // A project load: the draw stops and takes the stored state; ticking privacy protection here
    // opens no prompt. False (and nothing changed) while an unattended run owns the draw.
    bool apply(const Snapshot &snapshot);
    // A project load's later steps, each refused while an unattended run owns the draw.
    // The flash of a fixed result runs or stops.
    void setFlashing(bool on);
    // "开始" / "确定" as the project had them.
    void setStartEnabled(bool enabled);
    void setConfirmEnabled(bool enabled);
    // The question panel's texts, fields and answer state; the question text over the display
    // keeps its visibility.
    void restoreQuestionPanel(const QuestionPanel &panel);

signals:
    // The display text changed; at the roll rate while rolling, so views that paint throttle.
    void displayChanged();
    void displayColorChanged(quint32 color);
    // canStart() or canConfirm() changed.
    void buttonsChanged();
    // Start was pressed (also when it only warned); rollStarted() follows when a roll began.
    void startPressed();
    void rollStarted();
    // A roll ended without a result (kind switch, import, exit, nothing left to fix).
    void rollStopped();
    void resultFixed(const DrawSession::Result &result);
    void timedRollFinished();
    void kindChanged(DrawSession::Kind kind);
    void poolReplaced(DrawSession::Producer producer);
    // Auto-shield, privacy protection, the mask positions or the prompt flag changed.
    void optionsChanged();
    void privacyPromptRequested();
    void sourcesChanged();
    void questionChanged();
    void rangeChanged();
    // unattended() or locked() changed.
    void accessChanged();
    // A refusal the operator has to read.
    void warning(const QString &text);

private:
    void endRoll();
    // The pool has just become a new list: no result of the old one may stand on the display.
    void showFreshList(Producer producer);
    void updateMask();
    void writeHistory(const QString &display);

    DrawPool m_pool;
    DrawCycle *m_cycle = nullptr;
    const Clock &m_clock;
    QString m_historyFolder;
    DisplayFlash m_flash;
    QuestionRound m_questions;

    Kind m_kind = Kind::Text;
    PrivacyOption m_privacy;
    QString m_nameSource;
    QString m_questionSource;
    QString m_rangeStart = QStringLiteral("0");
    QString m_rangeEnd = QStringLiteral("0");
    QString m_rangeStep = QStringLiteral("1");
    bool m_unattended = false;
    bool m_locked = false;
    KindShelf m_shelf;
};
