/*
 * Builds the table of every settings entry on first use and finds an entry by a linear scan over
 * it. It also lists the keys written when the file is recreated and the keys whose empty value
 * start-up fills. SettingValue turns stored text into numbers and booleans using the C locale, and
 * back into the stored spellings.
 */
#include "SettingsSchema.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace SettingsSchema {

namespace {

// Uses one spelling for both readKey and savedKey. Without a default argument the entry has no
// default at all, and created stays false unless it is passed.
Entry make(Key key, const char16_t *section, const char16_t *name, Kind kind,
           std::optional<QString> defaultValue = std::nullopt, bool created = false)
{
    const QString text = QString::fromUtf16(name);
    return Entry{key, QString::fromUtf16(section), text, text, kind, std::move(defaultValue), created};
}

// Such an entry always carries a default and is never marked as created.
Entry makeTwoSpellings(Key key, const char16_t *section, const char16_t *readKey, const char16_t *savedKey, Kind kind,
                       QString defaultValue)
{
    return Entry{key,
                 QString::fromUtf16(section),
                 QString::fromUtf16(readKey),
                 QString::fromUtf16(savedKey),
                 kind,
                 std::move(defaultValue),
                 false};
}

QList<Entry> buildEntries()
{
    // Passing this gives an entry a default that is present, unlike the FilePath, Twips and other
    // entries made without one.
    const QString none;
    return {
        make(Key::LockState, u"SystemLock", u"State", Kind::TrueFalse, QStringLiteral("False"), true),
        make(Key::LockPassword, u"SystemLock", u"Password", Kind::Text, none, true),
        make(Key::Skin, u"System", u"Skin", Kind::Text, QStringLiteral("QQ2009.she"), true),
        make(Key::Language, u"System", u"Language", Kind::Text, QStringLiteral("Chinese"), true),
        make(Key::StopC, u"System", u"StopC", Kind::Color, QStringLiteral("65535")),
        make(Key::WorkingC, u"System", u"WorkingC", Kind::Color, QStringLiteral("255")),
        make(Key::VCheck, u"System", u"VCheck", Kind::Check, QStringLiteral("1")),
        make(Key::Mix, u"System", u"Mix", Kind::Check, QStringLiteral("1")),
        make(Key::IfUseOwnBackground, u"System", u"IfUseOwnBackground", Kind::Check, QStringLiteral("0")),
        make(Key::HideLoginButton, u"System", u"HideLoginButton", Kind::Check, QStringLiteral("0")),
        make(Key::Music, u"System", u"Music", Kind::TrueFalse, QStringLiteral("False")),
        make(Key::Working, u"System", u"Working", Kind::FilePath),
        make(Key::Stop, u"System", u"Stop", Kind::FilePath),
        make(Key::Background, u"System", u"Background", Kind::PictureName),
        make(Key::BackgroundLX, u"System", u"Background_LX", Kind::Twips),
        make(Key::BackgroundLY, u"System", u"Background_LY", Kind::Twips),
        make(Key::BackgroundX, u"System", u"Background_X", Kind::Twips),
        make(Key::BackgroundY, u"System", u"Background_Y", Kind::Twips),
        // Read only: Base64 of the logo picture, put there by whoever brands a copy.
        make(Key::Logo, u"System", u"Logo", Kind::Text),
        make(Key::Username, u"User", u"Username", Kind::Text, none, true),
        make(Key::Password, u"User", u"Password", Kind::Text, none, true),
        make(Key::ALogin, u"User", u"ALogin", Kind::Check, QStringLiteral("1")),
        make(Key::WXtip, u"Else", u"WXtip", Kind::Check, QStringLiteral("0")),
        make(Key::FloatHeight, u"Xuanfuchuang", u"Height", Kind::Twips, QString::number(kFloatHeight)),
        make(Key::FloatWidth, u"Xuanfuchuang", u"Width", Kind::Twips, QString::number(kFloatWidth)),
        make(Key::FloatBackColor, u"Xuanfuchuang", u"BackColor", Kind::Color, QString::number(kFloatBackColor)),
        makeTwoSpellings(Key::FloatFontColor, u"Xuanfuchuang", u"FontColor", u"Fontcolor", Kind::Color,
                         QString::number(kButtonTextColor)),
        make(Key::FloatFontsize, u"Xuanfuchuang", u"Fontsize", Kind::Points, QString::number(kFloatFontsize)),
        makeTwoSpellings(Key::FloatOpacity, u"Xuanfuchuang", u"toumingdu", u"Toumingdu", Kind::Opacity,
                         QString::number(kFloatOpacity)),
        // The web service: our own service by default (server/), replaceable by a deployment's address and
        // the key and secret it signs login replies with.
        make(Key::WebApiBase, u"Web", u"ApiBase", Kind::Text,
             QStringLiteral("http://127.0.0.1:8080/index.php?s=/api/qelvo/")),
        make(Key::WebApiKey, u"Web", u"ApiKey", Kind::Text, QStringLiteral("velmora")),
        make(Key::WebApiSecret, u"Web", u"ApiSecret", Kind::Text, QStringLiteral("qelvo")),
        // Each fixed result read aloud; off unless the operator turns it on.
        make(Key::ReadAloud, u"System", u"ReadAloud", Kind::Check, QStringLiteral("0")),
    };
}

} // namespace

// Built once, on the first call; C++ makes the initialisation of a function-local static
// thread-safe.
const QList<Entry> &entries()
{
    static const QList<Entry> table = buildEntries();
    return table;
}

// Every Key value has exactly one entry in the table, so the loop always returns.
const Entry &entry(Key key)
{
    const QList<Entry> &table = entries();
    for (const Entry &e : table) {
        if (e.key == key)
            return e;
    }
    Q_UNREACHABLE();
    // Only satisfies compilers that want a return value after Q_UNREACHABLE.
    return table.front();
}

// The same six keys as the entries made with created set to true, in table order. The two are kept
// separately, so a change to one must be made to the other.
QList<Key> recreatedKeys()
{
    return {Key::LockState, Key::LockPassword, Key::Skin, Key::Language, Key::Username, Key::Password};
}

// Each of these keys has a default in the table. The order differs from the table's: ALogin and
// WXtip come before the Xuanfuchuang keys, and IfUseOwnBackground and HideLoginButton come last.
QList<Key> startupDefaults()
{
    return {Key::StopC,
            Key::WorkingC,
            Key::VCheck,
            Key::Mix,
            Key::ALogin,
            Key::WXtip,
            Key::FloatHeight,
            Key::FloatWidth,
            Key::FloatBackColor,
            Key::FloatFontColor,
            Key::FloatFontsize,
            Key::FloatOpacity,
            Key::IfUseOwnBackground,
            Key::HideLoginButton};
}

} // namespace SettingsSchema

namespace SettingValue {

std::optional<double> toNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale is.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // Text such as "inf" or "nan" parses but is rejected here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> toInt(const QString &text)
{
    const std::optional<double> number = toNumber(text);
    if (!number)
        return std::nullopt;
    // Under the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4.
    const double rounded = std::nearbyint(*number);
    // Checked before the cast, because converting an out-of-range double to an integer is
    // undefined. For example, "3000000000" gives nothing.
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}

std::optional<bool> toBool(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The words are checked first, so "true" and "FALSE" work. After that, "0.0" gives false, "2"
    // gives true, and "yes" gives nothing.
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = toNumber(trimmed);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

QString fromBool(bool value)
{
    // The spelling of the TrueFalse kind.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString fromCheck(bool ticked)
{
    // The spelling of the Check kind.
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace SettingValue
