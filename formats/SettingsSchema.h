#pragma once

#include <QList>
#include <QString>

#include <optional>

// Every section and key of the settings file "qelvo.cgj", its kind and its default, in one place.
//
// Two keys of the floating window are spelled differently by the two places that write them:
// start-up reads them and fills a missing one as "FontColor" and "toumingdu", the floating-window
// settings save them as "Fontcolor" and "Toumingdu". Keys match without regard to case, so each
// pair names one key; `readKey` and `savedKey` keep both spellings.
namespace SettingsSchema {

enum class Kind
{
    Text, // free text, stored as typed
    TrueFalse, // "True" / "False" (numbers also read: non-zero is true)
    Check, // check box, "0" / "1"
    Color, // decimal 32-bit 0x00BBGGRR, signed for system colours
    Twips, // decimal size in twips (floating point allowed)
    Points, // text size in points (floating point allowed)
    Opacity, // 50 to 255
    FilePath, // full path of a file
    PictureName // file name inside the pictures folder
};

enum class Key
{
    LockState,
    LockPassword,
    Skin,
    Language,
    StopC,
    WorkingC,
    VCheck,
    Mix,
    IfUseOwnBackground,
    HideLoginButton,
    Music,
    Working,
    Stop,
    Background,
    BackgroundLX,
    BackgroundLY,
    BackgroundX,
    BackgroundY,
    Logo,
    Username,
    Password,
    ALogin,
    WXtip,
    FloatHeight,
    FloatWidth,
    FloatBackColor,
    FloatFontColor,
    FloatFontsize,
    FloatOpacity,
    WebApiBase,
    WebApiKey,
    WebApiSecret,
    ReadAloud,
};

struct Entry
{
    Key key;
    QString section;
    QString readKey; // spelling used when reading and when start-up fills a default
    QString savedKey; // spelling used when the owning window saves it
    Kind kind;
    std::optional<QString> defaultValue; // written when the key is missing or empty
    bool created = false; // written when the whole file is recreated
};

const Entry &entry(Key key);
const QList<Entry> &entries();

// The values that recreate a missing settings file, in the order they are written.
QList<Key> recreatedKeys();
// The keys whose empty value start-up replaces by its default, in this order.
QList<Key> startupDefaults();

// The floating window's design values, which are also its defaults.
inline constexpr int kFloatHeight = 1035;
inline constexpr int kFloatWidth = 3045;
inline constexpr qint32 kFloatBackColor = 16777152;
inline constexpr qint32 kButtonTextColor = -2147483630; // system colour 18, as stored
inline constexpr int kFloatFontsize = 36;
inline constexpr int kFloatOpacity = 200;

} // namespace SettingsSchema

// How callers convert a stored text. Each returns nothing when the text is not of the kind;
// the caller reports that and leaves the stored text alone.
namespace SettingValue {

// Decimal integer in the signed 32-bit range; a fraction is rounded half to even.
std::optional<qint32> toInt(const QString &text);
// "True"/"False" without regard to case, or a number (non-zero is true).
std::optional<bool> toBool(const QString &text);
// Decimal number with an optional fraction.
std::optional<double> toNumber(const QString &text);

QString fromBool(bool value); // "True" / "False"
QString fromCheck(bool ticked); // "1" / "0"

} // namespace SettingValue
