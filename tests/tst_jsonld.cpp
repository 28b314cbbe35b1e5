// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "openinghours_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace Vantor;

namespace {

// Test JSON is written with single quotes, to stay readable inside C++ strings.
QJsonObject parseObject(QByteArray json)
{
    json.replace('\'', '"');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qFatal("bad test JSON: %s", json.constData());
    }
    return doc.object();
}

// One opening-hours entry with the given extra members, as JSON text.
QByteArray entry(const QByteArray &members)
{
    return "{'@type': 'OpeningHoursSpecification', 'opens': '09:00', 'closes': '17:00'" + (members.isEmpty() ? "" : ", " + members) + "}";
}

QByteArray specs(const QByteArray &list)
{
    return "{'openingHoursSpecification': [" + list + "]}";
}

OpeningHoursPrivate &privateOf(OpeningHours &oh)
{
    // The record is the one member of the value.
    return **reinterpret_cast<QExplicitlySharedDataPointer<OpeningHoursPrivate> *>(&oh);
}

QJsonValue randomValue(QRandomGenerator &random, int depth)
{
    static const char *const strings[] = {"", "09:00", "25:99", "2024-02-30", "2024-12-24", "Monday", "https://schema.org/Friday",
                                          "PublicHolidays", "OpeningHoursSpecification", "Mo-Fr 08:00-18:00", "Mo 10:00-", "\xe2\x80\x93"};
    const int kind = random.bounded(depth > 4 ? 5 : 7);
    switch (kind) {
    case 0:
        return QJsonValue();
    case 1:
        return random.bounded(2) == 1;
    case 2:
        return random.bounded(200000.0) - 100000.0;
    case 3:
    case 4:
        return QString::fromUtf8(strings[random.bounded(static_cast<int>(std::size(strings)))]);
    case 5: {
        QJsonArray array;
        for (int i = random.bounded(5); i > 0; --i) {
            array.append(randomValue(random, depth + 1));
        }
        return array;
    }
    default: {
        static const char *const keys[] = {"@type", "opens", "closes", "validFrom", "validThrough", "dayOfWeek", "openingHours",
                                           "openingHoursSpecification", "specialOpeningHoursSpecification"};
        QJsonObject object;
        for (int i = random.bounded(6); i > 0; --i) {
            object.insert(QLatin1String(keys[random.bounded(static_cast<int>(std::size(keys)))]), randomValue(random, depth + 1));
        }
        return object;
    }
    }
}

}

class JsonLdTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void import_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("normalized");
        QTest::addColumn<OpeningHours::Error>("error");

        QTest::newRow("keys: none") << QByteArray("{}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("keys: others only") << QByteArray("{'@type': 'Place', 'name': 'Bakery'}") << QByteArray() << OpeningHours::Null;

        QTest::newRow("text: string") << QByteArray("{'openingHours': 'Mo-Fr 08:00-18:00'}") << QByteArray("Mo-Fr 08:00-18:00")
                                      << OpeningHours::NoError;
        QTest::newRow("text: array") << QByteArray("{'openingHours': ['Mo 10:00-12:00', 'Tu 12:00-14:00']}")
                                     << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00") << OpeningHours::NoError;
        QTest::newRow("text: array with gaps") << QByteArray("{'openingHours': ['', 'Mo 10:00-12:00', '', 5, null, 'Tu 12:00-14:00', '']}")
                                               << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00") << OpeningHours::NoError;
        QTest::newRow("text: empty array") << QByteArray("{'openingHours': []}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("text: number") << QByteArray("{'openingHours': 8}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("text: syntax error") << QByteArray("{'openingHours': 'Mo 10:00-12:00 ]]'}") << QByteArray()
                                            << OpeningHours::SyntaxError;
        QTest::newRow("text: syntax error kept with rules") << QByteArray("{'openingHours': 'Mo 10:00-12:00 ]]', 'openingHoursSpecification': [") + entry("") + "]}"
                                                            << QByteArray() << OpeningHours::SyntaxError;
        QTest::newRow("text: holiday needs region") << QByteArray("{'openingHours': 'PH off'}") << QByteArray("PH off")
                                                    << OpeningHours::MissingRegion;

        QTest::newRow("entry: day address") << specs(entry("'dayOfWeek': 'https://schema.org/Monday'")) << QByteArray("Mo 09:00-17:00 open")
                                           << OpeningHours::NoError;
        QTest::newRow("entry: bare day") << specs(entry("'dayOfWeek': 'Sunday'")) << QByteArray("Su 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: after the text") << QByteArray("{'openingHours': 'Sa 10:00-14:00', 'openingHoursSpecification': [")
                                                     + entry("'dayOfWeek': 'http://schema.org/Monday'") + "]}"
                                              << QByteArray("Sa 10:00-14:00; Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: every day") << specs(entry("")) << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: seconds dropped") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '09:15:59', 'closes': '17:45:01'}")
                                               << QByteArray("09:15-17:45 open") << OpeningHours::NoError;
        QTest::newRow("entry: closes at midnight") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '18:00', 'closes': '00:00'}")
                                                  << QByteArray("18:00-24:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: validity") << specs(entry("'validFrom': '2024-12-24', 'validThrough': '2024-12-26'"))
                                        << QByteArray("2024 Dec 24-26 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: validity over the year") << specs(entry("'validFrom': '2024-12-24', 'validThrough': '2025-01-02', 'dayOfWeek': 'Friday'"))
                                                      << QByteArray("2024 Dec 24-2025 Jan 02 Fr 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: impossible dates") << specs(entry("'validFrom': '2024-02-30', 'validThrough': '2024-13-01'"))
                                                << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: special ones last") << QByteArray("{'specialOpeningHoursSpecification': [") + entry("'dayOfWeek': 'Tuesday'")
                                                        + "], 'openingHoursSpecification': [" + entry("'dayOfWeek': 'Monday'") + "]}"
                                                 << QByteArray("Mo 09:00-17:00 open; Tu 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("entry: two in order") << specs(entry("'dayOfWeek': 'Friday'") + "," + entry("'dayOfWeek': 'Monday'"))
                                            << QByteArray("Fr 09:00-17:00 open; Mo 09:00-17:00 open") << OpeningHours::NoError;

        QTest::newRow("skip: opens not a time") << specs("{'@type': 'OpeningHoursSpecification', 'opens': 'nine', 'closes': '17:00'},"
                                                         + entry("'dayOfWeek': 'Monday'"))
                                                << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("skip: time out of range") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '25:99', 'closes': '17:00'}")
                                                 << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: closes missing") << specs("{'@type': 'OpeningHoursSpecification', 'opens': '09:00'}") << QByteArray()
                                              << OpeningHours::Null;
        QTest::newRow("skip: time as number") << specs("{'@type': 'OpeningHoursSpecification', 'opens': 9, 'closes': 17}") << QByteArray()
                                              << OpeningHours::Null;
        QTest::newRow("skip: type in lower case") << specs("{'@type': 'openingHoursSpecification', 'opens': '09:00', 'closes': '17:00'}")
                                                  << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: type as address") << specs("{'@type': 'https://schema.org/OpeningHoursSpecification', 'opens': '09:00', 'closes': '17:00'}")
                                               << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: type missing") << specs("{'opens': '09:00', 'closes': '17:00'}") << QByteArray() << OpeningHours::Null;
        QTest::newRow("skip: elements not objects") << specs("5, 'x', null, [], " + entry("'dayOfWeek': 'Monday'"))
                                                    << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("skip: specifications not an array") << QByteArray("{'openingHoursSpecification': ") + entry("") + "}" << QByteArray()
                                                           << OpeningHours::Null;

        QTest::newRow("days: array") << specs(entry("'dayOfWeek': ['Monday', 'https://schema.org/Wednesday', 'http://schema.org/Friday']"))
                                     << QByteArray("Mo,We,Fr 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: array in its order") << specs(entry("'dayOfWeek': ['Sunday', 'Saturday']"))
                                                  << QByteArray("Su,Sa 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: array with unknown entries") << specs(entry("'dayOfWeek': ['Funday', 'Tuesday', 3, '']"))
                                                          << QByteArray("Tu 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: array of unknown entries") << specs(entry("'dayOfWeek': ['Funday', 3]")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: empty array") << specs(entry("'dayOfWeek': []")) << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: unknown name") << specs(entry("'dayOfWeek': 'Funday'")) << QByteArray() << OpeningHours::Null;
        QTest::newRow("days: lower case") << specs(entry("'dayOfWeek': 'monday'") + "," + entry("'dayOfWeek': 'Monday'"))
                                          << QByteArray("Mo 09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: empty string") << specs(entry("'dayOfWeek': ''")) << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: number") << specs(entry("'dayOfWeek': 1")) << QByteArray("09:00-17:00 open") << OpeningHours::NoError;
        QTest::newRow("days: public holidays") << specs(entry("'dayOfWeek': 'https://schema.org/PublicHolidays'"))
                                               << QByteArray("PH 09:00-17:00 open") << OpeningHours::MissingRegion;
        QTest::newRow("days: public holidays bare") << specs(entry("'dayOfWeek': ['Saturday', 'PublicHolidays']"))
                                                    << QByteArray("Sa,PH 09:00-17:00 open") << OpeningHours::MissingRegion;
    }
    void import()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, normalized);
        QFETCH(OpeningHours::Error, error);
        const OpeningHours oh = OpeningHours::fromJsonLd(parseObject(json));
        QCOMPARE(oh.normalizedExpression(), normalized);
        QCOMPARE(oh.error(), error);
    }

    void textArrayJoins()
    {
        const OpeningHours joined = OpeningHours::fromJsonLd(parseObject("{'openingHours': ['Mo 10:00-12:00', '', 'Mo 14:00-16:00']}"));
        const OpeningHours expected(QByteArray("Mo 10:00-12:00; Mo 14:00-16:00"));
        // Joining happens before parsing, so the two parts merge as one text would.
        QCOMPARE(joined.normalizedExpression(), expected.normalizedExpression());
        QCOMPARE(joined.error(), expected.error());
    }

    void specificationRule()
    {
        OpeningHours oh = OpeningHours::fromJsonLd(
            parseObject(specs(entry("'validFrom': '2024-03-01', 'validThrough': 'nope', 'dayOfWeek': 'Thursday'"))));
        const auto &rules = privateOf(oh).rules;
        QCOMPARE(rules.size(), std::size_t(1));
        const Rule &rule = *rules.front();
        QCOMPARE(rule.state, Interval::Open);
        QVERIFY(!rule.writtenAsOff);
        QCOMPARE(rule.ruleType, Rule::NormalRule);
        QVERIFY(rule.comment.isEmpty());
        QVERIFY(rule.timeSelector && !rule.timeSelector->next);
        QCOMPARE(rule.timeSelector->begin, (Time{Time::NoEvent, 9, 0}));
        QCOMPARE(rule.timeSelector->end, (Time{Time::NoEvent, 17, 0}));
        QVERIFY(!rule.timeSelector->pointInTime && !rule.timeSelector->openEnd);
        QCOMPARE(rule.timeSelector->interval, 0);
        QVERIFY(rule.monthdaySelector && !rule.monthdaySelector->next);
        const Date &begin = rule.monthdaySelector->begin;
        const Date &end = rule.monthdaySelector->end;
        QCOMPARE(begin.year, 2024);
        QCOMPARE(begin.month, 3);
        QCOMPARE(begin.day, 1);
        // Only the valid side is known; the other stays all zero.
        QCOMPARE(end.year, 0);
        QCOMPARE(end.month, 0);
        QCOMPARE(end.day, 0);
        QVERIFY(rule.weekdaySelector && !rule.weekdaySelector->next);
        QCOMPARE(int(rule.weekdaySelector->beginDay), 4);
        QCOMPARE(int(rule.weekdaySelector->endDay), 4);
        QVERIFY(!rule.yearSelector && !rule.weekSelector);
    }

    void syntaxErrorKeepsRules()
    {
        OpeningHours oh = OpeningHours::fromJsonLd(
            parseObject("{'openingHours': 'Mo 10:00-12:00 ]]', 'openingHoursSpecification': [" + entry("") + "," + entry("") + "]}"));
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        QVERIFY(privateOf(oh).rules.size() >= 2);
        // Setting context later does not turn the syntax error into something else.
        oh.setLocation(52.5f, 13.4f);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
    }

    void manySpecifications()
    {
        QJsonArray list;
        static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int i = 0; i < 10000; ++i) {
            list.append(QJsonObject{{QStringLiteral("@type"), QStringLiteral("OpeningHoursSpecification")},
                                    {QStringLiteral("opens"), QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0'))},
                                    {QStringLiteral("closes"), QStringLiteral("23:59")},
                                    {QStringLiteral("dayOfWeek"), QString::fromLatin1(days[i % 7])}});
        }
        OpeningHours oh = OpeningHours::fromJsonLd(QJsonObject{{QStringLiteral("openingHoursSpecification"), list}});
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(privateOf(oh).rules.size(), std::size_t(10000));
        QCOMPARE(oh.normalizedExpression().count("; "), 9999);
        QVERIFY(oh.normalizedExpression().endsWith("Th 15:00-23:59 open"));
    }

    // Arbitrary objects of the right keys and the wrong shapes give a value, never a crash; what
    // comes out is always as consistent as a parsed value.
    void oddObjects()
    {
        QRandomGenerator random(20240601);
        for (int round = 0; round < 2000; ++round) {
            const QJsonValue value = randomValue(random, 0);
            QJsonObject obj = value.toObject();
            if (round % 3 == 0) {
                QJsonArray list;
                for (int i = 0; i < 4; ++i) {
                    list.append(randomValue(random, 1));
                }
                obj.insert(QStringLiteral("openingHoursSpecification"), list);
            }
            OpeningHours oh = OpeningHours::fromJsonLd(obj);
            const QByteArray text = oh.normalizedExpression();
            QVERIFY(!text.contains("ERROR"));
            if (oh.error() == OpeningHours::SyntaxError) {
                QVERIFY(text.isEmpty());
            } else {
                QCOMPARE(oh.error() == OpeningHours::Null, privateOf(oh).rules.empty());
            }
        }
    }

    void deepObject()
    {
        QJsonObject inner{{QStringLiteral("openingHours"), QStringLiteral("Mo 10:00-12:00")}};
        for (int i = 0; i < 500; ++i) {
            inner = QJsonObject{{QStringLiteral("openingHoursSpecification"), QJsonArray{inner, QJsonArray{inner}}},
                                {QStringLiteral("dayOfWeek"), QJsonArray{inner}}};
        }
        const OpeningHours oh = OpeningHours::fromJsonLd(inner);
        QCOMPARE(oh.error(), OpeningHours::Null);
        QVERIFY(oh.normalizedExpression().isEmpty());
    }
};

QTEST_GUILESS_MAIN(JsonLdTest)
#include "tst_jsonld.moc"
