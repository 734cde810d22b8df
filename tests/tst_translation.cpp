// Qt's own dialogs and buttons speak the operator's language: Chinese unless the settings say English.
#include "TestApp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each row starts the app on an empty temporary data folder, optionally holding a settings file.
// It then checks the texts Qt gives a fresh OK/Cancel button box and the language of the default
// QLocale.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void standardButtons_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QLocale::Language>("language");
        // An empty QByteArray means no settings file is written, so this row shows what the app
        // picks when there are no settings at all.
        QTest::addRow("default") << QByteArray() << "确定"
                                 << "取消" << QLocale::Chinese;
        // The settings text is an INI-style [System] section with CR LF line ends, as the app's
        // settings file holds it.
        QTest::addRow("Chinese") << QByteArray("[System]\r\nLanguage=Chinese\r\n") << "确定"
                                 << "取消" << QLocale::Chinese;
        QTest::addRow("English") << QByteArray("[System]\r\nLanguage=English\r\n") << "OK"
                                 << "Cancel" << QLocale::English;
    }
    void standardButtons()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        QFETCH(QLocale::Language, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is written only when the row supplies settings, inside the folder that TestApp
        // is given, so the app finds it when it starts.
        if (!settings.isEmpty()) {
            QFile file(QDir(dir.path()).filePath(QStringLiteral("qelvo.cgj")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile is destroyed at the closing brace, which closes and flushes it before
            // TestApp reads the folder.
            file.write(settings);
        }
        TestApp app(dir.path());
        QVERIFY(app.start());
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Removing '&' drops the mnemonic marker, so "&OK" and "OK" compare equal.
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text().remove(u'&'), ok);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
        // The file dialog's sizes, dates and type names, whatever the machine's locale (C here).
        QCOMPARE(QLocale().language(), language);
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
