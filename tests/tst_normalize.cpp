// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>

#include <QTest>

using namespace Vantor;

namespace {
constexpr auto bothModes = OpeningHours::IntervalMode | OpeningHours::PointInTimeMode;
}

class NormalizeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("normalized");

        // Rule lists and separators.
        QTest::newRow("rules: three kinds of separator") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00, We 10:00-12:00 || \"call\"")
                                                         << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00, We 10:00-12:00 || \"call\"");
        QTest::newRow("rules: 24/7") << QByteArray("24/7") << QByteArray("24/7");
        QTest::newRow("rules: 24/7 closed") << QByteArray("24/7 closed") << QByteArray("24/7 closed");
        QTest::newRow("rules: off alone") << QByteArray("off") << QByteArray("off");
        QTest::newRow("rules: states") << QByteArray("Mo open; Tu closed; We unknown; Th off")
                                       << QByteArray("Mo open; Tu closed; We unknown; Th off");
        QTest::newRow("rules: comment only") << QByteArray("\"by appointment\"") << QByteArray("\"by appointment\"");
        QTest::newRow("rules: state and comment") << QByteArray("Mo off \"Ruhetag\"") << QByteArray("Mo off \"Ruhetag\"");
        QTest::newRow("rules: wide-range comment") << QByteArray("\"summer\": Mo-Fr 10:00-12:00")
                                                   << QByteArray("\"summer\": Mo-Fr 10:00-12:00");
        QTest::newRow("rules: colon after wide range") << QByteArray("Jan: Mo 10:00-12:00") << QByteArray("Jan: Mo 10:00-12:00");
        QTest::newRow("rules: colon after weekdays is dropped") << QByteArray("Mo-Fr: 10:00-12:00") << QByteArray("Mo-Fr 10:00-12:00");
        QTest::newRow("rules: trailing separator") << QByteArray("Mo 10:00-12:00;") << QByteArray("Mo 10:00-12:00");
        QTest::newRow("rules: line feed separates") << QByteArray("Mo 10:00-11:00;\nTu 10:00-11:00")
                                                    << QByteArray("Mo 10:00-11:00; Tu 10:00-11:00");
        QTest::newRow("rules: missing separator") << QByteArray("Mo 10:00-12:00 Tu 12:00-14:00")
                                                  << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00");
        QTest::newRow("rules: slash between rules") << QByteArray("Mo 10:00-12:00 / Tu 10:00-12:00")
                                                    << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00");

        // Times.
        QTest::newRow("time: end at midnight") << QByteArray("Mo 18:00-00:00") << QByteArray("Mo 18:00-24:00");
        QTest::newRow("time: start at midnight") << QByteArray("Mo 00:00-02:00") << QByteArray("Mo 00:00-02:00");
        QTest::newRow("time: past midnight") << QByteArray("Fr 22:00-26:30") << QByteArray("Fr 22:00-26:30");
        QTest::newRow("time: 48 as end") << QByteArray("10:00-48:00") << QByteArray("10:00-24:00");
        QTest::newRow("time: open end") << QByteArray("10:00+") << QByteArray("10:00+");
        QTest::newRow("time: range with open end") << QByteArray("10:00-12:00+") << QByteArray("10:00-12:00+");
        QTest::newRow("time: point in time") << QByteArray("Mo 10:00") << QByteArray("Mo 10:00");
        QTest::newRow("time: interval in hours") << QByteArray("10:00-16:00/90") << QByteArray("10:00-16:00/01:30");
        QTest::newRow("time: interval in minutes") << QByteArray("10:00-16:00/5") << QByteArray("10:00-16:00/05");
        QTest::newRow("time: interval of 48:59") << QByteArray("10:00-16:00/2939") << QByteArray("10:00-16:00/48:59");
        QTest::newRow("time: interval past 48 hours") << QByteArray("10:00-16:00/2940") << QByteArray("10:00-16:00/02940");
        QTest::newRow("time: interval of five digits") << QByteArray("09:30-12:02/61252") << QByteArray("09:30-12:02/61252");
        QTest::newRow("year: a single year with a step") << QByteArray("2013-2013/2 Sa") << QByteArray("2013 Sa");
        QTest::newRow("year: step of four digits") << QByteArray("2013/02013") << QByteArray("2013/02013");
        QTest::newRow("year: step of four digits, no year") << QByteArray("2013/02500") << QByteArray("2013/2500");
        QTest::newRow("date: day offset of four digits") << QByteArray("Dec 25 +02013 days") << QByteArray("Dec 25 +02013 days");
        QTest::newRow("time: interval as time") << QByteArray("10:00-14:00/01:30") << QByteArray("10:00-14:00/01:30");
        QTest::newRow("time: events") << QByteArray("sunset-sunrise") << QByteArray("sunset-sunrise");
        QTest::newRow("time: event offsets") << QByteArray("(sunset-01:30)-(dawn+00:45)") << QByteArray("(sunset-01:30)-(dawn+00:45)");
        QTest::newRow("time: zero event offset") << QByteArray("(dusk+00:00)-24:00") << QByteArray("dusk-24:00");
        QTest::newRow("time: four digits") << QByteArray("0800-1800") << QByteArray("08:00-18:00");
        QTest::newRow("time: dots and h") << QByteArray("9.30-18h") << QByteArray("09:30-18:00");
        QTest::newRow("time: h between") << QByteArray("9h30-18h15") << QByteArray("09:30-18:15");
        QTest::newRow("time: colon then h") << QByteArray("9:30h-18:00h") << QByteArray("09:30-18:00");
        QTest::newRow("12h: am pm") << QByteArray("10am-6pm") << QByteArray("10:00-18:00");
        QTest::newRow("12h: noon and midnight") << QByteArray("12am-12pm") << QByteArray("00:00-12:00");
        QTest::newRow("12h: minutes") << QByteArray("10:30am-7:15 p.m.") << QByteArray("10:30-19:15");
        QTest::newRow("12h: thirteen pm") << QByteArray("13pm") << QByteArray("13:00");
        QTest::newRow("time: list") << QByteArray("Mo 10:00-12:00,14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        QTest::newRow("time: slash between spans") << QByteArray("Mo 10:00-12:00/14:00-16:00")
                                                   << QByteArray("Mo 10:00-12:00,14:00-16:00");

        // Weekdays and holidays.
        QTest::newRow("weekday: range through sunday") << QByteArray("Sa-Mo") << QByteArray("Sa-Mo");
        QTest::newRow("weekday: list") << QByteArray("Mo,We,Fr 10:00-12:00") << QByteArray("Mo,We,Fr 10:00-12:00");
        QTest::newRow("weekday: nth") << QByteArray("Mo[1,3] 10:00-12:00") << QByteArray("Mo[1,3] 10:00-12:00");
        QTest::newRow("weekday: nth range and last") << QByteArray("Sa[1-2],Fr[-1]") << QByteArray("Sa[1-2],Fr[-1]");
        QTest::newRow("weekday: nth with offsets") << QByteArray("Su[-1] -2 days; Mo[1] +1 day")
                                                   << QByteArray("Su[-1] -2 days; Mo[1] +1 day");
        QTest::newRow("holiday: PH with offset") << QByteArray("PH +1 day off") << QByteArray("PH +1 day off");
        QTest::newRow("holiday: AND holidays first") << QByteArray("PH Mo-Fr") << QByteArray("PH Mo-Fr");
        QTest::newRow("holiday: AND weekdays first") << QByteArray("Mo-Fr PH") << QByteArray("PH Mo-Fr");
        QTest::newRow("holiday: AND lists") << QByteArray("PH,SH Sa,Su") << QByteArray("PH,SH Sa,Su");
        QTest::newRow("holiday: AND sequence") << QByteArray("SH Mo-Fr,PH Sa") << QByteArray("SH Mo-Fr,PH Sa");
        QTest::newRow("holiday: mixed list") << QByteArray("Sa,Su,PH off") << QByteArray("Sa,Su,PH off");

        // Weeks.
        QTest::newRow("week: range with step") << QByteArray("week 1-53/2 Mo") << QByteArray("week 01-53/2 Mo");
        QTest::newRow("week: step one") << QByteArray("week 1-53/1") << QByteArray("week 01-53");
        QTest::newRow("week: list") << QByteArray("week 5,10-12") << QByteArray("week 05,10-12");
        QTest::newRow("week: modulo 256") << QByteArray("week 300") << QByteArray("week 44");

        // Month-day ranges.
        QTest::newRow("date: month") << QByteArray("Jan") << QByteArray("Jan");
        QTest::newRow("date: month range") << QByteArray("Jan-Mar") << QByteArray("Jan-Mar");
        QTest::newRow("date: day range in one month") << QByteArray("Jan 01-15") << QByteArray("Jan 01-15");
        QTest::newRow("date: repeated month") << QByteArray("Jan 01-Jan 31") << QByteArray("Jan 01-31");
        QTest::newRow("date: across months") << QByteArray("Dec 25-Jan 5") << QByteArray("Dec 25-Jan 05");
        QTest::newRow("date: day list") << QByteArray("Jan 1,15") << QByteArray("Jan 01,15");
        QTest::newRow("year: open range with the step 0") << QByteArray("2013/00 Mo 10:00-12:00") << QByteArray("2013+ Mo 10:00-12:00");
        QTest::newRow("date: whole month after a day of it") << QByteArray("Dec 25,Dec Mo-Fr off") << QByteArray("Dec 25,Dec Mo-Fr off");
        QTest::newRow("date: day list after a comma and space") << QByteArray("Jan 1, 3") << QByteArray("Jan 01,03");
        QTest::newRow("date: list with months") << QByteArray("Jan 01-05,Feb 01") << QByteArray("Jan 01-05,Feb 01");
        QTest::newRow("date: with year") << QByteArray("2020 Jan 01-15") << QByteArray("2020 Jan 01-15");
        QTest::newRow("date: with years across months") << QByteArray("2020 Jan 01-2020 Feb 01") << QByteArray("2020 Jan 01-2020 Feb 01");
        QTest::newRow("date: across years") << QByteArray("2020 Dec 24-2021 Jan 2") << QByteArray("2020 Dec 24-2021 Jan 02");
        QTest::newRow("date: year month") << QByteArray("2020 Jan") << QByteArray("2020 Jan");
        QTest::newRow("date: year month range") << QByteArray("2020 Jan-Mar") << QByteArray("2020 Jan-Mar");
        QTest::newRow("date: year alone") << QByteArray("2020") << QByteArray("2020");
        QTest::newRow("date: easter") << QByteArray("easter -2 days") << QByteArray("easter -2 days");
        QTest::newRow("date: whitsun") << QByteArray("whitsun") << QByteArray("easter +49 days");
        QTest::newRow("date: year easter") << QByteArray("2024 easter") << QByteArray("2024 easter");
        QTest::newRow("date: weekday offset") << QByteArray("Dec 25 +Su") << QByteArray("Dec 25 Su[1]");
        QTest::newRow("date: weekday offset backwards") << QByteArray("Dec 25 -Sa") << QByteArray("Dec 25 Sa[-1]");
        QTest::newRow("date: day offset") << QByteArray("Dec 24 +1 day") << QByteArray("Dec 24 +1 day");
        QTest::newRow("date: nth weekday of month range") << QByteArray("Mar Su[-1]-Oct Su[-1]") << QByteArray("Mar Su[-1]-Oct Su[-1]");
        QTest::newRow("date: with times") << QByteArray("Dec 24 10:00-14:00") << QByteArray("Dec 24 10:00-14:00");
        QTest::newRow("date: day list then rule") << QByteArray("Jan 1, 3:00-5:00") << QByteArray("Jan 01, 03:00-05:00");

        // Years.
        QTest::newRow("year: list") << QByteArray("2020,2021") << QByteArray("2020,2021");
        QTest::newRow("year: range") << QByteArray("2020-2021") << QByteArray("2020-2021");
        QTest::newRow("year: open") << QByteArray("2020+") << QByteArray("2020+");
        QTest::newRow("year: step") << QByteArray("2020/2") << QByteArray("2020/2");
        QTest::newRow("year: range with step") << QByteArray("2020-2030/2") << QByteArray("2020-2030/2");
        QTest::newRow("year: with month") << QByteArray("2020-2021 Jan") << QByteArray("2020-2021 Jan");
        QTest::newRow("year: with week") << QByteArray("2020-2021 week 1") << QByteArray("2020-2021 week 01");
        QTest::newRow("year: all wide selectors") << QByteArray("2020-2021 Jan week 2 Mo 10:00-11:00")
                                                  << QByteArray("2020-2021 Jan week 02 Mo 10:00-11:00");

        // Forgiving spellings.
        QTest::newRow("forgiving: German") << QByteArray("Montag-Freitag 9:00-17:00 Uhr") << QByteArray("Mo-Fr 09:00-17:00");
        QTest::newRow("forgiving: French") << QByteArray("lundi au vendredi 9h-18h") << QByteArray("Mo-Fr 09:00-18:00");
        QTest::newRow("forgiving: Spanish") << QByteArray("lunes a viernes 09:00 a 14:00") << QByteArray("Mo-Fr 09:00-14:00");
        QTest::newRow("forgiving: Italian") << QByteArray("lunedì-venerdì 9:00-13:00") << QByteArray("Mo-Fr 09:00-13:00");
        QTest::newRow("forgiving: Portuguese") << QByteArray("segunda a sexta 08:00 às 18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("forgiving: Dutch") << QByteArray("maandag-zaterdag 10:00-17:00") << QByteArray("Mo-Sa 10:00-17:00");
        QTest::newRow("forgiving: Russian") << QByteArray("Пон-Пт 09:00-18:00; Сб Выходной")
                                            << QByteArray("Mo-Fr 09:00-18:00; Sa closed");
        QTest::newRow("forgiving: Japanese") << QByteArray("月曜日～金曜日 9時～17時") << QByteArray("Mo-Fr 09:00-17:00");
        QTest::newRow("forgiving: English long names") << QByteArray("Monday through Friday 9am to 5pm")
                                                       << QByteArray("Mo-Fr 09:00-17:00");
        QTest::newRow("forgiving: typographic dash") << QByteArray("Mo–Fr 08:00–18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("forgiving: full-width colon") << QByteArray("10：00-12：00") << QByteArray("10:00-12:00");
        QTest::newRow("forgiving: typographic quotes") << QByteArray("Mo off “Ruhetag”") << QByteArray("Mo off \"Ruhetag\"");
        QTest::newRow("forgiving: upper case") << QByteArray("MO-FR 10:00-12:00 OFF") << QByteArray("Mo-Fr 10:00-12:00 off");
        QTest::newRow("forgiving: leading space kept out") << QByteArray("  Mo 10:00-12:00 \t\n") << QByteArray("Mo 10:00-12:00");

        // Merging of adjacent rules.
        QTest::newRow("merge: times after weekdays") << QByteArray("Mo-Fr 10:00-12:00; 14:00-16:00")
                                                     << QByteArray("Mo-Fr 10:00-12:00,14:00-16:00");
        QTest::newRow("merge: same weekdays") << QByteArray("Mo 10:00-12:00; Mo 14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        QTest::newRow("merge: other weekdays stay") << QByteArray("Mo 10:00-12:00; Tu 14:00-16:00")
                                                    << QByteArray("Mo 10:00-12:00; Tu 14:00-16:00");
        QTest::newRow("merge: additional times") << QByteArray("Mo 10:00-12:00, 14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        QTest::newRow("merge: additional weekdays") << QByteArray("Mo, We 10:00-12:00") << QByteArray("Mo,We 10:00-12:00");
        QTest::newRow("merge: time for a weekday") << QByteArray("Mo, 10:00-12:00") << QByteArray("Mo 10:00-12:00");
        QTest::newRow("merge: additional dates") << QByteArray("Jan, Mar 10:00-12:00") << QByteArray("Jan,Mar 10:00-12:00");
        QTest::newRow("merge: 24/7 after a weekday") << QByteArray("Mo, 24/7") << QByteArray("Mo 00:00-24:00");
        QTest::newRow("merge: comment blocks") << QByteArray("Mo 10:00-12:00 \"a\", 14:00-16:00")
                                               << QByteArray("Mo 10:00-12:00 \"a\", 14:00-16:00");
        QTest::newRow("merge: explicit state blocks") << QByteArray("Mo 10:00-12:00 open, 14:00-16:00")
                                                      << QByteArray("Mo 10:00-12:00 open, 14:00-16:00");
        QTest::newRow("merge: fallback blocks") << QByteArray("Mo 10:00-12:00 || 14:00-16:00")
                                                << QByteArray("Mo 10:00-12:00 || 14:00-16:00");
        QTest::newRow("merge: later state applies to the joined times") << QByteArray("Mo 10:00-12:00, 14:00-16:00 off")
                                                                        << QByteArray("Mo 10:00-12:00,14:00-16:00 off");
        QTest::newRow("merge: later state kept with a weekday") << QByteArray("Mo, 10:00-12:00 unknown")
                                                                << QByteArray("Mo 10:00-12:00 unknown");
        QTest::newRow("merge: 24/7 off keeps its state") << QByteArray("Mo, 24/7 off") << QByteArray("Mo 00:00-24:00 off");
        QTest::newRow("merge: later state for additional weekdays") << QByteArray("Sa, Su off") << QByteArray("Sa,Su off");
        QTest::newRow("merge: wide-range comment kept") << QByteArray("\"summer\": Mo, We 10:00-12:00")
                                                        << QByteArray("\"summer\": Mo,We 10:00-12:00");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, normalized);
        const OpeningHours oh(input, bothModes);
        QVERIFY2(oh.error() != OpeningHours::SyntaxError, input.constData());
        QCOMPARE(oh.normalizedExpression(), normalized);
        const OpeningHours again(normalized, bothModes);
        QCOMPARE(again.error(), oh.error());
        QCOMPARE(again.normalizedExpression(), normalized);
    }

    void syntaxErrorsGiveNoText_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("unknown word") << QByteArray("foo");
        QTest::newRow("bad nth") << QByteArray("Su[0]");
        QTest::newRow("nth beyond five") << QByteArray("Su[6]");
        QTest::newRow("falling nth range") << QByteArray("Su[3-2]");
        QTest::newRow("hour too large") << QByteArray("49:00");
        QTest::newRow("minute too large") << QByteArray("10:60");
        QTest::newRow("falling year range") << QByteArray("2020-2019");
        QTest::newRow("day list after a month range") << QByteArray("Jan-Mar,15");
        QTest::newRow("unfinished rule") << QByteArray("Mo 10:00-12:00; Tu 10:");
        QTest::newRow("garbage rule") << QByteArray("Mo 10:00-12:00; Tu foo");
        QTest::newRow("ambiguous year list") << QByteArray("2020,2021 Jan");
        QTest::newRow("lone quote") << QByteArray("Mo \"");
    }
    void syntaxErrorsGiveNoText()
    {
        QFETCH(QByteArray, input);
        const OpeningHours oh(input, bothModes);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        QVERIFY(oh.normalizedExpression().isEmpty());
        QVERIFY(oh.simplifiedExpression().isEmpty());
    }

    // Texts that the writing rules produce but the grammar reads differently; kept here so that a
    // change to either side shows up.
    void knownNonRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("normalized");
        QTest::newRow("month left out before a range into the next month") << QByteArray("Dec 24-26,Dec 31-Jan 1")
                                                                           << QByteArray("Dec 24-26,31-Jan 01");
        QTest::newRow("year written again for a date without one") << QByteArray("2022 Mar 7,Mar 10-11")
                                                                   << QByteArray("2022 Mar 07,10-11");
        QTest::newRow("AND element after a weekday") << QByteArray("Sa, Su PH off") << QByteArray("Sa,PH Su off");
        QTest::newRow("day 0 beside easter") << QByteArray("easter-0Fr 7:00") << QByteArray("easter- Fr 07:00");
        QTest::newRow("date of a year alone") << QByteArray("Mo-SuSu2022a2022 2022 ") << QByteArray("Mo-Su,Su, 2022 2022");
        QTest::newRow("year selector before a date without a year") << QByteArray("Th2023Th2023 -2023 Jul 0 -2023 Jul 0")
                                                                    << QByteArray("Th, 2023 Th; 2023 Jul-2023 Jul");
        QTest::newRow("year selector before a dated month") << QByteArray("JeSu2022a2022 2022 Jan Th 13:00-16:30; off")
                                                            << QByteArray("Th,Su, 2022 2022 Jan Th 13:00-16:30; off");
        QTest::newRow("day offset of the previous date") << QByteArray("Mar 01 -1 day,Mar 31") << QByteArray("Mar 01 -1 day,31");
    }
    void knownNonRoundTrips()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, normalized);
        const OpeningHours oh(input, bothModes);
        QCOMPARE(oh.normalizedExpression(), normalized);
        const OpeningHours again(normalized, bothModes);
        QVERIFY(again.normalizedExpression() != normalized);
    }
};

QTEST_GUILESS_MAIN(NormalizeTest)
#include "tst_normalize.moc"
