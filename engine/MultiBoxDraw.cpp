/*
 * Runs the multi-box draw as states held by two timers: idle, rolling under m_roll, and flashing
 * under m_flash. start() checks the draw-count field, freezes it and starts the 50 ms roll. Each
 * tick() takes distinct candidates through pickDistinct, and fillBoxes writes them into the first
 * boxes, masked when masking is on. stop() ends the roll, redraws the picks from the keystream
 * when the random source is keyed for the pool, shields drawn names when asked, writes the history
 * line and starts the colour flash. Settings are kept as raw field texts that each apply reads
 * through fieldValue.
 */
#include "MultiBoxDraw.h"

#include "HistoryLog.h"
#include "Masking.h"
#include "RandomSource.h"
#include "TypedNumber.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {
// Clamps a 64-bit layout coordinate into int range, so a huge row count or box size gives INT_MAX
// instead of a wrapped value.
int saturated(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// Cases not listed in the switch give an empty string, the same as None.
QString MultiBoxDraw::warningText(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::BoxCountNotPositive:
        return QStringLiteral("抽取框数量不能小于或等于0,请重新输入");
    case Error::FontSizeNotPositive:
        return QStringLiteral("字号不能小于或等于0,请重新输入");
    case Error::CharactersNotPositive:
        return QStringLiteral("抽取框字数不能小于或等于0,请重新输入");
    case Error::PerRowNotPositive:
        return QStringLiteral("不能小于或等于0,请重新输入");
    case Error::BoxCountTooLarge:
        return QStringLiteral("抽取框数量不能超过%1,请重新输入").arg(MaxBoxes);
    case Error::FontSizeTooLarge:
        return QStringLiteral("字号不能超过%1,请重新输入").arg(MaxFontSize);
    case Error::CharactersTooLarge:
        return QStringLiteral("抽取框字数不能超过%1,请重新输入").arg(MaxCharacters);
    case Error::EmptyCandidates:
        return QStringLiteral("候选列表现在是空的,请先设置好抽取名单");
    case Error::DrawCountNotPositive:
        return QStringLiteral("抽取个数不能少于或等于0");
    case Error::DrawCountOverCandidates:
        return QStringLiteral("抽取个数不能超过候选姓名数量");
    case Error::DrawCountOverBoxes:
        return QStringLiteral("抽取个数不能超过抽取框的数量,请先添加抽取框");
    case Error::DrawCountAllCandidates:
        return QStringLiteral("为了公平抽取,抽取个数要至少比候选姓名数量少一个");
    case Error::DrawCountLocked:
        return QStringLiteral("可验证抽取进行中,抽取个数须与生成承诺值时相同");
    }
    return {};
}

