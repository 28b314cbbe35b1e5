// SPDX-License-Identifier: LGPL-2.1-or-later
// Inputs that have broken parsers of this kind: each must finish with an error code or a result.
#include "corpus.h"

#include <Vantor/openinghours.h>

#include <QTest>

#include <algorithm>

using namespace Vantor;

namespace {

QByteArray repeated(const QByteArray &unit, qsizetype totalBytes)
{
    QByteArray out;
    out.reserve(totalBytes + unit.size());
    while (out.size() < totalBytes) {
        out += unit;
    }
    return out;
}

// Multi-byte spellings the lexer knows; truncating them leaves invalid UTF-8 behind.
const char *const multiByteSpellings[] = {
    "‑", "‒", "–", "—", "―", "−", "ー", "－", "ː", "︓", "：", "時", "→", "〜", "～", "、", "à", "às", "ás",
    "до", "дo", "пo", "от", "с", "分", "\u00a0", "\u202f", "\u3000", "“", "”", "„", "откры", "Вых", "закрыто",
    "неизв", "рассвет", "восход", "закат", "сумерки", "jours fériés", "祝日", "月曜日", "火曜", "水", "木曜日",
    "金", "土曜日", "日曜", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье",
    "Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь",
    "Декабрь", "février", "août", "décembre", "fermé", "lunedì", "miércoles", "sábado", "terça",
};

void exercise(const QByteArray &expression)
{
    const OpeningHours::Modes modeSets[] = {OpeningHours::IntervalMode, OpeningHours::PointInTimeMode,
                                            OpeningHours::IntervalMode | OpeningHours::PointInTimeMode};
    for (const auto modes : modeSets) {
        OpeningHours oh(expression, modes);
        QVERIFY(oh.error() >= OpeningHours::Null && oh.error() <= OpeningHours::UnsupportedFeature);
        const auto normalized = oh.normalizedExpression();
        const auto simplified = oh.simplifiedExpression();
        if (oh.error() == OpeningHours::SyntaxError) {
            QVERIFY(normalized.isEmpty());
            QVERIFY(simplified.isEmpty());
            continue;
        }
        if (modes != OpeningHours::IntervalMode) {
            continue;
        }
        oh.setLocation(60.17f, 24.94f);
        oh.setRegion(u"FI");
        if (oh.error() != OpeningHours::NoError) {
            continue;
        }
        const QDateTime points[] = {
            QDateTime(QDate(1, 1, 1), QTime(0, 0)),
            QDateTime(QDate(2024, 2, 29), QTime(23, 59)),
            QDateTime(QDate(2026, 12, 31), QTime(12, 0)),
            QDateTime(QDate(9999, 12, 31), QTime(23, 0)),
        };
        // Evaluation is linear in the rule list; huge lists get a short walk so the suite stays quick.
        const bool huge = expression.size() > 64 * 1024;
        for (const auto &dt : points) {
            if (huge && dt != points[1]) {
                continue;
            }
            auto iv = oh.interval(dt);
            for (int i = 0; i < (huge ? 2 : 30) && iv.isValid() && !iv.hasOpenEnd(); ++i) {
                const auto next = oh.nextInterval(iv);
                if (next.isValid() && !next.hasOpenBegin()) {
                    QVERIFY(next.begin() >= iv.end());
                }
                iv = next;
            }
        }
    }
}

/// Ten thousand distinct spans on every day, of lengths 1 to 50 minutes, overlapping.
QByteArray distinctTimes(const char *before, const char *between)
{
    QByteArray text;
    for (int k = 0; k < 10000; ++k) {
        const int begin = k % 1380;
        const int end = begin + 1 + k / 1380 * 7;
        text += (k ? between : before) + QString::asprintf("%02d:%02d-%02d:%02d", begin / 60, begin % 60, end / 60, end % 60).toLatin1();
    }
    return text;
}

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute));
}

/// The 1,439 minutes of a day but its last, each a span, joined by @p between.
QByteArray minuteSpans(const char *between)
{
    // Under AddressSanitizer spans of five minutes, still enough for the index of many closed pieces:
    // a value closed for good walks its horizon, which there takes minutes at one-minute spans.
#ifdef VANTOR_UNDER_ASAN
    constexpr int step = 5;
#else
    constexpr int step = 1;
#endif
    QByteArray text;
    for (int m = 0; m < 1439; m += step) {
        const int end = std::min(m + step, 1439);
        text += (m ? between : "") + QString::asprintf("%02d:%02d-%02d:%02d", m / 60, m % 60, end / 60, end % 60).toLatin1();
    }
    return text;
}

}

class HostileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inputs_data()
    {
        QTest::addColumn<QByteArray>("expression");

        QTest::newRow("size: 1 MB of Mo,") << repeated("Mo,", 1 << 20);
        QTest::newRow("size: 1 MB of Mo, with a time") << repeated("Mo,", 1 << 20) + "Tu 10:00-12:00";
        QTest::newRow("size: 100000 rules") << repeated("Mo 10:00-12:00; ", 100000 * 16);
        QTest::newRow("size: 100000 additional rules") << repeated("Mo 10:00-12:00, ", 100000 * 16);
        QTest::newRow("size: 100000 times") << "Mo " + repeated("10:00-12:00,", 100000 * 12) + "13:00-14:00";
        QTest::newRow("size: 100000 dates") << repeated("Jan 01,", 100000 * 7) + "Feb 02 off";
        QTest::newRow("size: 1 MB of spaces before an error") << QByteArray(1 << 20, ' ') + "Mo 10:00-";
        QTest::newRow("size: 1 MB comment") << "\"" + QByteArray(1 << 20, 'x') + "\"";
        QTest::newRow("size: 1 MB typographic comment") << "“" + QByteArray(1 << 20, 'y') + "”";
        QTest::newRow("size: 1 MB unclosed quote") << "Mo \"" + QByteArray(1 << 20, 'z');
        // The scanner ran its automaton again from a comment's start at every NUL inside it: hours for these.
        QTest::newRow("size: 1 MB unclosed quote of NUL bytes") << "Mo \"" + repeated(QByteArray("a\0", 2), 1 << 20);
        QTest::newRow("size: 1 MB comment of NUL bytes") << "Mo \"" + repeated(QByteArray("a\0", 2), 1 << 20) + "\"";
        QTest::newRow("size: 1 MB typographic comment of NUL bytes") << "“" + repeated(QByteArray("a\0", 2), 1 << 20) + "”";
        QTest::newRow("nesting: 10000 parentheses") << QByteArray(10000, '(') + "sunrise" + QByteArray(10000, ')');
        QTest::newRow("nesting: 10000 open parentheses") << QByteArray(10000, '(');
        QTest::newRow("nesting: 10000 brackets") << "Mo" + QByteArray(10000, '[') + "1" + QByteArray(10000, ']');
        QTest::newRow("nesting: unbalanced brackets") << repeated("Su[1]]", 60000);
        QTest::newRow("numbers: 100 digits") << "Mo " + QByteArray(100, '9') + ":00-12:00";
        QTest::newRow("numbers: 100-digit week") << "week " + QByteArray(100, '7');
        QTest::newRow("numbers: 100-digit nth") << "Su[" + QByteArray(100, '1') + "]";
        QTest::newRow("numbers: 100-digit interval") << "10:00-16:00/" + QByteArray(100, '5');
        QTest::newRow("values: week 0-255/0") << QByteArray("week 0-255/0");
        QTest::newRow("values: week 255-0") << QByteArray("week 255-0 Mo 10:00-12:00");
        QTest::newRow("values: week 53") << QByteArray("week 53 Mo-Su 10:00-12:00");
        QTest::newRow("values: Su[-5]-Su[5]") << QByteArray("Su[-5]-Su[5]");
        QTest::newRow("values: Mar Su[-5]-Oct Su[5]") << QByteArray("Mar Su[-5]-Oct Su[5] 10:00-12:00");
        QTest::newRow("values: PH +32768 days") << QByteArray("PH +32768 days");
        QTest::newRow("values: PH -32768 days") << QByteArray("PH -32768 days off; Mo-Su 09:00-10:00");
        QTest::newRow("values: Su[1] +32767 days") << QByteArray("Su[1] +32767 days 10:00-11:00");
        QTest::newRow("values: easter -32768 days") << QByteArray("easter -32768 days 10:00-11:00");
        QTest::newRow("values: Dec 25 +32767 days") << QByteArray("Dec 25 +32767 days");
        QTest::newRow("values: Feb 30") << QByteArray("Feb 30 10:00-12:00");
        QTest::newRow("values: Feb 29-Feb 31") << QByteArray("Feb 29-31 off; 24/7");
        QTest::newRow("values: year 0000") << QByteArray("0000 Jan 01");
        QTest::newRow("values: year 99999") << QByteArray("99999");
        QTest::newRow("values: years 2020-2099/1000") << QByteArray("2020-2099/1000 Mo 10:00-12:00");
        QTest::newRow("values: year 1900") << QByteArray("1900 Mo 10:00-12:00");
        QTest::newRow("values: 48:00") << QByteArray("Mo 47:59-48:00");
        QTest::newRow("values: sun offsets") << QByteArray("(sunrise-48:00)-(sunset+48:00)");
        QTest::newRow("values: polar sun") << QByteArray("Jun dusk-dawn");
        QTest::newRow("values: fallback chain") << repeated("Mo 10:00-12:00 || ", 5000) + "off";
        QByteArray fallbacks = "Mo-Su 08:00-09:00";
        QByteArray adjacent;
        for (int i = 0; i < 5000; ++i) {
            fallbacks += QString::asprintf(" || %02d:%02d-02:00", 12 + i / 60 % 12, i % 60).toLatin1();
        }
        for (int i = 0; i < 100; ++i) {
            adjacent += QString::asprintf("%s%02d:%02d-%02d:%02d", i ? "," : "", i / 60, i % 60, (i + 1) / 60, (i + 1) % 60).toLatin1();
        }
        QByteArray overlapping;
        for (int i = 0; i < 1000; ++i) {
            overlapping += (i ? ", Mo-Su " : "Mo-Su ") + adjacent + (i % 2 ? " \"b\"" : " \"a\"");
        }
        // Each fallback's span past midnight asks for a look back; many rules overlap with different comments.
        QTest::newRow("values: fallback chain past midnight") << fallbacks;
        QTest::newRow("size: 1000 overlapping rules of adjacent spans") << overlapping;

        for (int b = 0; b < 256; ++b) {
            QTest::addRow("byte: %02x", b) << QByteArray(1, char(b));
        }
        int n = 0;
        for (const char *spelling : multiByteSpellings) {
            const QByteArray s(spelling);
            for (int cut = 1; cut < s.size(); ++cut) {
                QTest::addRow("truncated: %d/%d", n, cut) << "Mo " + s.left(cut) + " 10:00-12:00";
                QTest::addRow("truncated at end: %d/%d", n, cut) << "Mo 10:00-12:00 " + s.left(cut);
            }
            ++n;
        }
    }
    void inputs()
    {
        QFETCH(QByteArray, expression);
        exercise(expression);
    }

    // Lists the parser joins one item at a time; each used to walk the whole joined chain at every item.
    void longLists_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("next");

        const int items = 200000;
        QTest::newRow("weekdays after \", \"") << QByteArray("Mo, ") << items << int(OpeningHours::NoError) << QByteArray("Mo") << QByteArray(",Mo");
        QTest::newRow("dates after \", \"") << QByteArray("Jan 01, ") << items << int(OpeningHours::NoError) << QByteArray("Jan 01") << QByteArray(",01");
        QTest::newRow("holidays after \", \"") << QByteArray("PH, ") << items << int(OpeningHours::MissingRegion) << QByteArray("PH") << QByteArray(",PH");
        QTest::newRow("times after \", \"") << QByteArray("10:00-11:00, ") << items << int(OpeningHours::NoError) << QByteArray("10:00-11:00") << QByteArray(",10:00-11:00");
        QTest::newRow("weekdays after a space") << QByteArray("Tu ") << items << int(OpeningHours::SyntaxError) << QByteArray() << QByteArray();
        QTest::newRow("holidays after a space") << QByteArray("PH ") << items << int(OpeningHours::SyntaxError) << QByteArray() << QByteArray();
        QTest::newRow("Cyrillic weekdays after a space") << QByteArray("Вт ") << items << int(OpeningHours::SyntaxError) << QByteArray() << QByteArray();
        QTest::newRow("rules after a space") << QByteArray("Mo 10:00-11:00 ") << items / 4 << int(OpeningHours::NoError) << QByteArray("Mo 10:00-11:00")
                                             << QByteArray(",10:00-11:00");
    }
    void longLists()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, count);
        QFETCH(int, error);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, next);

        const OpeningHours oh(repeated(unit, unit.size() * qsizetype(count)), OpeningHours::IntervalMode);
        QCOMPARE(int(oh.error()), error);
        const QByteArray normalized = oh.normalizedExpression();
        if (first.isEmpty()) {
            QVERIFY(normalized.isEmpty());
            return;
        }
        QCOMPARE(normalized.size(), first.size() + next.size() * (count - 1));
        QVERIFY(normalized.startsWith(first + next));
        QVERIFY(normalized.endsWith(next + next));
        QCOMPARE(normalized.count(next), qsizetype(count - 1));
    }

    // Lists whose items each start a run of their own, with a NUL byte at the end: every run
    // masked and copied all the rest of the text for the scanner again.
    void restartsBeforeNul_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<QByteArray>("last");

        const int items = 200000;
        const QByteArray nulComment("\"\0\"", 3);
        QTest::newRow("rules after a space, then a comment") << QByteArray("Mo 10:00-11:00 ") << items / 4 << "Su 12:00-13:00 " + nulComment
                                                             << int(OpeningHours::NoError) << QByteArray("Mo 10:00-11:00") << QByteArray(",10:00-11:00")
                                                             << "; Su 12:00-13:00 " + nulComment;
        QTest::newRow("weekdays after a space") << QByteArray("Tu ") << items << nulComment << int(OpeningHours::SyntaxError) << QByteArray() << QByteArray()
                                                << QByteArray();
        QTest::newRow("holidays after a space") << QByteArray("PH ") << items << QByteArray(1, '\0') << int(OpeningHours::SyntaxError) << QByteArray()
                                                << QByteArray() << QByteArray();
    }
    void restartsBeforeNul()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, count);
        QFETCH(QByteArray, tail);
        QFETCH(int, error);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, next);
        QFETCH(QByteArray, last);

        const OpeningHours oh(repeated(unit, unit.size() * qsizetype(count)) + tail, OpeningHours::IntervalMode);
        QCOMPARE(int(oh.error()), error);
        const QByteArray normalized = oh.normalizedExpression();
        if (first.isEmpty()) {
            QVERIFY(normalized.isEmpty());
            return;
        }
        QCOMPARE(normalized.size(), first.size() + next.size() * (count - 1) + last.size());
        QVERIFY(normalized.startsWith(first + next));
        QVERIFY(normalized.endsWith(next + next + last));
        QCOMPARE(normalized.count(next), qsizetype(count - 1));
    }

    // A walk through a week of a value with thousands of spans or rules asks for each day many times.
    void largeValues_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDateTime>("point");
        QTest::addColumn<int>("state");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("nextEnd");

        const QByteArray spans = distinctTimes("Mo-Su ", ",");
        const QByteArray rules = "Mo-Fr 08:00-18:00" + distinctTimes(", Mo-Su ", ", Mo-Su ");
        const int open = int(Interval::Open);
        const int closed = int(Interval::Closed);
        QTest::newRow("spans: the earliest span that holds") << spans << at(12, 12, 0) << open << at(12, 11, 18) << at(12, 12, 1) << at(12, 12, 2);
        QTest::newRow("spans: after the last end") << spans << at(12, 23, 55) << closed << at(12, 23, 55) << at(13, 0, 0) << at(13, 0, 1);
        QTest::newRow("spans: at the last end") << spans << at(16, 23, 49) << closed << at(16, 23, 49) << at(17, 0, 0) << at(17, 0, 1);
        QTest::newRow("spans: at midnight") << spans << at(15, 0, 0) << open << at(15, 0, 0) << at(15, 0, 1) << at(15, 0, 8);
        QTest::newRow("rules: a weekday rule") << rules << at(12, 12, 0) << open << at(12, 8, 0) << at(12, 18, 0) << at(12, 18, 1);
        QTest::newRow("rules: after the last end") << rules << at(12, 23, 55) << closed << at(12, 23, 55) << at(13, 0, 0) << at(13, 0, 1);
        QTest::newRow("rules: at midnight") << rules << at(15, 0, 0) << open << at(15, 0, 0) << at(15, 0, 1) << at(15, 0, 8);
        // Whole days that began before the week looked back on, on a day of many pieces: the day taken
        // over on Jun 02 cuts both rules alike, so the one that ends first wins, not the comment's.
        QByteArray traced = "Jun, \"c\", Jun 12 ";
        for (int k = 0; k < 70; ++k) {
            traced += QString::asprintf("%s%02d:%02d-%02d:%02d", k ? "," : "", (60 + 2 * k) / 60, (60 + 2 * k) % 60, (61 + 2 * k) / 60,
                                        (61 + 2 * k) % 60)
                          .toLatin1();
        }
        traced += "; Jun 02";
        const QDateTime july(QDate(2024, 7, 1), QTime(0, 0));
        const QDateTime nextJune(QDate(2025, 6, 2), QTime(0, 0));
        QTest::newRow("traced days: beside the many spans") << traced << at(12, 12, 0) << open << at(12, 0, 0) << july << nextJune;
        QTest::newRow("traced days: within a span") << traced << at(12, 1, 30) << open << at(12, 0, 0) << july << nextJune;
    }
    void largeValues()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDateTime, point);
        QFETCH(int, state);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, nextEnd);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime monday = at(10, 0, 0);
        Interval walked = oh.interval(monday);
        for (int i = 0; i < 100000 && walked.end() < monday.addDays(7); ++i) {
            const Interval next = oh.nextInterval(walked);
            QVERIFY(next.isValid());
            QCOMPARE(next.begin(), walked.end());
            walked = next;
        }
        QVERIFY(walked.end() >= monday.addDays(7));

        const Interval found = oh.interval(point);
        QCOMPARE(int(found.state()), state);
        QCOMPARE(found.begin(), begin);
        QCOMPARE(found.end(), end);
        QCOMPARE(oh.nextInterval(found).end(), nextEnd);

        // Changed in place, the value is evaluated afresh rather than from what the walk kept.
        const QByteArray changed = expression + "; We off";
        oh.setExpression(changed, OpeningHours::IntervalMode);
        const OpeningHours fresh(changed, OpeningHours::IntervalMode);
        const Interval after = oh.interval(point);
        const Interval expected = fresh.interval(point);
        QCOMPARE(after.state(), expected.state());
        QCOMPARE(after.begin(), expected.begin());
        QCOMPARE(after.end(), expected.end());
    }

    // A value closed for good is followed to the horizon a day at a time, and each day of many closed
    // spans under a whole day asks which of them leads at every boundary.
    void closedSpans_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QString>("comment");

        const QByteArray spaced = minuteSpans(", ");
        const QByteArray listed = minuteSpans(",");
        QByteArray rules;
        for (const QByteArray &span : listed.split(',')) {
            rules += "Mo-Su " + span + " off \"x\", ";
        }
        QTest::newRow("no comment") << "Mo-Su 00:00-24:00; Mo-Su " + spaced + " off" << at(12, 0, 0) << QString();
        QTest::newRow("a comment") << "Mo-Su 00:00-24:00 off \"x\"; Mo-Su " + listed + " off \"x\"" << at(12, 0, 0) << QStringLiteral("x");
        QTest::newRow("a rule per span") << rules + "Mo-Su 00:00-24:00 off \"x\"" << at(12, 0, 0) << QStringLiteral("x");
        QTest::newRow("a holiday on top") << "PH off \"x\"; Mo-Su 00:00-24:00 off \"x\"; Mo-Su " + listed + " off \"x\"" << at(12, 0, 0)
                                          << QStringLiteral("x");
        // The last minute of each day is closed too, as no rule covers it.
        QTest::newRow("no whole day") << "Mo-Su " + listed + " off" << at(12, 12, 0) << QString();
    }
    void closedSpans()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDateTime, begin);
        QFETCH(QString, comment);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        oh.setRegion(u"DE-BE");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval found = oh.interval(at(12, 12, 0));
        QCOMPARE(found.state(), Interval::Closed);
        QCOMPARE(found.begin(), begin);
        QVERIFY(found.hasOpenEnd());
        QCOMPARE(found.comment(), comment);

        // Asked again later and on an earlier holiday, the value answers as a fresh copy does.
        const QDateTime points[] = {at(15, 0, 0), QDateTime(QDate(2022, 10, 3), QTime(9, 30))};
        for (const QDateTime &point : points) {
            OpeningHours fresh(expression, OpeningHours::IntervalMode);
            fresh.setRegion(u"DE-BE");
            const Interval again = oh.interval(point);
            const Interval expected = fresh.interval(point);
            QCOMPARE(again.state(), expected.state());
            QCOMPARE(again.begin(), expected.begin());
            QCOMPARE(again.hasOpenEnd(), expected.hasOpenEnd());
            QCOMPARE(again.end(), expected.end());
            QCOMPARE(again.comment(), expected.comment());
        }
    }

    // A later rule that names a far year cuts what holds before it there; what might close earlier is
    // looked for up to that year, through days whose open end times close nothing.
    void farYears_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDateTime>("end");

        const QDateTime y3998(QDate(3998, 1, 1), QTime(0, 0));
        const QDateTime y9999(QDate(9999, 1, 1), QTime(0, 0));
        QTest::newRow("every day: 3998") << QByteArray("Mo-Su 00:01+ off, open; 3998") << y3998;
        QTest::newRow("every day: 9999") << QByteArray("Mo-Su 00:01+ off, open; 9999") << y9999;
        QTest::newRow("a weekday: 3998") << QByteArray("Mo 00:01+ off, open; 3998") << y3998;
        QTest::newRow("a comment: 9999") << QByteArray("Mo-Su 00:01+ off \"x\", open; 9999") << y9999;
        QTest::newRow("sunrise: 9999") << QByteArray("Mo-Su sunrise+ off, open; 9999") << y9999;
        QTest::newRow("a closed rule before: 9999") << QByteArray("Mo-Su 00:01+ off; open; 9999") << y9999;
        // A closed span past the horizon still ends the stretch.
        QTest::newRow("closed in 2035: 3998") << QByteArray("Mo-Su 00:01+ off, open; 2035 Jan 05 10:00-12:00 off; 3998")
                                              << QDateTime(QDate(2035, 1, 5), QTime(10, 0));
        // So does a first layer's span far past the horizon and the reach of a date search.
        QTest::newRow("a first layer in 2060: 3998") << QByteArray("2060 Jan 05 10:00-12:00 || Mo-Su 00:01+ off, open; 3998")
                                                     << QDateTime(QDate(2060, 1, 5), QTime(10, 0));
    }
    void farYears()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDateTime, end);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        oh.setLocation(52.52f, 13.40f);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        // As a week view asks: the interval at every hour of a week, each the same open stretch.
        const QDateTime monday(QDate(2026, 12, 21), QTime(0, 0));
        for (int hour = 0; hour < 7 * 24; ++hour) {
            const QDateTime point = monday.addSecs(hour * 3600);
            const Interval found = oh.interval(point);
            QCOMPARE(found.state(), Interval::Open);
            QVERIFY(found.contains(point));
            QCOMPARE(found.end(), end);
        }
        QCOMPARE(oh.nextInterval(oh.interval(monday)).begin(), end);
    }

    // The fuzzed JSON-LD value, reduced: fallback rules whose spans never apply, before a rule of a far
    // year. Each next interval followed each of them year by year up to 3998, and the impossible
    // dates of the last rule searched 40 years ahead at every step.
    void fallbacksBeforeAFarYear()
    {
        const QByteArray rules = "week 42-53/2 || week 01-53/2 Tu; week 01-53; sunrise-sunset off, open Mo-Fr sunrise-sunset closed; "
                                 "3998, We, 3662,101-10111,2147483647,111,Dec 02,101-10111,02 Mo 12:00-12:00";
        QByteArray expression = rules;
        for (int copy = 1; copy < 8; ++copy) {
            expression += "; " + rules;
        }
        OpeningHours oh(expression, OpeningHours::IntervalMode);
        oh.setLocation(52.52f, 13.40f);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval day = oh.interval(QDateTime(QDate(2026, 12, 21), QTime(12, 0)));
        QCOMPARE(day.state(), Interval::Closed);
        QCOMPARE(day.begin(), QDateTime(QDate(2026, 12, 21), QTime(8, 14)));
        QCOMPARE(day.end(), QDateTime(QDate(2026, 12, 21), QTime(15, 53)));
        Interval night = oh.nextInterval(day);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(night.state(), Interval::Open);
            QCOMPARE(night.begin().date(), QDate(2026, 12, 21).addDays(i));
            QCOMPARE(night.end().date(), QDate(2026, 12, 22).addDays(i));
            night = oh.nextInterval(oh.nextInterval(night));
        }
    }

    // An earlier layer's rule that a rule of every day takes over, or closes as a whole, opens nothing
    // again: the end of the fallback's stretch at the far year is not reached week by week.
    void takenOverDays_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDateTime>("point");
        QTest::addColumn<int>("state");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("comment");

        const QByteArray closedAsWhole = "Mo,Tu,Th 08:00-13:00,14:00-17:00; Mo-Fr,Sa,Su,PH off || open; 3998";
        const QByteArray takenOver = "Mo-Th 09:00-12:00 || Mo-Fr 08:00-20:00; PH off; Mo-Su,PH 06:00-24:00 \"s\", open; 3998";
        const QDateTime womensDay(QDate(2027, 3, 8), QTime(0, 0));
        const QString name = QStringLiteral("Internationaler Frauentag");
        const int open = int(Interval::Open);
        const int closed = int(Interval::Closed);
        QTest::newRow("closed as a whole: before a holiday") << closedAsWhole << QDateTime(QDate(2026, 12, 23), QTime(10, 0)) << closed
                                                             << QDateTime(QDate(2026, 12, 21), QTime(0, 0)) << womensDay << QString();
        QTest::newRow("closed as a whole: a holiday") << closedAsWhole << womensDay.addSecs(36000) << closed << womensDay << womensDay.addDays(1) << name;
        QTest::newRow("taken over: before Christmas") << takenOver << QDateTime(QDate(2026, 12, 23), QTime(10, 0)) << open
                                                      << QDateTime(QDate(2026, 12, 23), QTime(0, 0)) << QDateTime(QDate(2026, 12, 25), QTime(0, 0))
                                                      << QString();
        QTest::newRow("taken over: a holiday") << takenOver << womensDay.addSecs(36000) << closed << womensDay << womensDay.addDays(1) << name;
    }
    void takenOverDays()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDateTime, point);
        QFETCH(int, state);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QString, comment);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        oh.setRegion(u"DE-BE");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval found = oh.interval(point);
        QCOMPARE(int(found.state()), state);
        QCOMPARE(found.begin(), begin);
        QCOMPARE(found.end(), end);
        QCOMPARE(found.comment(), comment);
        QCOMPARE(oh.nextInterval(found).begin(), end);
    }

    // Holidays that fall on a given weekday are years apart ("PH We" in CH-ZH: 1 August 2029): they are
    // reached in a few steps, not one holiday at a time up to the recursion limit.
    void holidaysOnAWeekday_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDateTime>("point");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("nextComment");

        const QDateTime point(QDate(2025, 8, 2), QTime(10, 0));
        const QDateTime nationalDay(QDate(2029, 8, 1), QTime(0, 0));
        const QString name = QStringLiteral("Bundesfeiertag");
        QTest::newRow("a holiday on a Wednesday") << QByteArray("PH We open") << point << point << nationalDay << name;
        QTest::newRow("after weekdays") << QByteArray("Mo-Fr 08:00-09:00; PH We off \"f\"") << point << point
                                        << QDateTime(QDate(2025, 8, 4), QTime(8, 0)) << QString();
        // The fuzzed model input, reduced: its holiday rule is closed every day by the rule after it.
        QTest::newRow("closed all around") << QByteArray("Mar || open; PH We open; 22:00-22:00 closed") << point
                                           << QDateTime(QDate(2025, 8, 1), QTime(22, 0)) << QDateTime() << QString();
        // A later fuzzed input: the same in lists with the weekday again and a comment after them, each of
        // whose days looked years back and ahead for the holiday rules, one holiday at a time.
        QTest::newRow("the weekday again") << QByteArray("Mar || \"a\"; PH We,We, \"b\"; 22:00-22:00 closed \"c\"; PH We,We, \"d\"")
                                           << point << QDateTime(QDate(2025, 8, 1), QTime(22, 0)) << QDateTime() << QString();
    }
    void holidaysOnAWeekday()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDateTime, point);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QString, nextComment);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        oh.setRegion(u"CH-ZH");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval found = oh.interval(point);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(found.state(), Interval::Closed);
        QCOMPARE(found.begin(), begin);
        QCOMPARE(found.end(), end);
        if (end.isValid()) {
            const Interval next = oh.nextInterval(found);
            QCOMPARE(next.begin(), end);
            QCOMPARE(next.comment(), nextComment);
            QCOMPARE(oh.error(), OpeningHours::NoError);
        }
    }

    // Rules closed as a whole by rules of weekdays alone never apply: one week shows
    // it, so that a walk does not follow them week after week to the horizon. Asked at every hour of
    // a week, as a week view does.
    void closedByWeekdays_data()
    {
        QTest::addColumn<QByteArray>("expression");

        QByteArray weekdayRules;
        for (const char *day : {"Mo", "Tu", "We", "Th", "Fr", "Sa"}) {
            for (int hour = 10; hour < 20; ++hour) {
                weekdayRules += QByteArray(day) + ' ' + QByteArray::number(hour) + ":00-" + QByteArray::number(hour) + ":30; ";
            }
        }
        QTest::newRow("closed as a whole") << QByteArray("Tu-We,Fr-Sa 7:30-16:30;Th,Mo-Sa closed || open; 3998");
        QTest::newRow("60 rules closed as a whole") << weekdayRules + "Mo-Sa off || open; 3998";
    }
    void closedByWeekdays()
    {
        QFETCH(QByteArray, expression);

        OpeningHours oh(expression, OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime monday(QDate(2026, 12, 21), QTime(0, 0));
        const QDateTime sunday = monday.addDays(6);
        for (int hour = 0; hour < 7 * 24; ++hour) {
            const QDateTime point = monday.addSecs(hour * 3600);
            const Interval found = oh.interval(point);
            const bool onSunday = point >= sunday;
            QCOMPARE(found.state(), onSunday ? Interval::Open : Interval::Closed);
            QCOMPARE(found.begin(), onSunday ? sunday : monday);
            QCOMPARE(found.end(), onSunday ? sunday.addDays(1) : sunday);
        }
    }

    // A value closed for good on days that are all alike, asked afresh at every hour of a week, as
    // each new copy follows its stretch again: one whole day of it shows that every later day is the same.
    void closedForGood_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("comment");

        const QByteArray listed = minuteSpans(",");
        QByteArray rules;
        for (const QByteArray &span : listed.split(',')) {
            rules += "Mo-Su " + span + " off \"x\", ";
        }
        QTest::newRow("minute spans under a whole day") << "Mo-Su 00:00-24:00; Mo-Su " + minuteSpans(", ") + " off" << QString();
        QTest::newRow("a rule per span") << rules + "Mo-Su 00:00-24:00 off \"x\"" << QStringLiteral("x");
        QTest::newRow("weekday ranges of all days") << "Mo-Fr,Sa-Su 00:00-24:00 off \"x\"; Su-Sa " + listed + " off \"x\"" << QStringLiteral("x");
    }
    void closedForGood()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, comment);

        const QDateTime monday(QDate(2026, 12, 21), QTime(0, 0));
        for (int hour = 0; hour < 7 * 24; ++hour) {
            const QDateTime point = monday.addSecs(hour * 3600);
            const OpeningHours oh(expression, OpeningHours::IntervalMode);
            QCOMPARE(oh.error(), OpeningHours::NoError);
            const Interval found = oh.interval(point);
            QCOMPARE(found.state(), Interval::Closed);
            QVERIFY(found.contains(point));
            QVERIFY(found.hasOpenEnd());
            QCOMPARE(found.comment(), comment);
        }
    }

    // Every pair of bytes, in one pass so that the table stays small.
    void bytePairs()
    {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const char pair[2] = {char(a), char(b)};
                OpeningHours oh(pair, 2, OpeningHours::IntervalMode);
                QVERIFY(oh.error() >= OpeningHours::Null && oh.error() <= OpeningHours::UnsupportedFeature);
                if (oh.error() != OpeningHours::SyntaxError) {
                    const auto normalized = oh.normalizedExpression();
                    QCOMPARE(OpeningHours(normalized, OpeningHours::IntervalMode).normalizedExpression(), normalized);
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(HostileTest)
#include "tst_hostile.moc"
