/*
 * Checks the stored form of new hashes, checks that unprefixed hashes still verify, and checks
 * that texts that only resemble hashes are treated as plain passwords. Each test file builds its
 * own program, so this class may share its name with the one in the other password test.
 */
#include "PasswordHash.h"

#include <QtTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void newHashesCarryTheProgramsPrefix()
    {
        const QString stored = PasswordHash::hash(QStringLiteral("s3cret"));
        // New hashes carry the program's prefix and 120000 iterations.
        QVERIFY(stored.startsWith(QStringLiteral("velmora:pbkdf2-sha256$120000$")));
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(QStringLiteral("s3cret"), stored));
        QVERIFY(!PasswordHash::verify(QStringLiteral("s3cre"), stored));
        // A hashed stored text is never accepted as its own password.
        QVERIFY(!PasswordHash::verify(stored, stored));
    }

    void hashesOfEarlierVersionsStillWork()
    {
        // Stripping the prefix from a fresh hash gives the unprefixed form, which must still be
        // recognised and verify.
        const QString stored = PasswordHash::hash(QStringLiteral("老密码")).mid(QStringLiteral("velmora:").size());
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(QStringLiteral("老密码"), stored));
        QVERIFY(!PasswordHash::verify(stored, stored));
    }

    // Texts the program never writes: plain passwords, entered exactly as stored, and never
    // the start of a long computation.
    void lookalikesArePlainPasswords_data()
    {
        QTest::addColumn<QString>("stored");
        // A 16-byte salt and a 32-byte key of fixed bytes, in Base64, so in the long rows only the
        // iteration count rules the text out as a hash.
        const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
        const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        QTest::addRow("one iteration, short parts") << "pbkdf2-sha256$1$AAAA$AAAA";
        // Ten million iterations is over the accepted count, so the text is a plain password and
        // verify compares it as text.
        QTest::addRow("ten million iterations") << "pbkdf2-sha256$10000000$" + salt + "$" + key;
        QTest::addRow("prefixed, too many iterations") << "velmora:pbkdf2-sha256$10000000$" + salt + "$" + key;
        // The prefix followed by anything other than the hash form is still a plain password.
        QTest::addRow("prefix alone") << "velmora:secret";
    }

    void lookalikesArePlainPasswords()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(stored, stored));
        QVERIFY(!PasswordHash::verify(QStringLiteral("other"), stored));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhashformat.moc"
