#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The record of one verifiable run: what was committed to before the first pick (a hash of the
// secret seed, the candidate list and the draw settings), the public salt typed after the
// commitment, every decided pick in order, the voided picks, and once the run ends the seed.
// docs/draw-record.md describes the text form so that anyone can write a checker of their own.
struct DrawRecord
{
    // Version 2 writes numbers in one form only (no sign, no leading zero); version 1 records,
    // which the reader took more loosely, still read.
    static constexpr int Version = 2;
    // The commitment and key texts did not change with the record's version.
    static constexpr int HashVersion = 1;
    static constexpr int SeedSize = 32;

    // The multi-box draw's kind: each stop picks `draws` distinct entries.
    static QString multiBoxKind() { return QStringLiteral("multi-box"); }
    static bool isKnownKind(const QString &kind);

    struct Event
    {
        enum class Type
        {
            Pick,
            Void,
            Return,
            Stop,
            Leave
        };
        Type type = Type::Pick;
        int number = 0; // Pick: 1-based count of picks; Void: the pick voided; Stop: 1-based count of stops
        int bound = 0; // Pick: candidates at the time (at a stop: those not yet picked at it)
        int index = 0; // Pick: 0-based position chosen; Leave: 0-based position that left
        bool out = false; // Pick: the entry left the candidates (auto-shield)
        QString entry; // Pick, Return, Leave
        QString reason; // Void
    };

    QByteArray seed; // empty while not yet revealed
    QString commitment; // 64 lowercase hex digits
    QString salt;
    QString opened;
    QString closed; // empty while the run is open
    QString kind = QStringLiteral("text"); // text, number, question, several-files, prize, multi-box
    bool autoShield = true;
    int draws = 0; // multi-box: the entries each stop picks; 0 (no line) for the other kinds
    QString source;
    QStringList candidates;
    QList<Event> events;

    // The text the commitment hashes (UTF-8, LF line ends).
    static QByteArray commitmentText(const QByteArray &seed, const QString &kind, bool autoShield,
                                     const QString &source, const QStringList &candidates, int draws = 0);
    static QString commitmentOf(const QByteArray &seed, const QString &kind, bool autoShield, const QString &source,
                                const QStringList &candidates, int draws = 0);
    // The ChaCha20 key of the run's picks: the salt is mixed in after the commitment was shown.
    static QByteArray keyFor(const QString &commitment, const QByteArray &seed, const QString &salt);
    // 64 hex digits as 16 groups of four, four groups a line when `lines` is set: short enough to
    // read aloud, photograph or post.
    static QString readable(const QString &hex, bool lines = false);
    // What an operator pasted or typed: blanks and line ends dropped, lower case. Empty unless 64
    // hex digits remain.
    static QString normalizedCommitment(const QString &typed);

    static QString escape(const QString &text);
    static QString unescape(const QString &text, bool *ok = nullptr);

    int pickCount() const;
    QString toText() const; // LF line ends; the file writer turns them into CR LF
    static std::optional<DrawRecord> parse(const QString &text, QString *error = nullptr);
};

// Replays a record from its seed and salt. A record that agrees with itself proves nothing on its
// own: whoever replaces the file can choose a seed and recompute the commitment. Only the
// commitment announced before the first pick ties it to the event, so every answer carries the
// record's commitment, and an announced one, when given, must equal it.
struct DrawCheck
{
    bool matches = false;
    int failedPick = 0; // 0: the failure is not in a pick (format, commitment, seed)
    QString message; // in Chinese, for the operator or the console
    QString commitment; // the record's, 64 hex digits; empty when the record could not be read that far
    bool announcedCompared = false; // an announced commitment was given and equals the record's

    // The lines every answer shows: the verdict, the record's commitment and what to do with it.
    QString report() const;

    static DrawCheck run(const DrawRecord &record, const QString &announced = QString());
    // `text` as decoded; the file's encoding is no longer in question.
    static DrawCheck runText(const QString &text, const QString &announced = QString());
    // The file's bytes: read in one pass, the candidates kept compactly, so a big record costs a
    // small multiple of its size.
    static DrawCheck runBytes(const QByteArray &bytes, const QString &announced = QString());
    static DrawCheck runFile(const QString &path, const QString &announced = QString());
};
