/*
 * Checks JsonReader::parse, which returns an optional JsonValue and leaves a message in
 * errorString. Lookups on the value never fail: a missing key or index gives an empty value whose
 * text is empty and whose number is 0. Other cases cover the rules of isOne, escapes and lenient
 * syntax. They also check that HTML, bare numbers and bare strings are rejected, that partial
 * results report the position of the fault, that the first of duplicate keys wins, how numbers
 * convert, and that very deep nesting still gives a value and an error.
 */
#include "JsonReader.h"

#include <QtTest>

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    void readsReplies()
    {
        // A missing key gives an empty value, read as "" by toText, 0 by toNumber and false by
        // isOne, and it sets no errorString.
        JsonReader reader;
        const std::optional<JsonValue> reply = reader.parse(u"{\"state\":1,\"reason\":\"x\"}");
        QVERIFY(reply && reply->isObject());
        QVERIFY(reply->value(QStringLiteral("state")).isOne());
        QCOMPARE(reply->value(QStringLiteral("reason")).toText(), QStringLiteral("x"));
        QVERIFY(reply->value(QStringLiteral("time")).isEmpty());
        QCOMPARE(reply->value(QStringLiteral("time")).toText(), QString());
        QCOMPARE(reply->value(QStringLiteral("time")).toNumber(), 0.0);
        QVERIFY(!reply->value(QStringLiteral("time")).isOne());
        QVERIFY(reader.errorString().isEmpty());
    }

    // Reading into a reply hands out its values in place: walking a large nested reply costs no
    // copies of the parts below, and a lookup into what is missing stays empty all the way down.
    void lookupsReadInPlace()
    {
        JsonReader reader;
        const std::optional<JsonValue> reply = reader.parse(u"{\"list\":[{\"name\":\"张三\"},{\"name\":\"李四\"}]}");
        QVERIFY(reply);
        const JsonValue &list = reply->value(QStringLiteral("list"));
        // Comparing addresses shows that value and at return references into the parsed reply.
        // Out-of-range indices, whether negative or equal to the size of 2, give the empty value.
        QCOMPARE(&list, &reply->value(QStringLiteral("list")));
        QCOMPARE(&list.at(1), &reply->value(QStringLiteral("list")).at(1));
        QCOMPARE(list.at(1).value(QStringLiteral("name")).toText(), QStringLiteral("李四"));
        QVERIFY(reply->value(QStringLiteral("none")).value(QStringLiteral("name")).at(3).isEmpty());
        QVERIFY(list.at(-1).isEmpty());
        QVERIFY(list.at(2).isEmpty());
    }

    void stateOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("one");
        // isOne accepts the number 1, 1.0 and the exact text "1". A text with a blank, true, null
        // and 0 are not one. Keys are case-sensitive, so "State" leaves state missing.
        QTest::addRow("number") << "{\"state\":1}" << true;
        QTest::addRow("text") << "{\"state\":\"1\"}" << true;
        QTest::addRow("float one") << "{\"state\":1.0}" << true;
        QTest::addRow("zero") << "{\"state\":0}" << false;
        QTest::addRow("text with blank") << "{\"state\":\" 1\"}" << false;
        QTest::addRow("true") << "{\"state\":true}" << false;
        QTest::addRow("null") << "{\"state\":null}" << false;
        QTest::addRow("missing") << "{\"State\":1}" << false;
    }
    void stateOne()
    {
        QFETCH(QString, text);
        QFETCH(bool, one);
        JsonReader reader;
        // The optional is dereferenced unchecked; every row here parses to an object.
        QCOMPARE(reader.parse(text)->value(QStringLiteral("state")).isOne(), one);
    }

    void escapes()
    {
        JsonReader reader;
        const auto reply = reader.parse(u"{\"reason\":\"\\u767B\\u5F55 \\\"\\\\\\/\\b\\f\\n\\r\\t\"}");
        QCOMPARE(reply->value(QStringLiteral("reason")).toText(), QStringLiteral("登录 \"\\/\b\f\n\r\t"));
    }

    void notJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("html") << "<html><body>502 Bad Gateway</body></html>";
        QTest::addRow("empty") << "";
        QTest::addRow("number") << "  1";
        QTest::addRow("text") << "\"state\"";
    }
    void notJson()
    {
        QFETCH(QString, text);
        JsonReader reader;
        // Nothing comes back here, unlike the partial results below, which still return an object
        // alongside their message.
        QVERIFY(!reader.parse(text));
        QCOMPARE(reader.errorString(), QStringLiteral("Invalid JSON"));
    }

    void lenient()
    {
        JsonReader reader;
        // Accepted beyond strict JSON: surrounding parentheses, single-quoted texts, unquoted
        // keys, and block and line comments. errorString stays empty, so none of these count as
        // faults.
        const auto reply =
            reader.parse(u" ( {'state':'1', reason : \"a\", /* note */ count: 2 // line\n , list:[1,'x'] } )");
        QVERIFY(reply);
        QVERIFY2(reader.errorString().isEmpty(), qPrintable(reader.errorString()));
        QVERIFY(reply->value(QStringLiteral("state")).isOne());
        QCOMPARE(reply->value(QStringLiteral("reason")).toText(), QStringLiteral("a"));
        QCOMPARE(reply->value(QStringLiteral("count")).toNumber(), 2.0);
        QCOMPARE(reply->value(QStringLiteral("list")).at(1).toText(), QStringLiteral("x"));
    }

    // A reply cut short or broken still gives the fields before the fault, and says where it stopped.
    void partialResults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("error");
        // Positions count from 1, and the message quotes the input from there: in "bad boolean"
        // the text "tru}" starts at index 11 and is reported as 12. A key with a broken text,
        // boolean or null value is dropped, but one whose object was cut short is kept. A
        // duplicate key stops the parse, so "b" is never read. In "nested cut", position 17 is one
        // past the 16-character input, so the quoted tail is empty.
        QTest::addRow("cut in a string") << "{\"state\":1,\"reason\":\"abc" << QStringList{"state"}
                                         << "Invalid Object at position 21 : \"abc";
        QTest::addRow("bad boolean") << "{\"a\":1,\"b\":tru}" << QStringList{"a"}
                                     << "Invalid Boolean at position 12 : tru}";
        QTest::addRow("bad null") << "{\"a\":nul,\"b\":2}" << QStringList{}
                                  << "Invalid null value at position 6 : nul,\"b\":2}";
        QTest::addRow("bad key") << "{\"a\":1,{" << QStringList{"a"} << "Invalid Key at position 8 : {";
        QTest::addRow("duplicate key") << "{\"a\":1,\"a\":2,\"b\":3}" << QStringList{"a"}
                                       << "Invalid Key at position 8 : \"a\":2,\"b\":3}";
        QTest::addRow("missing comma") << "{\"a\":1 \"b\":2}" << QStringList{"a"}
                                       << "Invalid Object at position 8 : \"b\":2}";
        QTest::addRow("nested cut") << "{\"a\":{\"b\":1,\"c\":" << QStringList{"a"}
                                    << "Invalid Object at position 17 : ";
    }
    void partialResults()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QString, error);
        JsonReader reader;
        const auto reply = reader.parse(text);
        QVERIFY(reply && reply->isObject());
        // keys() is copied into a list, so the order of the keys is compared too.
        QCOMPARE(QStringList(reply->keys().begin(), reply->keys().end()), keys);
        QCOMPARE(reader.errorString(), error);
    }

    void duplicateKeepsFirstValue()
    {
        JsonReader reader;
        // The second "a" is not taken, so toText gives the first value's number as "1".
        QCOMPARE(reader.parse(u"{\"a\":1,\"a\":2}")->value(QStringLiteral("a")).toText(), QStringLiteral("1"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asText");
        QTest::addColumn<double>("asNumber");
        // toText keeps the number's spelling from the input ("-2.5e1", not "-25"). toNumber reads
        // a leading number from a text: "7 times" gives 7, "03" gives 3 and "x" gives 0.
        QTest::addRow("integer") << "{\"n\":3}"
                                 << "3" << 3.0;
        QTest::addRow("leading zero text") << "{\"n\":\"03\"}"
                                           << "03" << 3.0;
        QTest::addRow("fraction") << "{\"n\":-2.5e1}"
                                  << "-2.5e1" << -25.0;
        QTest::addRow("text with tail") << "{\"n\":\"7 times\"}"
                                        << "7 times" << 7.0;
        QTest::addRow("not a number") << "{\"n\":\"x\"}"
                                      << "x" << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, asText);
        QFETCH(double, asNumber);
        JsonReader reader;
        const JsonValue n = reader.parse(text)->value(QStringLiteral("n"));
        QCOMPARE(n.toText(), asText);
        QCOMPARE(n.toNumber(), asNumber);
    }

    void deepNestingStops()
    {
        JsonReader reader;
        // For 100000 unclosed brackets, parse must still return a value and set an Invalid Array
        // message.
        const QString text = QString(100000, u'[');
        QVERIFY(reader.parse(text));
        QVERIFY(reader.errorString().startsWith(QStringLiteral("Invalid Array at position ")));
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
