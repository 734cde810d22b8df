/*
 * Checks PasswordHash against fixed PBKDF2-HMAC-SHA256 results, checks that fresh hashes are
 * salted, and checks that stored texts that are not hashes are compared as plain passwords. A
 * hashed stored text holds the prefix, the iteration count, the Base64 salt and the Base64 key,
 * separated by "$".
 */
#include "PasswordHash.h"

#include <QtTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the widely published "password"/"salt"
    // set): a stored text in our own prefixed form built from them must verify.
    void knownVectors_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("keyHex");
        QTest::addRow("one iteration") << "password" << QByteArray("salt") << 1
                                       << QByteArray(
                                              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::addRow("two iterations") << "password" << QByteArray("salt") << 2
                                        << QByteArray(
                                               "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::addRow("4096 iterations") << "password" << QByteArray("salt") << 4096
                                         << QByteArray(
                                                "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    }
    void knownVectors()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, keyHex);
        // The expected key is given in hex and turned into Base64 to match the stored form; one
        // arg call fills in both salt and key.
        const QString stored =
            QStringLiteral("velmora:pbkdf2-sha256$%1$%2$%3")
                .arg(iterations)
                .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(QByteArray::fromHex(keyHex).toBase64()));
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(password, stored));
        // One extra character must fail against the same stored text.
        QVERIFY(!PasswordHash::verify(password + u'x', stored));
    }

    void freshHashesVerifyAndDiffer()
    {
        const QString first = PasswordHash::hash(QStringLiteral("锁"));
        const QString second = PasswordHash::hash(QStringLiteral("锁"));
        QVERIFY(first != second); // a new salt every time
        QVERIFY(PasswordHash::verify(QStringLiteral("锁"), first));
        QVERIFY(PasswordHash::verify(QStringLiteral("锁"), second));
        QVERIFY(!PasswordHash::verify(QStringLiteral("错"), first));
    }

    void plainStoredPasswordsCompareExactly()
    {
        // An empty stored text is a plain password, matched only by an empty entry.
        QVERIFY(PasswordHash::verify(QString(), QString()));
        QVERIFY(PasswordHash::verify(QStringLiteral("Abc"), QStringLiteral("Abc")));
        // Plain comparison is case-sensitive.
        QVERIFY(!PasswordHash::verify(QStringLiteral("abc"), QStringLiteral("Abc")));
        // Without the program's prefix and with zero iterations, this text is not taken as a hash.
        QVERIFY(!PasswordHash::isHashed(QStringLiteral("pbkdf2-sha256$0$AA==$AA==")));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
