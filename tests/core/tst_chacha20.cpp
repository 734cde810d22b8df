/*
 * Checks the ChaCha20 keystream against published block and encryption vectors. It then tests the
 * uniform() draw built on that keystream: its spread over small bounds, its rejection of excess
 * words, and the picks derived through DrawRecord::keyFor under different salts. The last test
 * pins down RandomSource: once keyed, pick() follows a ChaCha20 stream from that key while index()
 * keeps the seeded sequence, and unkey() hands pick() back to that sequence.
 */
#include "ChaCha20.h"
#include "DrawRecord.h"
#include "RandomSource.h"

#include <QtTest>

#include <cmath>

class TestChaCha20 : public QObject
{
    Q_OBJECT

private slots:
    void keystream_data();
    void keystream();
    void sunscreenKeystream();
    void uniformIsUnbiased_data();
    void uniformIsUnbiased();
    void uniformRejectsTheExcess();
    void saltChangesPicks();
    void keyedSourceLeavesRollPicksAlone();
};

namespace {

QByteArray hex(const char *text)
{
    // The spaces only group digits for reading and are stripped before decoding.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray countingKey()
{
    // Key bytes are 0x00 through 0x1f in order.
    QByteArray key;
    for (int i = 0; i < 32; ++i)
        key.append(char(i));
    return key;
}

} // namespace

void TestChaCha20::keystream_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("nonce");
    QTest::addColumn<quint32>("counter");
    QTest::addColumn<QByteArray>("expected");

    // RFC 8439, 2.3.2.
    QTest::addRow("block function") << countingKey() << hex("000000090000004a00000000") << 1u
                                    << hex("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                                           "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");
    // RFC 8439, A.1 test vectors 1 and 2.
    QTest::addRow("zero key, counter 0") << QByteArray(32, 0) << QByteArray(12, 0) << 0u
                                         << hex("76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
                                                "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586");
    QTest::addRow("zero key, counter 1") << QByteArray(32, 0) << QByteArray(12, 0) << 1u
                                         << hex("9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
                                                "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f");
}

void TestChaCha20::keystream()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, nonce);
    QFETCH(quint32, counter);
    QFETCH(QByteArray, expected);
    // counter is the first block number, and bytes(n) returns n keystream bytes from that block
    // onward.
    ChaCha20 stream(key, nonce, counter);
    QCOMPARE(stream.bytes(int(expected.size())).toHex(), expected.toHex());
}

void TestChaCha20::sunscreenKeystream()
{
    // RFC 8439, 2.4.2: the sunscreen text, encrypted from block counter 1; the keystream runs
    // over two blocks, so the counter's step is covered too.
    const QByteArray plain = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
                             "future, sunscreen would be it.";
    const QByteArray cipher = hex("6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
                                  "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
                                  "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
                                  "5af90bbf74a35be6b40b8eedf2785e42874d");
    // The plain text is 114 bytes, so the keystream spans blocks 1 and 2 of 64 bytes each.
    ChaCha20 stream(countingKey(), hex("000000000000004a00000000"), 1);
    const QByteArray key = stream.bytes(int(plain.size()));
    QByteArray out = plain;
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out.at(i) ^ key.at(i));
    QCOMPARE(out.toHex(), cipher.toHex());
}

void TestChaCha20::uniformIsUnbiased_data()
{
    QTest::addColumn<int>("bound");
    QTest::addRow("40 names") << 40;
    QTest::addRow("7") << 7;
    QTest::addRow("3") << 3;
}

void TestChaCha20::uniformIsUnbiased()
{
    QFETCH(int, bound);
    // A fixed key makes the draws, and so the test's outcome, the same on every run.
    ChaCha20 stream(QByteArray(32, 'k'));
    // 2000 expected hits per value keep the chi-square approximation sound.
    const int draws = 2000 * bound;
    QList<int> counts(bound, 0);
    for (int i = 0; i < draws; ++i)
        ++counts[int(stream.uniform(quint32(bound)))];
    const double expected = double(draws) / bound;
    double chiSquare = 0;
    for (int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    // The 99.9 % point of chi-square with k - 1 degrees of freedom (Wilson-Hilferty).
    const double k = bound - 1;
    const double z = 3.09;
    // Example: for bound 7, k = 6 and 2/(9k) ≈ 0.037, so the limit is 6 × (1 − 0.037 + 3.09 ×
    // 0.192)^3 ≈ 22.7.
    const double limit = k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
    QVERIFY2(chiSquare < limit, qPrintable(QStringLiteral("chi-square %1 above %2").arg(chiSquare).arg(limit)));
}

void TestChaCha20::uniformRejectsTheExcess()
{
    // With n = 3 * 2^30 the words at or above 3 * 2^30 must be thrown away, not folded onto the
    // low values: the replayed word sequence shows which were skipped.
    const QByteArray key(32, 'r');
    // Two streams from one key give the same words, so words replays what picks consumes.
    ChaCha20 words(key);
    ChaCha20 picks(key);
    const quint32 n = 3u << 30;
    for (int i = 0; i < 200; ++i) {
        quint32 word = words.nextWord();
        // 2^32 is below 2n, so each word is either kept as is or rejected; about one word in four
        // is rejected, which over 200 picks all but surely happens.
        while (word >= n)
            word = words.nextWord();
        // Equality means uniform used one word per try and returned it unchanged when it was below
        // n.
        QCOMPARE(picks.uniform(n), word);
    }
}

void TestChaCha20::saltChangesPicks()
{
    const QByteArray seed(32, '\x5a');
    // The commitment is fixed, so only the salt varies between the keys.
    const QString commitment = DrawRecord::commitmentOf(seed, QStringLiteral("text"), true, QString(), {});
    auto picks = [&](const QString &salt) {
        ChaCha20 stream(DrawRecord::keyFor(commitment, seed, salt));
        QList<quint32> out;
        for (int i = 0; i < 20; ++i)
            out.append(stream.uniform(40));
        return out;
    };
    // The same salt gives the same picks, while a change of one digit or an empty salt changes
    // them.
    QCOMPARE(picks(QStringLiteral("台下报的数 731")), picks(QStringLiteral("台下报的数 731")));
    QVERIFY(picks(QStringLiteral("台下报的数 731")) != picks(QStringLiteral("台下报的数 732")));
    QVERIFY(picks(QString()) != picks(QStringLiteral("台下报的数 731")));
}

void TestChaCha20::keyedSourceLeavesRollPicksAlone()
{
    RandomSource keyed(7);
    RandomSource plain(7);
    keyed.keyWith(QByteArray(32, 'x'));
    ChaCha20 replay(QByteArray(32, 'x'));
    for (int i = 0; i < 50; ++i) {
        // index() draws from the seed and the key does not affect it; pick() draws from the keyed
        // stream.
        QCOMPARE(keyed.index(40), plain.index(40));
        QCOMPARE(keyed.pick(40), int(replay.uniform(40)));
    }
    // Each keyed pick is recorded, 50 here.
    QCOMPARE(keyed.keyedPicks().size(), 50);
    keyed.unkey();
    // After unkey(), pick() reads the seeded sequence where index() left it, so it matches the
    // plain source's 51st index.
    QCOMPARE(keyed.pick(40), plain.index(40));
}

QTEST_GUILESS_MAIN(TestChaCha20)
#include "tst_chacha20.moc"