// The field texts start equal to the applied defaults (36, 3 and 2), so the first applies with
// untouched fields change nothing. One blank box is created.
MultiBoxDraw::MultiBoxDraw(RandomSource &random, const HistoryLog &history, QObject *parent)
    : QObject(parent)
    , m_random(random)
    , m_history(history)
    , m_fields{QStringLiteral("1"), QStringLiteral("36"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}
{
    DrawBox first;
    first.text = blankText(m_characters);
    first.fontSize = m_fontSize;
    m_boxes.append(first);

    // Both timers are children of this object, and their active flags are the only record of
    // rolling and flashing.
    m_roll = new QTimer(this);
    m_flash = new QTimer(this);
    m_roll->setObjectName(QStringLiteral("multiRoll"));
    m_roll->setTimerType(Qt::PreciseTimer);
    m_roll->setInterval(RollMilliseconds);
    m_flash->setObjectName(QStringLiteral("multiFlash"));
    m_flash->setTimerType(Qt::PreciseTimer);
    m_flash->setInterval(FlashMilliseconds);
    connect(m_roll, &QTimer::timeout, this, &MultiBoxDraw::tick);
    connect(m_flash, &QTimer::timeout, this, &MultiBoxDraw::flashTick);
}

void MultiBoxDraw::importNames(const QStringList &names, const QString &source)
{
    m_pool.replace(names);
    setSource(source);
}

int MultiBoxDraw::fieldValue(Field field) const
{
    // Keeps the whole part and clamps it into int range, so a huge typed number becomes INT_MAX
    // and is then refused as too large instead of wrapping.
    const double value = TypedNumber::wholePart(TypedNumber::value(fieldText(field)));
    return int(std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString MultiBoxDraw::blankText(int characters)
{
    // Example: 3 characters give six spaces. A negative count gives an empty text and a huge one
    // gives 2000 spaces.
    return QString(2 * std::clamp(characters, 0, MaxCharacters), u' ');
}

int MultiBoxDraw::layoutPerRow() const
{
    const int r = fieldValue(Field::PerRow);
    return r > 0 ? r : m_perRow;
}

MultiBoxDraw::Error MultiBoxDraw::applyBoxCount()
{
    // While rolling, an apply does nothing and reports no error. The field keeps its text for a
    // later apply.
    if (isRolling())
        return Error::None;
    const int n = fieldValue(Field::BoxCount);
    // Equality is tested before the range checks, so a field equal to the current count is never
    // refused.
    if (n == boxCount())
        return Error::None;
    if (n <= 0)
        return Error::BoxCountNotPositive;
    if (n > MaxBoxes)
        return Error::BoxCountTooLarge;
    // Example: with 2 boxes and a field of 5, three copies of one box are appended. Each takes the
    // font-size field when it is within 1..MaxFontSize, else m_fontSize.
    if (n > boxCount()) {
        // New boxes take the fields as they stand, applied or not; a field holding no usable
        // number falls back to the applied value.
        const int font = fieldValue(Field::FontSize);
        DrawBox box;
        box.fontSize = font > 0 && font <= MaxFontSize ? font : m_fontSize;
        box.text = blankText(std::max(0, fieldValue(Field::Characters)));
        while (boxCount() < n)
            m_boxes.append(box);
        emit boxesChanged();
        emit layoutRequested();
    } else {
        // Shrinking drops boxes from the end, and the remaining boxes keep their texts.
        m_boxes.resize(n);
        emit boxesChanged();
    }
    return Error::None;
}

void MultiBoxDraw::blankAll(int characters)
{
    const QString blank = blankText(characters);
    for (DrawBox &box : m_boxes)
        box.text = blank;
}

MultiBoxDraw::Error MultiBoxDraw::applyFontSize()
{
    if (isRolling())
        return Error::None;
    const int f = fieldValue(Field::FontSize);
    if (f == m_fontSize)
        return Error::None;
    if (f <= 0)
        return Error::FontSizeNotPositive;
    if (f > MaxFontSize)
        return Error::FontSizeTooLarge;
    // Every box is re-blanked with the characters field as typed, applied or not. m_characters
    // itself is left unchanged here.
    blankAll(std::max(0, fieldValue(Field::Characters)));
    for (DrawBox &box : m_boxes)
        box.fontSize = f;
    m_fontSize = f;
    emit boxesChanged();
    emit layoutRequested();
    return Error::None;
}

MultiBoxDraw::Error MultiBoxDraw::applyCharacters()
{
    if (isRolling())
        return Error::None;
    const int c = fieldValue(Field::Characters);
    if (c == m_characters)
        return Error::None;
    if (c <= 0)
        return Error::CharactersNotPositive;
    if (c > MaxCharacters)
        return Error::CharactersTooLarge;
    blankAll(c);
    m_characters = c;
    emit boxesChanged();
    emit layoutRequested();
    return Error::None;
}

MultiBoxDraw::Error MultiBoxDraw::applyPerRow()
{
    if (isRolling())
        return Error::None;
    const int r = fieldValue(Field::PerRow);
    if (r == m_perRow)
        return Error::None;
    if (r <= 0)
        return Error::PerRowNotPositive;
    // The boxes per row only move the boxes, so only a new layout is requested.
    m_perRow = r;
    emit layoutRequested();
    return Error::None;
}

QList<MultiBoxDraw::Error> MultiBoxDraw::applyAll()
{
    QList<Error> errors;
    // A braced list is evaluated left to right. The box count is therefore applied first, and
    // boxes it adds take the pending font-size and characters fields. Each refusal keeps its place
    // in the list.
    for (Error error : {applyBoxCount(), applyFontSize(), applyCharacters(), applyPerRow()}) {
        if (error != Error::None)
            errors.append(error);
    }
    return errors;
}

QStringList MultiBoxDraw::boxTexts() const
{
    QStringList texts;
    texts.reserve(m_boxes.size());
    for (const DrawBox &box : m_boxes)
        texts.append(box.text);
    return texts;
}

MultiBoxDraw::Error MultiBoxDraw::startError() const
{
    // Checks run in this order, and the first failure is reported. Example: 5 candidates, 3 boxes
    // and a field of 4 pass the candidate check and return DrawCountOverBoxes. Requiring k <
    // candidates keeps at least one name out. The lock applies only while m_lockedDrawCount > 0.
    const int candidates = m_pool.candidates().count();
    const int k = fieldValue(Field::DrawCount);
    if (candidates == 0)
        return Error::EmptyCandidates;
    if (k <= 0)
        return Error::DrawCountNotPositive;
    if (k > candidates)
        return Error::DrawCountOverCandidates;
    if (k > boxCount())
        return Error::DrawCountOverBoxes;
    if (k == candidates)
        return Error::DrawCountAllCandidates;
    if (m_lockedDrawCount > 0 && k != m_lockedDrawCount)
        return Error::DrawCountLocked;
    return Error::None;
}

MultiBoxDraw::Error MultiBoxDraw::start()
{
    if (isRolling())
        return Error::None;
    if (const Error error = startError(); error != Error::None)
        return error;

    // Ends any flash left from the last stop so it cannot flip colours during the roll.
    // m_drawCount stays fixed for the whole roll, so field edits take effect only at the next
    // start.
    m_flash->stop();
    m_drawCount = fieldValue(Field::DrawCount);
    m_picked.clear();
    // Every box is coloured and emptied, not just the first m_drawCount.
    for (DrawBox &box : m_boxes) {
        box.colour = DrawBox::Colour::Rolling;
        box.text.clear();
    }
    emit coloursChanged();
    emit boxTextsChanged();
    m_roll->start();
    emit rollingChanged(true);
    return Error::None;
}

QList<int> MultiBoxDraw::pickDistinct(int n, int k, RandomSource &random)
{
    // k is clamped to 0..n, and a negative n counts as 0, so the list and loop never go out of
    // range.
    const int count = std::clamp(k, 0, std::max(n, 0));
    // A partial Fisher–Yates shuffle: place j draws uniformly from the positions not yet taken.
    QList<int> positions(std::max(n, 0));
    std::iota(positions.begin(), positions.end(), 0);
    // Step j swaps in one of the n - j positions not yet taken. Example with n = 4 and k = 2: step
    // 0 chooses among positions 0..3 and step 1 among positions 1..3, and the first two are kept.
    for (int j = 0; j < count; ++j)
        std::swap(positions[j], positions[j + random.index(n - j)]);
    positions.resize(count);
    return positions;
}

void MultiBoxDraw::tick()
{
    const EntryListModel &candidates = m_pool.candidates();
    // Double-clicks during the roll may have left fewer candidates than boxes to fill.
    const QList<int> picks = pickDistinct(candidates.count(), m_drawCount, m_random);
    QStringList picked;
    picked.reserve(picks.size());
    for (int row : picks)
        picked.append(candidates.at(row));
    fillBoxes(picked);
}

void MultiBoxDraw::fillBoxes(const QStringList &picked)
{
    // The mask is rebuilt on every fill, so a positions edit shows on the next tick. With masking
    // off, the default mask holds no positions and leaves the text unchanged.
    const PrivacyMask mask = m_masking ? PrivacyMask(m_positions) : PrivacyMask();
    m_picked = picked;
    // Example with drawCount 3, two picks and five boxes: boxes 0 and 1 are filled, box 2 is
    // cleared, and boxes 3 and 4 keep their text, which start() left empty.
    for (int j = 0; j < boxCount(); ++j) {
        if (j < picked.size())
            m_boxes[j].text = mask.apply(picked.at(j));
        else if (j < m_drawCount)
            m_boxes[j].text.clear();
    }
    emit boxTextsChanged();
}

void MultiBoxDraw::decideByKey()
{
    // Order kept as the candidates are listed, so a checker can set each pick aside the same way.
    QStringList remaining = m_pool.candidates().entries();
    QStringList picked;
    // takeAt removes each pick, so no entry is picked twice. The loop ends early if the list runs
    // out.
    while (picked.size() < m_drawCount && !remaining.isEmpty())
        picked.append(remaining.takeAt(m_random.pick(int(remaining.size()))));
    fillBoxes(picked);
}

void MultiBoxDraw::stop()
{
    if (!isRolling())
        return;
    m_roll->stop();
    // The last tick's picks are replaced only when the source is keyed for this pool. Otherwise
    // they stand as rolled.
    if (m_random.keyedFor(&m_pool))
        decideByKey();
    emit rollingChanged(false);
    m_flash->start();

    if (m_autoShield) {
        // By the names drawn, not by the masked texts shown: a masked box still shields its name.
        for (const QString &picked : std::as_const(m_picked)) {
            const QString name = picked.trimmed();
            // The row advances only on a mismatch, so after shieldAt the same row is read again.
            // This expects the shielded entry to leave the candidates.
            for (int row = 0; row < m_pool.candidates().count();) {
                if (m_pool.candidates().at(row).trimmed() == name)
                    m_pool.shieldAt(row);
                else
                    ++row;
            }
        }
    }

    // The history line and stopped carry the texts as shown, masked ones included, not m_picked.
    const QStringList texts = boxTexts();
    m_history.append(QStringLiteral("  从 ") + m_source + QStringLiteral(" 中多文本抽取抽到: ") + texts.join(u' '));
    emit stopped(texts);
}

void MultiBoxDraw::halt()
{
    // Unlike stop(), this picks nothing, emits no rollingChanged and writes no history.
    m_roll->stop();
    m_flash->stop();
}

void MultiBoxDraw::flashTick()
{
    for (DrawBox &box : m_boxes)
        box.colour = box.colour == DrawBox::Colour::Rolling ? DrawBox::Colour::Stop : DrawBox::Colour::Rolling;
    emit coloursChanged();
}

QList<QPoint> MultiBoxDraw::layout(int count, int perRow, QSize box)
{
    // A perRow below 1 counts as 1.
    const int r = std::max(1, perRow);
    QList<QPoint> corners;
    corners.reserve(std::max(0, count));
    for (int i = 0; i < count; ++i) {
        // Example with perRow 2 and a 1000×500 box: corner 0 is (120,120) and corner 1 is
        // (1240,120). Corner 2 opens row 2 at y = 120·2 + 1·500 = 740.
        if (i % r == 0) {
            const qint64 row = i / r + 1;
            corners.append(QPoint(Gap, saturated(Gap * row + (row - 1) * qint64(box.height()))));
        } else {
            const QPoint before = corners.last();
            corners.append(QPoint(saturated(qint64(before.x()) + box.width() + Gap), before.y()));
        }
    }
    return corners;
}

QString MultiBoxDraw::candidateCaption(int count)
{
    return QStringLiteral("候选(%1)").arg(count);
}

QString MultiBoxDraw::shieldCaption(int count)
{
    return QStringLiteral("屏蔽(%1)").arg(count);
}

namespace {
// Assigns and tells whether anything changed.
template<typename T>
bool assign(T &target, const T &value)
{
    // Returns false on an equal value, so the setters emit settingsChanged only on a real change.
    if (target == value)
        return false;
    target = value;
    return true;
}
} // namespace

void MultiBoxDraw::setSource(const QString &source)
{
    if (assign(m_source, source))
        emit settingsChanged();
}

void MultiBoxDraw::setFieldText(Field field, const QString &text)
{
    if (assign(m_fields[std::size_t(field)], text))
        emit settingsChanged();
}

void MultiBoxDraw::setAutoShield(bool on)
{
    if (assign(m_autoShield, on))
        emit settingsChanged();
}

void MultiBoxDraw::setMasking(bool on)
{
    if (assign(m_masking, on))
        emit settingsChanged();
}

void MultiBoxDraw::setPositions(const QString &positions)
{
    if (assign(m_positions, positions))
        emit settingsChanged();
}
