/*
 * Checks that QtTunePlayer never gets stuck when it cannot play. A path that does not exist is
 * refused and leaves the file name empty. A file it accepts but cannot decode must report not
 * playing within ten seconds. Both tests then send play, stop and rewind in turn.
 */
#include "QtTunePlayer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestTunePlayer : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIgnoresEveryCommand()
    {
        QtTunePlayer player;
        QVERIFY(!player.open(QStringLiteral("/nonexistent/滚动.mp3")));
        QCOMPARE(player.fileName(), QString());
        player.play();
        player.stop();
        player.rewind();
        QVERIFY(!player.isPlaying());
    }

    void unplayableFileNeverBlocks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("坏的.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds one byte repeated 4096 times, so open() accepts the path but the decoder
        // has nothing it can play.
        file.write(QByteArray(4096, '\x5a'));
        file.close();

        QtTunePlayer player;
        QVERIFY(player.open(path));
        QCOMPARE(player.fileName(), path);
        player.play();
        player.stop();
        player.rewind();
        player.play();
        // The decoder gives up on its own time; the player then just stays silent.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
    }
};

QTEST_MAIN(TestTunePlayer)
#include "tst_tuneplayer.moc"
