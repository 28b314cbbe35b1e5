// SPDX-License-Identifier: LGPL-2.1-or-later
#include "meaning.h"
#include <Vantor/openinghours.h>

#include <QTest>

using namespace Vantor;

namespace {
// Both flags go in together because the tables mix spans such as 10:00-12:00 with bare points in
// time such as "Mo 10:00". The tests for formerExceptions and yearListBeforeDates leave the
// argument out and run with the constructor's default mode.
constexpr auto bothModes = OpeningHours::IntervalMode | OpeningHours::PointInTimeMode;
}

// Qt Test calls a slot once per row of the matching slot whose name ends in _data, so each pair
// shares nothing but its table. A row's bytes go into OpeningHours, and the text from
// normalizedExpression() is compared with the expected one. For accepted values that text is then
// parsed again and has to come out unchanged, so normalizing must reach its end in one pass. The
// last two tests also compare what two texts mean, through meaningOverYear(), because a stable
// text could still describe other hours.
class NormalizeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows pair a typed value with its normalized text; where the two are equal, the row proves
    // that the writer leaves a good value alone. The row with a NUL byte passes its lengths, 35
    // and 36, because QByteArray would otherwise stop at the NUL; the second is one longer for the
    // added semicolon.
    void roundTrip_data()
    {
        // Columns have to exist before the first newRow(), and values are streamed in column
        // order. QFETCH finds them by name and type at run time, so renaming one here without its
        // QFETCH fails when the test runs, not when it compiles.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("normalized");

        // NUL bytes in comments stay, also where a later run reads the text again after a missing separator.
        QTest::newRow("comments: NUL bytes") << QByteArray("Mo 10:00-12:00 Tu 10:00-12:00 \"a\0b\"", 35)
                                             << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00 \"a\0b\"", 36);
        // Rule lists and separators.
        QTest::newRow("rules: three kinds of separator") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00, We 10:00-12:00 || \"call\"")
                                                         << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00, We 10:00-12:00 || \"call\"");
        // Alone, 24/7 keeps its short form. Behind a selector it turns into a time span instead,
        // as "Mo, 24/7" does further down, giving "Mo 00:00-24:00".
        QTest::newRow("rules: 24/7") << QByteArray("24/7") << QByteArray("24/7");
        QTest::newRow("rules: 24/7 closed") << QByteArray("24/7 closed") << QByteArray("24/7 closed");
        QTest::newRow("rules: off alone") << QByteArray("off") << QByteArray("off");
        // The words closed and off both survive as typed; the writer does not fold one into the
        // other, although a reader may treat them alike.
        QTest::newRow("rules: states") << QByteArray("Mo open; Tu closed; We unknown; Th off")
                                       << QByteArray("Mo open; Tu closed; We unknown; Th off");
        QTest::newRow("rules: comment only") << QByteArray("\"by appointment\"") << QByteArray("\"by appointment\"");
        QTest::newRow("rules: state and comment") << QByteArray("Mo off \"Ruhetag\"") << QByteArray("Mo off \"Ruhetag\"");
        // A quoted text followed by a colon stands before the selectors and has to stay there.
        // Moved to the end it would read as the comment of the rule's state, as in "Mo off
        // \"Ruhetag\"".
        QTest::newRow("rules: wide-range comment") << QByteArray("\"summer\": Mo-Fr 10:00-12:00")
                                                   << QByteArray("\"summer\": Mo-Fr 10:00-12:00");
        // The colon stays after a wide selector such as a month but goes after weekdays, as the
        // next row shows.
        QTest::newRow("rules: colon after wide range") << QByteArray("Jan: Mo 10:00-12:00") << QByteArray("Jan: Mo 10:00-12:00");
        QTest::newRow("rules: colon after weekdays is dropped") << QByteArray("Mo-Fr: 10:00-12:00") << QByteArray("Mo-Fr 10:00-12:00");
        // A separator with nothing behind it must not leave an empty second rule, nor a dangling
        // semicolon in the output.
        QTest::newRow("rules: trailing separator") << QByteArray("Mo 10:00-12:00;") << QByteArray("Mo 10:00-12:00");
        QTest::newRow("rules: line feed separates") << QByteArray("Mo 10:00-11:00;\nTu 10:00-11:00")
                                                    << QByteArray("Mo 10:00-11:00; Tu 10:00-11:00");
        // A weekday that follows a finished time starts a new rule even with no separator. The
        // writer supplies a semicolon, so the second reading no longer depends on this recovery.
        QTest::newRow("rules: missing separator") << QByteArray("Mo 10:00-12:00 Tu 12:00-14:00")
                                                  << QByteArray("Mo 10:00-12:00; Tu 12:00-14:00");
        // A slash has several readings: between rules it is a separator, after a span it can
        // introduce an interval, and between two spans it acts as a comma. What follows it
        // decides.
        QTest::newRow("rules: slash between rules") << QByteArray("Mo 10:00-12:00 / Tu 10:00-12:00")
                                                    << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00");

        // Times.
        QTest::newRow("time: end at midnight") << QByteArray("Mo 18:00-00:00") << QByteArray("Mo 18:00-24:00");
        // Midnight is rewritten to 24:00 as the end of a span, not as its begin. Turning
        // 00:00-02:00 into 24:00-02:00 would move the begin to the other end of the day.
        QTest::newRow("time: start at midnight") << QByteArray("Mo 00:00-02:00") << QByteArray("Mo 00:00-02:00");
        // Hours above 24 count on into the next day, so 26:30 is 02:30 on Saturday. The form is
        // kept and not reduced to 02:30.
        QTest::newRow("time: past midnight") << QByteArray("Fr 22:00-26:30") << QByteArray("Fr 22:00-26:30");
        // 48:00 is the midnight that ends the following day. The hour 49 is refused as a time, see
        // the row "hour too large".
        QTest::newRow("time: 48 as end") << QByteArray("10:00-48:00") << QByteArray("10:00-48:00");
        QTest::newRow("time: open end") << QByteArray("10:00+") << QByteArray("10:00+");
        QTest::newRow("time: range with open end") << QByteArray("10:00-12:00+") << QByteArray("10:00-12:00+");
        QTest::newRow("time: point in time") << QByteArray("Mo 10:00") << QByteArray("Mo 10:00");
        // A number without a colon after the slash counts minutes: 90 is 1 * 60 + 30 and is
        // written 01:30. Typing 01:30 gives the same text, so both spellings meet in one form.
        QTest::newRow("time: interval in hours") << QByteArray("10:00-16:00/90") << QByteArray("10:00-16:00/01:30");
        // Below one hour the interval stays a plain count of minutes, padded to two digits.
        QTest::newRow("time: interval in minutes") << QByteArray("10:00-16:00/5") << QByteArray("10:00-16:00/05");
        // 2939 = 48 * 60 + 59 is the largest interval that still fits a clock form with an hour of
        // at most 48.
        QTest::newRow("time: interval of 48:59") << QByteArray("10:00-16:00/2939") << QByteArray("10:00-16:00/48:59");
        // One minute more would be 49:00, an hour beyond the limit, so the writer falls back to
        // plain minutes and pads them to five digits. 2940 becomes 02940, which reads back as the
        // same number.
        QTest::newRow("time: interval past 48 hours") << QByteArray("10:00-16:00/2940") << QByteArray("10:00-16:00/02940");
        QTest::newRow("time: interval of five digits") << QByteArray("09:30-12:02/61252") << QByteArray("09:30-12:02/61252");
        // With the same year at both ends a step has nothing to skip, so both the range and the
        // step go. Rows further down keep "2025-2025" where a bare year would join its neighbours.
        QTest::newRow("year: a single year with a step") << QByteArray("2013-2013/2 Sa") << QByteArray("2013 Sa");
        // The zero in front of 2013 has to stay, while the next row drops it in front of 2500. The
        // padding therefore depends on the number's value and not just on its count of digits.
        QTest::newRow("year: step of four digits") << QByteArray("2013/02013") << QByteArray("2013/02013");
        QTest::newRow("year: step of four digits, no year") << QByteArray("2013/02500") << QByteArray("2013/2500");
        // Day offsets follow the same rule as year steps: a number that looks like a year keeps
        // its leading zero.
        QTest::newRow("date: day offset of four digits") << QByteArray("Dec 25 +02013 days") << QByteArray("Dec 25 +02013 days");
        QTest::newRow("time: interval as time") << QByteArray("10:00-14:00/01:30") << QByteArray("10:00-14:00/01:30");
        QTest::newRow("time: events") << QByteArray("sunset-sunrise") << QByteArray("sunset-sunrise");
        QTest::newRow("time: event offsets") << QByteArray("(sunset-01:30)-(dawn+00:45)") << QByteArray("(sunset-01:30)-(dawn+00:45)");
        // An offset of zero changes nothing, so the offset and the parentheses around it both go.
        // Parentheses remain where an offset is left, as in the row above.
        QTest::newRow("time: zero event offset") << QByteArray("(dusk+00:00)-24:00") << QByteArray("dusk-24:00");
        // Four digits in a row split after the second: 0800 is hour 08 and minute 00.
        QTest::newRow("time: four digits") << QByteArray("0800-1800") << QByteArray("08:00-18:00");
        // Here a dot stands between hour and minute. The same character also separates rules or
        // days in mapperSpellings_data(), so what surrounds it matters.
        QTest::newRow("time: dots and h") << QByteArray("9.30-18h") << QByteArray("09:30-18:00");
        QTest::newRow("time: h between") << QByteArray("9h30-18h15") << QByteArray("09:30-18:15");
        QTest::newRow("time: colon then h") << QByteArray("9:30h-18:00h") << QByteArray("09:30-18:00");
        QTest::newRow("12h: am pm") << QByteArray("10am-6pm") << QByteArray("10:00-18:00");
        // Twelve is the exception of the 12-hour clock: 12am is 0 and 12pm stays 12, while other
        // pm hours gain 12, such as 7:15 p.m. giving 19:15.
        QTest::newRow("12h: noon and midnight") << QByteArray("12am-12pm") << QByteArray("00:00-12:00");
        QTest::newRow("12h: minutes") << QByteArray("10:30am-7:15 p.m.") << QByteArray("10:30-19:15");
        // An hour above 12 is already on the 24-hour clock, so the mark adds nothing; adding 12
        // would give 25.
        QTest::newRow("12h: thirteen pm") << QByteArray("13pm") << QByteArray("13:00");
        QTest::newRow("time: list") << QByteArray("Mo 10:00-12:00,14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        // The slash is followed by a complete span here, not by one duration as in
        // 10:00-14:00/01:30, so it joins two spans in a list.
        QTest::newRow("time: slash between spans") << QByteArray("Mo 10:00-12:00/14:00-16:00")
                                                   << QByteArray("Mo 10:00-12:00,14:00-16:00");

        // Weekdays and holidays.
        QTest::newRow("weekday: range through sunday") << QByteArray("Sa-Mo") << QByteArray("Sa-Mo");
        QTest::newRow("weekday: list") << QByteArray("Mo,We,Fr 10:00-12:00") << QByteArray("Mo,We,Fr 10:00-12:00");
        QTest::newRow("weekday: nth") << QByteArray("Mo[1,3] 10:00-12:00") << QByteArray("Mo[1,3] 10:00-12:00");
        // Negative indexes count from the month's end, so Fr[-1] is the last Friday. Index 0 and
        // indexes above five are refused, see syntaxErrorsGiveNoText_data().
        QTest::newRow("weekday: nth range and last") << QByteArray("Sa[1-2],Fr[-1]") << QByteArray("Sa[1-2],Fr[-1]");
        // The unit follows the number: day for one, days for more. The offset belongs to the
        // weekday before it and does not block a later rule.
        QTest::newRow("weekday: nth with offsets") << QByteArray("Su[-1] -2 days; Mo[1] +1 day")
                                                   << QByteArray("Su[-1] -2 days; Mo[1] +1 day");
        QTest::newRow("holiday: PH with offset") << QByteArray("PH +1 day off") << QByteArray("PH +1 day off");
        // A space between holidays and weekdays means both must hold: a public holiday that falls
        // on Monday to Friday. A comma, as in "Sa,Su,PH", means that one of them is enough.
        QTest::newRow("holiday: AND holidays first") << QByteArray("PH Mo-Fr") << QByteArray("PH Mo-Fr");
        // Either order may be typed, but holidays are written first, so two spellings of one
        // condition end in the same text.
        QTest::newRow("holiday: AND weekdays first") << QByteArray("Mo-Fr PH") << QByteArray("PH Mo-Fr");
        QTest::newRow("holiday: AND lists") << QByteArray("PH,SH Sa,Su") << QByteArray("PH,SH Sa,Su");
        QTest::newRow("holiday: AND sequence") << QByteArray("SH Mo-Fr,PH Sa") << QByteArray("SH Mo-Fr,PH Sa");
        // The comma with a space normally starts an additional rule. Both parts name SH here, so
        // they join into one selector list and share the times; with PH in the second part they
        // stay apart, see "SH Tu, PH Th" in formerExceptions_data().
        QTest::newRow("holiday: AND operand going on with the same holidays") << QByteArray("SH Tu, SH Th 15:00-18:00")
                                                                              << QByteArray("SH Tu,SH Th 15:00-18:00");
        QTest::newRow("holiday: mixed list") << QByteArray("Sa,Su,PH off") << QByteArray("Sa,Su,PH off");

        // Weeks.
        QTest::newRow("week: range with step") << QByteArray("week 1-53/2 Mo") << QByteArray("week 01-53/2 Mo");
        // A step of one selects every week of the range, so it is left out. Week numbers are
        // padded to two digits, the step is not.
        QTest::newRow("week: step one") << QByteArray("week 1-53/1") << QByteArray("week 01-53");
        QTest::newRow("week: list") << QByteArray("week 5,10-12") << QByteArray("week 05,10-12");
        // Numbers past the largest week are not refused but wrap: 300 - 256 = 44. The row pins
        // this down, as the second reading starts from 44.
        QTest::newRow("week: modulo 256") << QByteArray("week 300") << QByteArray("week 44");

        // Month-day ranges.
        QTest::newRow("date: month") << QByteArray("Jan") << QByteArray("Jan");
        QTest::newRow("date: month range") << QByteArray("Jan-Mar") << QByteArray("Jan-Mar");
        QTest::newRow("date: day range in one month") << QByteArray("Jan 01-15") << QByteArray("Jan 01-15");
        // Both ends lie in January, so the month is written once. Across months, as in the next
        // row, the second name has to stay, or 05 would be a day of December.
        QTest::newRow("date: repeated month") << QByteArray("Jan 01-Jan 31") << QByteArray("Jan 01-31");
        QTest::newRow("date: across months") << QByteArray("Dec 25-Jan 5") << QByteArray("Dec 25-Jan 05");
        QTest::newRow("date: day list") << QByteArray("Jan 1,15") << QByteArray("Jan 01,15");
        // A step of zero cannot advance through years, so the value is taken as an open range and
        // written with a plus.
        QTest::newRow("year: open range with the step 0") << QByteArray("2013/00 Mo 10:00-12:00") << QByteArray("2013+ Mo 10:00-12:00");
        // The second Dec stands for the whole month and must not be dropped as a repeat of the
        // first. Without it nothing would be left after the comma.
        QTest::newRow("date: whole month after a day of it") << QByteArray("Dec 25,Dec Mo-Fr off") << QByteArray("Dec 25,Dec Mo-Fr off");
        // A bare number after the comma continues the day list, despite the space. Compare the row
        // "day list then rule", where the number is followed by a colon and so is an hour.
        QTest::newRow("date: day list after a comma and space") << QByteArray("Jan 1, 3") << QByteArray("Jan 01,03");
        QTest::newRow("date: list with months") << QByteArray("Jan 01-05,Feb 01") << QByteArray("Jan 01-05,Feb 01");
        QTest::newRow("date: with year") << QByteArray("2020 Jan 01-15") << QByteArray("2020 Jan 01-15");
        // Unlike a repeated month, a repeated year is written at both ends.
        QTest::newRow("date: with years across months") << QByteArray("2020 Jan 01-2020 Feb 01") << QByteArray("2020 Jan 01-2020 Feb 01");
        QTest::newRow("date: across years") << QByteArray("2020 Dec 24-2021 Jan 2") << QByteArray("2020 Dec 24-2021 Jan 02");
        QTest::newRow("date: year month") << QByteArray("2020 Jan") << QByteArray("2020 Jan");
        QTest::newRow("date: year month range") << QByteArray("2020 Jan-Mar") << QByteArray("2020 Jan-Mar");
        QTest::newRow("date: year alone") << QByteArray("2020") << QByteArray("2020");
        QTest::newRow("date: easter") << QByteArray("easter -2 days") << QByteArray("easter -2 days");
        // Whitsun is the 49th day after Easter and is written that way. With a weekday offset the
        // word itself stays, because an offset in days would already take that place, see "whitsun
        // -Sa".
        QTest::newRow("date: whitsun") << QByteArray("whitsun") << QByteArray("easter +49 days");
        QTest::newRow("date: year easter") << QByteArray("2024 easter") << QByteArray("2024 easter");
        QTest::newRow("date: weekday offset") << QByteArray("Dec 25 +Su") << QByteArray("Dec 25 +Su");
        QTest::newRow("date: weekday offset backwards") << QByteArray("Dec 25 -Sa") << QByteArray("Dec 25 -Sa");
        QTest::newRow("date: day offset") << QByteArray("Dec 24 +1 day") << QByteArray("Dec 24 +1 day");
        // An indexed weekday can serve as either end of a range. The month is part of each end,
        // since Su[-1] needs to know in which month to count.
        QTest::newRow("date: nth weekday of month range") << QByteArray("Mar Su[-1]-Oct Su[-1]") << QByteArray("Mar Su[-1]-Oct Su[-1]");
        QTest::newRow("date: with times") << QByteArray("Dec 24 10:00-14:00") << QByteArray("Dec 24 10:00-14:00");
        // The 3 belongs to 3:00 and is an hour, so the day list ends at 1 and a time rule begins.
        // The comma and its space stay, unlike after weekdays, where "Mo, 10:00-12:00" loses them.
        QTest::newRow("date: day list then rule") << QByteArray("Jan 1, 3:00-5:00") << QByteArray("Jan 01, 03:00-05:00");

        // Years.
        QTest::newRow("year: list") << QByteArray("2020,2021") << QByteArray("2020,2021");
        QTest::newRow("year: range") << QByteArray("2020-2021") << QByteArray("2020-2021");
        QTest::newRow("year: open") << QByteArray("2020+") << QByteArray("2020+");
        // A single year with a step is open at the end: every second year from 2020 on. The step
        // matters here, unlike in "2013-2013/2".
        QTest::newRow("year: step") << QByteArray("2020/2") << QByteArray("2020/2");
        QTest::newRow("year: range with step") << QByteArray("2020-2030/2") << QByteArray("2020-2030/2");
        QTest::newRow("year: with month") << QByteArray("2020-2021 Jan") << QByteArray("2020-2021 Jan");
        QTest::newRow("year: with week") << QByteArray("2020-2021 week 1") << QByteArray("2020-2021 week 01");
        // Selectors are written from wide to narrow: years, months, weeks, weekdays, times.
        QTest::newRow("year: all wide selectors") << QByteArray("2020-2021 Jan week 2 Mo 10:00-11:00")
                                                  << QByteArray("2020-2021 Jan week 02 Mo 10:00-11:00");

        // Forgiving spellings.
        QTest::newRow("forgiving: German") << QByteArray("Montag-Freitag 9:00-17:00 Uhr") << QByteArray("Mo-Fr 09:00-17:00");
        // Forgiving rows prove that day names, joining words and signs of several languages end in
        // the same standard text. The input is UTF-8 in the source, so the file has to keep that
        // encoding.
        QTest::newRow("forgiving: French") << QByteArray("lundi au vendredi 9h-18h") << QByteArray("Mo-Fr 09:00-18:00");
        // The same word joins days and times here, so "a" has to become a range sign in both
        // places.
        QTest::newRow("forgiving: Spanish") << QByteArray("lunes a viernes 09:00 a 14:00") << QByteArray("Mo-Fr 09:00-14:00");
        QTest::newRow("forgiving: Italian") << QByteArray("lunedì-venerdì 9:00-13:00") << QByteArray("Mo-Fr 09:00-13:00");
        QTest::newRow("forgiving: Portuguese") << QByteArray("segunda a sexta 08:00 às 18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("forgiving: Dutch") << QByteArray("maandag-zaterdag 10:00-17:00") << QByteArray("Mo-Sa 10:00-17:00");
        QTest::newRow("forgiving: Russian") << QByteArray("Пон-Пт 09:00-18:00; Сб Выходной")
                                            << QByteArray("Mo-Fr 09:00-18:00; Sa closed");
        // The full-width wave dash and the signs for hours and weekdays are taken as one spelling
        // of a range, with 9時 giving 09:00.
        QTest::newRow("forgiving: Japanese") << QByteArray("月曜日～金曜日 9時～17時") << QByteArray("Mo-Fr 09:00-17:00");
        QTest::newRow("forgiving: English long names") << QByteArray("Monday through Friday 9am to 5pm")
                                                       << QByteArray("Mo-Fr 09:00-17:00");
        QTest::newRow("forgiving: typographic dash") << QByteArray("Mo–Fr 08:00–18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("forgiving: full-width colon") << QByteArray("10：00-12：00") << QByteArray("10:00-12:00");
        QTest::newRow("forgiving: typographic quotes") << QByteArray("Mo off “Ruhetag”") << QByteArray("Mo off \"Ruhetag\"");
        // Case does not count when names are read, but output uses the standard case: capitalized
        // days and a lower-case state.
        QTest::newRow("forgiving: upper case") << QByteArray("MO-FR 10:00-12:00 OFF") << QByteArray("Mo-Fr 10:00-12:00 off");
        QTest::newRow("forgiving: leading space kept out") << QByteArray("  Mo 10:00-12:00 \t\n") << QByteArray("Mo 10:00-12:00");

        // Merging of adjacent rules.
        QTest::newRow("merge: times after weekdays") << QByteArray("Mo-Fr 10:00-12:00; 14:00-16:00")
                                                     << QByteArray("Mo-Fr 10:00-12:00,14:00-16:00");
        // A later rule after a semicolon would normally take the place of the earlier one on the
        // same day. The expected text instead lists both spans, so the second rule adds to Monday
        // rather than replacing it.
        QTest::newRow("merge: same weekdays") << QByteArray("Mo 10:00-12:00; Mo 14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        // Different weekdays must not be joined, or each day would get the other's times as well.
        QTest::newRow("merge: other weekdays stay") << QByteArray("Mo 10:00-12:00; Tu 14:00-16:00")
                                                    << QByteArray("Mo 10:00-12:00; Tu 14:00-16:00");
        QTest::newRow("merge: additional times") << QByteArray("Mo 10:00-12:00, 14:00-16:00") << QByteArray("Mo 10:00-12:00,14:00-16:00");
        // The first part has no times of its own. Joining it with We gives both days the span;
        // left apart, Mo would be a rule of its own, open all day.
        QTest::newRow("merge: additional weekdays") << QByteArray("Mo, We 10:00-12:00") << QByteArray("Mo,We 10:00-12:00");
        QTest::newRow("merge: time for a weekday") << QByteArray("Mo, 10:00-12:00") << QByteArray("Mo 10:00-12:00");
        QTest::newRow("merge: additional dates") << QByteArray("Jan, Mar 10:00-12:00") << QByteArray("Jan,Mar 10:00-12:00");
        // Merged behind a weekday, 24/7 can no longer stand as a rule of its own, so it becomes
        // the span it means.
        QTest::newRow("merge: 24/7 after a weekday") << QByteArray("Mo, 24/7") << QByteArray("Mo 00:00-24:00");
        // The comment belongs to the first span alone. One joined rule has room for a single
        // comment, so merging would either spread it to 14:00-16:00 or lose it.
        QTest::newRow("merge: comment blocks") << QByteArray("Mo 10:00-12:00 \"a\", 14:00-16:00")
                                               << QByteArray("Mo 10:00-12:00 \"a\", 14:00-16:00");
        // An explicit state on the earlier part also ends merging, even when it is "open" and the
        // later part would be open anyway.
        QTest::newRow("merge: explicit state blocks") << QByteArray("Mo 10:00-12:00 open, 14:00-16:00")
                                                      << QByteArray("Mo 10:00-12:00 open, 14:00-16:00");
        // A fallback is used when the rules before it do not apply, so its times must not become
        // ordinary ones.
        QTest::newRow("merge: fallback blocks") << QByteArray("Mo 10:00-12:00 || 14:00-16:00")
                                                << QByteArray("Mo 10:00-12:00 || 14:00-16:00");
        // A state on the last part does not block merging, unlike one on the first part: here it
        // covers both spans.
        QTest::newRow("merge: later state applies to the joined times") << QByteArray("Mo 10:00-12:00, 14:00-16:00 off")
                                                                        << QByteArray("Mo 10:00-12:00,14:00-16:00 off");
        QTest::newRow("merge: later state kept with a weekday") << QByteArray("Mo, 10:00-12:00 unknown")
                                                                << QByteArray("Mo 10:00-12:00 unknown");
        // The state has to travel with the converted span. Losing "off" would turn a closed Monday
        // into one open all day.
        QTest::newRow("merge: 24/7 off keeps its state") << QByteArray("Mo, 24/7 off") << QByteArray("Mo 00:00-24:00 off");
        QTest::newRow("merge: later state for additional weekdays") << QByteArray("Sa, Su off") << QByteArray("Sa,Su off");
        QTest::newRow("merge: wide-range comment kept") << QByteArray("\"summer\": Mo, We 10:00-12:00")
                                                        << QByteArray("\"summer\": Mo,We 10:00-12:00");

        // A year's end with a weekday offset counts from January, which no text spells: the year's
        // last day with that offset is the nearest reading that stays readable.
        QTest::newRow("weekday offset: year's end after a day of no month") << QByteArray("easter-3 -Th,5-0 Mo")
                                                                           << QByteArray("easter-03 -Th,Jan 05 -Th-Dec 31 -Th Mo");
        // Day 0 without a month stands for the whole year, so the text spells Jan 01 to Dec 31.
        // The offset -Th typed after Easter carries over to the bare day and is written at both
        // ends.
        QTest::newRow("weekday offset: day 0 of no month") << QByteArray("easter-3 -Th,0 Mo")
                                                          << QByteArray("easter-03 -Th,Jan 01 -Th-Dec 31 -Th Mo");
        // A typed year carries over in the same way and is repeated at both ends, since a full
        // date after the comma would otherwise apply to every year.
        QTest::newRow("weekday offset: day 0 of no month of a year") << QByteArray("2020 easter-3 -Th,0 Mo")
            << QByteArray("2020 easter-03 -Th,2020 Jan 01 -Th-2020 Dec 31 -Th Mo");
        // Day 0 with a weekday offset is the month's first or last such weekday, written with its index,
        // also at one end of a range whose other end has an offset of its own.
        QTest::newRow("weekday offset: day 0 at a range's end") << QByteArray("Aug 13 -Th,20-0 Mo")
                                                               << QByteArray("Aug 13 -Th,Aug 20 -Th-Aug Th[-1] Mo");
        // Day 0 as the begin also becomes the last Thursday of the month, while the end keeps its
        // own offset of -Fr.
        QTest::newRow("weekday offset: day 0 at a range's begin") << QByteArray("Aug 00 -Th-Sep 05 -Fr")
                                                                 << QByteArray("Aug Th[-1]-Sep 05 -Fr");
    }
    // Checks the text first and then its stability. Both steps use the same modes, since a
    // difference in mode could change the error and blur the comparison.
    void roundTrip()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, normalized);
        const OpeningHours oh(input, bothModes);
        // Anything but a syntax error is let through, because a value can be readable and still
        // report another kind of error. The input is passed as the message to show which text was
        // refused.
        QVERIFY2(oh.error() != OpeningHours::SyntaxError, input.constData());
        QCOMPARE(oh.normalizedExpression(), normalized);
        // The second object is built from the expected text, which equals the actual one once the
        // line above has passed. It proves that the output is readable input.
        const OpeningHours again(normalized, bothModes);
        // Normalizing must not add or remove an error: whatever the first reading reported, the
        // second has to report as well.
        QCOMPARE(again.error(), oh.error());
        QCOMPARE(again.normalizedExpression(), normalized);
    }

    // Spellings mappers write that have one plain reading, and neighbours without one; an empty
    // normalized text means the value stays a syntax error.
    void mapperSpellings_data()
    {
        // Columns belong to one test function, so they are declared again although
        // roundTrip_data() uses the same names.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("normalized");
        // Shortens the rows by converting plain C strings. The conversion stops at the first NUL
        // byte, so a row that needs one must use newRow() with an explicit length, as in
        // roundTrip_data().
        const auto row = [](const char *name, const char *input, const char *normalized) {
            QTest::newRow(name) << QByteArray(input) << QByteArray(normalized);
        };
        // Di and Do name different days in different languages. Without neighbours from another
        // language they are the German Tuesday and Thursday; the rows with Lu-Vi and Ma-Je near
        // the end show the other readings.
        row("German Di and Do", "Di-Fr 10:00-18:00; Sa 10:00-15:00", "Tu-Fr 10:00-18:00; Sa 10:00-15:00");
        row("German Do ending a range", "Mo-Do 09:00-16:00", "Mo-Th 09:00-16:00");
        row("German days in capitals", "DI-SA 10:00-18:00", "Tu-Sa 10:00-18:00");
        row("German Do joined by und", "Di und Do 09:00-12:00", "Tu,Th 09:00-12:00");
        // Two bare numbers with a dash become full hours where no date, week or index claims them.
        // The rows "Jan 12-16", "week 1-5" and "Su[1-2]" guard those other readings.
        row("hours alone", "12-16", "12:00-16:00");
        row("hours alone after days", "Mo-Th 11-21; Fr-Sa 11-22; Su 12-18", "Mo-Th 11:00-21:00; Fr-Sa 11:00-22:00; Su 12:00-18:00");
        row("hours alone in a list", "Mo-Fr 9-12, 14-18", "Mo-Fr 09:00-12:00,14:00-18:00");
        row("hours alone with spaces and Uhr", "9 - 17 Uhr", "09:00-17:00");
        row("hour alone beside a clock time", "Mo 10-12:30", "Mo 10:00-12:30");
        row("whole day in hours", "0-24", "00:00-24:00");
        // An end below its begin is read on the 12-hour clock: 5 is less than 10, so 5 + 12 = 17.
        // The alternative, a span through the night until 05:00, needs a leading zero or a word
        // such as Uhr.
        row("end hour below the begin hour is afternoon", "10-5", "10:00-17:00");
        row("12-hour reading in a list", "Thur-Fri 9-3, Sat 9-12", "Th-Fr 09:00-15:00, Sa 09:00-12:00");
        // 04 is below 11 too, but nobody pads an afternoon hour on the 12-hour clock, so the span
        // runs past midnight until 04:00.
        row("leading zero is the 24-hour clock", "Fr, Sa 11-04", "Fr,Sa 11:00-04:00");
        row("midnight as 00", "Tu-Su 06 - 00", "Tu-Su 06:00-24:00");
        // The word after the numbers marks the 24-hour clock, so 2 stays 02:00 and does not become
        // 14:00.
        row("Uhr is the 24-hour clock", "Fr 11-2 Uhr", "Fr 11:00-02:00");
        // The pm of the end is not copied to the begin blindly: 9 + 12 = 21 would lie after 17:00,
        // so 9 stays in the morning.
        row("begin hour before a pm end in the morning", "9-5pm", "09:00-17:00");
        // Here the begin can share the mark: 1 + 12 = 13 is still before 17:00, so both hours are
        // in the afternoon.
        row("begin hour before a pm end in the afternoon", "1-5pm", "13:00-17:00");
        // The am covers the begin alone. An end of 5 lies below 9, so it moves to 17:00.
        row("end hour after an am begin", "9am-5", "09:00-17:00");
        // The single letters M and F are accepted as a pair in a range; "M 10:00-12:00" stays an
        // error in the rows below. The colons after days are dropped and the missing separator
        // before Sa is supplied.
        row("M-F with hours alone", "M-F: 8-17 Sa: 8-12", "Mo-Fr 08:00-17:00; Sa 08:00-12:00");
        row("M-F", "M-F 08:00-17:00", "Mo-Fr 08:00-17:00");
        row("M to a written day", "M-Sat 09:00-18:00", "Mo-Sa 09:00-18:00");
        row("weekdays", "Weekdays 08:00-17:00", "Mo-Fr 08:00-17:00");
        row("wd", "wd 09:00-18:00; Sa 10:00-14:00", "Mo-Fr 09:00-18:00; Sa 10:00-14:00");
        row("daily", "daily 10:00-22:00", "Mo-Su 10:00-22:00");
        row("everyday", "Everyday 10:00-22:00", "Mo-Su 10:00-22:00");
        // Days typed behind the times are moved in front of them, as the standard order wants.
        row("daily after the times", "06:00-16:00 daily", "Mo-Su 06:00-16:00");
        row("Polish", "Pn-Pt 09:00-17:00, Sob 09:00-14:00", "Mo-Fr 09:00-17:00, Sa 09:00-14:00");
        row("Polish in lower case", "pn-pt 09:00-17:00", "Mo-Fr 09:00-17:00");
        row("Portuguese", "Seg a Sex 08:00-18:00", "Mo-Fr 08:00-18:00");
        row("Hungarian", "hétfő-vasárnap 08:00-20:00", "Mo-Su 08:00-20:00");
        row("Chinese", "星期三 10:00-18:00", "We 10:00-18:00");
        row("Chinese short", "周一-周五 08:30-21:30", "Mo-Fr 08:30-21:30");
        row("Czech", "Po-Pá 08:00-16:00", "Mo-Fr 08:00-16:00");
        row("Russian in capitals", "ПН-ВС 10:00-20:00", "Mo-Su 10:00-20:00");
        row("Russian in lower case", "пн-пт 09:00-18:00", "Mo-Fr 09:00-18:00");
        row("narrow no-break space before am and pm", "Mo-Su 11\u202fam\u201311\u202fpm", "Mo-Su 11:00-23:00");
        row("hrs after the time", "Mo-Su 9:45hrs-21:00hrs", "Mo-Su 09:45-21:00");
        row("days and times without separators", "Mo-Fr 10:00-21:00 Sa 10:00-20:00 Su closed",
            "Mo-Fr 10:00-21:00; Sa 10:00-20:00; Su closed");
        // The months belong to the times before them, not to the rule that follows. Read the other
        // way round, Apr-Sep would get the hours of winter.
        row("months after the times", "8:00-16:00 Apr-Sep; 9:00-17:00 Oct-Mar", "Apr-Sep 08:00-16:00; Oct-Mar 09:00-17:00");
        row("Polish full names", "Poniedziałek-Piątek 08:00-16:00", "Mo-Fr 08:00-16:00");
        row("Swedish", "mån-fredag 10-18", "Mo-Fr 10:00-18:00");
        row("Ukrainian Sunday", "пн-нд 09:00-18:00", "Mo-Su 09:00-18:00");
        row("Spanish L-V", "L-V 9:00-18:00", "Mo-Fr 09:00-18:00");
        row("täglich", "täglich 10-18", "Mo-Su 10:00-18:00");
        row("24 hours", "Mo-Su 24 hours", "Mo-Su 00:00-24:00");
        // 24 with a unit is a duration that fills the day. Taken as a clock time it would be a
        // single point at midnight.
        row("24hrs is the whole day, not the hour", "Mo-Su 24hrs", "Mo-Su 00:00-24:00");
        // No closing hour is known, so the word becomes the sign for an open end.
        row("late as open end", "Mo-Fr 10:00-late", "Mo-Fr 10:00+");
        // Behind a list of days the word is one more entry and means public holidays. Behind a
        // single day it can mean a day of rest, as in the row "Monday Holiday".
        row("holidays", "Sa, Su, holidays closed", "Sa,Su,PH closed");
        row("hs after the hour", "Mo-Fr 9 hs - 18 hs", "Mo-Fr 09:00-18:00");
        row("always open", "always open", "24/7");
        // The phrase has no selector of its own, so it is kept as a quoted comment in the words
        // and language typed.
        row("by appointment", "by appointment", "\"by appointment\"");
        row("by appointment after days", "Tu-Sa by appointment", "Tu-Sa \"by appointment\"");
        // After times the phrase forms an additional rule. The comma and space stay, so it does
        // not become a comment on 09:00-17:00.
        row("nach Vereinbarung after times", "Mo-Fr 9-17, nach Vereinbarung", "Mo-Fr 09:00-17:00, \"nach Vereinbarung\"");
        row("key pasted before the value", "opening_hours=Mo-Fr 10:00-12:00", "Mo-Fr 10:00-12:00");
        // Marks in front of a time apply to the time behind them: PM6:00 is 6 + 12 = 18:00. Bound
        // to the time before it, PM would land on 9:00.
        row("am and pm before the time", "AM9:00-PM6:00", "09:00-18:00");
        row("am and pm before the time, spaced", "am 9:00 ~ pm 9:00", "09:00-21:00");
        row("dots after German days", "Di. - So. 11 - 22", "Tu-Su 11:00-22:00");
        row("hours alone after a clock time", "Mo-Fr 09:00-13:00,15-18; Sa 9-13", "Mo-Fr 09:00-13:00,15:00-18:00; Sa 09:00-13:00");
        // A space between two spans of hours acts as a comma, since no day between them starts a
        // new rule.
        row("two spans of hours after a space", "9-12 14-18", "09:00-12:00,14:00-18:00");
        // A range of months leaves no single month for day numbers to belong to, so 10-19 are
        // hours. After one month, "Jun 10-19", they stay days.
        row("hours alone after a range of months", "Jun-Aug 10-19", "Jun-Aug 10:00-19:00");
        // The state is moved behind the day, and the linking word goes.
        row("state before the days", "Closed on Mondays", "Mo closed");
        row("always", "always", "24/7");
        row("underscore between times", "10:00_18:00", "10:00-18:00");
        row("Russian full names in lower case", "среда - воскресенье 10:00 - 18:00", "We-Su 10:00-18:00");
        row("Turkish", "Salı-Pazar 09:00-18:00", "Tu-Su 09:00-18:00");
        row("Portuguese até", "Seg-Sex 08:00 até 18:00", "Mo-Fr 08:00-18:00");
        // A begin without an end becomes an open end, so "ab 17:00" is 17:00+.
        row("ab as open end", "Do-Sa ab 17:00", "Th-Sa 17:00+");
        row("till between times", "Mo-Fr 9:00 till 17:00", "Mo-Fr 09:00-17:00");
        row("German months", "März-Oktober: Fr-So 11-17", "Mar-Oct: Fr-Su 11:00-17:00");
        row("u. joins days", "Mo u. Do-So 17:00-22:00", "Mo,Th-Su 17:00-22:00");
        row("Dutch closed", "Mo gesloten", "Mo closed");
        row("two spans after a space, then a rule", "Mo-Fr 09:00-12:00 14:00-18:00; PH off", "Mo-Fr 09:00-12:00,14:00-18:00; PH off");
        row("two spans in hours with h", "9h-12h 14h-18h", "09:00-12:00,14:00-18:00");
        // A full stop with a space ends a rule when a day follows. When a time follows, it joins
        // two spans instead, see "full stop between two spans".
        row("full stop between rules", "Mo-Sa 10:00-18:00. Su 10:00-14:00", "Mo-Sa 10:00-18:00; Su 10:00-14:00");
        row("dot between days", "Mo-Fr 10:00-18:00; Sa.Su,PH off", "Mo-Fr 10:00-18:00; Sa,Su,PH off");
        // The list mixes both clocks: 12 pm is noon, and the 1 shares the pm of its end because
        // 13:00 is before 17:00. The next day name starts a new rule without a separator.
        row("12-hour spans in a row", "Monday 9 am-12 pm 1-5 pm Tuesday 9 am-12 pm 1-5 pm",
            "Mo 09:00-12:00,13:00-17:00; Tu 09:00-12:00,13:00-17:00");
        row("equals sign between days", "Mo=Su 10:00-20:00", "Mo-Su 10:00-20:00");
        row("hrs. after the time", "Mo-Fr 9:00-17:00 hrs.", "Mo-Fr 09:00-17:00");
        // Two repairs meet here: 4 is below 8 and becomes 16:00, and the days behind the comma
        // move in front instead of forming a rule of their own.
        row("days after the times and a comma", "8 - 4, Monday to Friday", "Mo-Fr 08:00-16:00");
        row("begin before a pm end in the afternoon", "M-F 11AM - 10PM, Sat 4:30-11PM", "Mo-Fr 11:00-22:00, Sa 16:30-23:00");
        // 10:30 stays in the morning, since 22:30 would lie after the end at 14:00. The row above
        // shows the opposite case, 4:30 giving 16:30 before 23:00.
        row("begin before a pm end in the morning", "Sa 10:30-2pm", "Sa 10:30-14:00");
        row("days after times and a comma", "1100-2400, M-Sat", "Mo-Sa 11:00-24:00");
        // Under a month range 24/7 is spelled as a span, and the colon after the months is kept.
        row("24/7 after months", "Apr-Oct: 24/7; Nov-Mar off", "Apr-Oct: 00:00-24:00; Nov-Mar off");
        row("24/7 after days", "Mo-We 06:00-12:00; Th-Sa 24/7; Su 06:00-12:00", "Mo-We 06:00-12:00; Th-Sa 00:00-24:00; Su 06:00-12:00");
        row("24/7 after a date", "Mar 15-May 01 24/7", "Mar 15-May 01 00:00-24:00");
        // The short form mar. is Tuesday in French and March in other texts. The neighbours lun.
        // and jeu. decide for the day; beside Jan it stays a month, see "Jan-Mar" below.
        row("French mar. among days is Tuesday", "lun., mar., jeu. 9h30-12h; mer. 14h-18h", "Mo,Tu,Th 09:30-12:00; We 14:00-18:00");
        row("Spanish mar in a day range", "lun-mar 9:00-13:00; mer 10:00-12:00", "Mo-Tu 09:00-13:00; We 10:00-12:00");
        row("days after times joined by &", "08:00 - 12:00 & 15:00 - 18:00 Mon-Fri", "Mo-Fr 08:00-12:00,15:00-18:00");
        // The second span would begin before the first one ends at 12, so 4-6 is moved to
        // 16:00-18:00. Its neighbours limit the rule: it needs an earlier span for the same days,
        // no leading zero and a begin that is too early.
        row("hours alone listed after a morning span are afternoon", "9-12, 4-6", "09:00-12:00,16:00-18:00");
        // The shift is applied in order: 9-1 first becomes 09:00-13:00, then 2 lies below 13 and
        // 2-5 becomes 14:00-17:00.
        row("hours alone listed after a span past noon", "9-1 2-5", "09:00-13:00,14:00-17:00");
        row("hours alone listed after a span with minutes", "Lunes a viernes 8:30-12 y 2-6", "Mo-Fr 08:30-12:00,14:00-18:00");
        row("thin spaces around the dash", "Mon - Fri 8:00\u202fAM\u2009-\u20095:00\u202fPM", "Mo-Fr 08:00-17:00");
        row("Spanish a. m. and p. m.", "Lun-dom 8\u202fa. m.-5\u202fp. m.", "Mo-Su 08:00-17:00");
        // The mark after 12 ends the first span. The later PM belongs to 5-11 and lifts both
        // hours, giving 17:00-23:00.
        row("narrow no-break space before a mark ending a span", "Sunday 6\u202fAM-12\u202fPM 5-11\u202fPM", "Su 06:00-12:00,17:00-23:00");
        row("Romanian", "Luni-Vineri 08:00-16:00", "Mo-Fr 08:00-16:00");
        row("Romanian without diacritics", "Luni-Sambata 8:00-20:00; Duminica 8:00-17:00", "Mo-Sa 08:00-20:00; Su 08:00-17:00");
        row("Romanian with diacritics and închis", "Luni - Vineri: 11 - 19 Sâmbătă: 10 - 14 Duminică: închis",
            "Mo-Fr 11:00-19:00; Sa 10:00-14:00; Su closed");
        row("Romanian marți, joi, miercuri", "Marți-Joi 10:00-18:00; Miercuri off", "Tu-Th 10:00-18:00; We off");
        row("Romanian inchis", "08:00 - 16:00; luni: inchis", "08:00-16:00; Mo closed");
        row("Swedish two-letter days", "Må-Fr 09:00-20:00 Lö 09:00-18:00 Sö 10:00-17:00", "Mo-Fr 09:00-20:00; Sa 09:00-18:00; Su 10:00-17:00");
        row("Swedish stängt", "Mo-Fr 10:00-18:00; Sö stängt", "Mo-Fr 10:00-18:00; Su closed");
        // The Latin letter c looks like the Cyrillic word for "from" and is accepted in front of a
        // time. Elsewhere it stays an error, see "10:00-12:00 c".
        row("Latin c for the Cyrillic one", "c 09:00 до 20:00", "09:00-20:00");
        // Once a day has its state, the next selector starts a new rule, so the separator missing
        // before PH is supplied.
        row("state after its days ends the rule", "Mo-Fr 09:00-16:00; Sa off; Su off PH off", "Mo-Fr 09:00-16:00; Sa off; Su off; PH off");
        row("states after days in a row", "Sa Off Su Off", "Sa off; Su off");
        row("full stop between two spans", "Mo-Fr 09:00-13:00. 14:00-18:00", "Mo-Fr 09:00-13:00,14:00-18:00");
        row("open on before days and times", "Open on Sundays 11am to 1pm", "Su 11:00-13:00");
        row("open on before days", "Open on Thursday and Friday", "Th,Fr");
        // After a single day the word does not mean public holidays but that the day is free, so
        // it becomes off and not PH.
        row("a day's holiday is its day of rest", "Monday Holiday", "Mo off");
        row("a day's holiday ending a rule", "Mo-Fr 15:30-22:00, Sa 13:00-22:00, Su holiday", "Mo-Fr 15:30-22:00, Sa 13:00-22:00, Su off");
        row("a day's holiday after a colon", "Wed-Mon 11:00-15:00, 17:00-21:30,  Tue:holiday", "We-Mo 11:00-15:00,17:00-21:30, Tu off");
        row("midnight ending a span", "11 AM to midnight", "11:00-24:00");
        // The word midnight overrides the digits: 12:00 as an end becomes 24:00. Left as noon, the
        // span would close twelve hours too early.
        row("12 midnight after a 24-hour time", "08:00-12:00 midnight", "08:00-24:00");
        row("midnight beginning a span", "midnight-6am", "00:00-06:00");
        row("12 noon", "12 noon - 8.45pm", "12:00-20:45");
        // Noon is 12:00, and the bare 8 is below 12, so it becomes 20:00. The word counts as a
        // clock time for the hour beside it.
        row("noon before an hour alone", "Mo-Sa 11 am-9 pm; Su Noon-8", "Mo-Sa 11:00-21:00; Su 12:00-20:00");
        // Days separated by spaces are joined as a list because a state follows and closes it. "Sa
        // Su" with nothing behind it stays an error.
        row("days with spaces before a state", "Mo-Fr 09:00-17:00; Sa Su PH off", "Mo-Fr 09:00-17:00; Sa,Su,PH off");
        row("days with spaces before a state after times", "Mo-Fr 10:00-12:00 Sa Su closed", "Mo-Fr 10:00-12:00; Sa,Su closed");
        // With a number in front, 月 is a month; without one, as in the next row, it is Monday.
        // Months that follow times start a new rule.
        row("a number before 月 is a month", "4月-9月 9:00-18:00 10月-3月 9:00-17:00", "Apr-Sep 09:00-18:00; Oct-Mar 09:00-17:00");
        row("月 alone stays Monday", "月-金 10:00-12:00", "Mo-Fr 10:00-12:00");
        // Neighbours that read as before or stay errors.
        row("day range in a month stays a date", "Jan 12-16", "Jan 12-16");
        row("week range stays weeks", "week 1-5", "week 01-05");
        row("nth range stays an nth range", "Su[1-2]", "Su[1-2]");
        row("hours after one month stay days", "Jun 10-19", "Jun 10-19");
        // Open all day and open from 09:00 contradict each other, so no reading is chosen.
        row("24/7 beside times", "24/7 09:00-23:00", "");
        row("Mar beside a month stays March", "Jan-Mar 10:00-12:00", "Jan-Mar 10:00-12:00");
        row("lone number", "9", "");
        row("lone number after a day", "Mo 9", "");
        row("lone twelve", "12", "");
        // Equal hours could mean no time at all, half a day or a whole one, so the value is
        // refused.
        row("same begin and end hour", "10-10", "");
        row("from the hour 24 to 00", "24-00", "");
        // A begin and end in rising order with no earlier span give no hint of the afternoon, so
        // the hours stay as typed.
        row("a span alone in the small hours stays", "Su 1-5", "Su 01:00-05:00");
        // Tuesday starts its own list. The end of Monday's span must not shift Tuesday's hours.
        row("spans of other days are not a list", "Mo 9-12; Tu 4-6", "Mo 09:00-12:00; Tu 04:00-06:00");
        row("a leading zero in a list keeps the 24-hour clock", "9-12, 04-06", "09:00-12:00,04:00-06:00");
        row("a listed span that begins later stays", "7-9, 10-11", "07:00-09:00,10:00-11:00");
        row("days after a state after times", "Mo-Su 18:00-21:00 off Th,Fr", "");
        // Once times already have a state, loose days behind it could belong to either side, so
        // the missing separator is not guessed.
        row("state after times, then days and a state", "Sa 16:00-22:00 off Su OFF", "");
        row("days without a state after a state", "Mo off Tu", "");
        row("full stop between spans without a space", "Mo-Fr 09:00-13:00.14:00-18:00", "");
        row("Latin c not before a time", "10:00-12:00 c", "");
        // Together with days and followed by times, the word keeps its holiday sense: holidays
        // falling on Saturday or Sunday. The comma and space keep this condition apart from Mo-Fr.
        row("days and holidays before times stay holidays", "Mo-Fr 11:00-22:00,Sa-Su Holiday 8:00-16:00", "Mo-Fr 11:00-22:00, PH Sa-Su 08:00-16:00");
        row("holidays without days stay holidays", "Mo-Fr 10:00-12:00; holidays", "Mo-Fr 10:00-12:00; PH");
        row("afternoon is not noon", "Su afternoon", "");
        row("days with spaces and nothing after them", "Sa Su", "");
        // PH before a day already means both together, so "PH Fr Su" could be a condition or a
        // list and is refused.
        row("a holiday before a day is not a list", "Mo-Th 11:00-17:00; Sa 14:00-17:00; PH Fr Su off", "");
        row("a range of numbers before 月 is not Monday", "4~9月:9:00~19:30\u300010~3月:9:00~19:00", "");
        row("no thirteenth month", "13月 10:00-12:00", "");
        row("hours past the day", "25-30", "");
        // Lu and Vi are Spanish, so Do is read as Sunday, while beside German or Dutch days it is
        // Thursday. The language is settled from the other days of the value, even across a
        // semicolon.
        row("Do beside Spanish days is Sunday", "Lu-Vi 08:00-18:00; Do off", "Mo-Fr 08:00-18:00; Su off");
        row("Do ending a Spanish range", "Lu-Do 08:00-22:00", "Mo-Su 08:00-22:00");
        row("French Di is Sunday", "Ma-Je 7:30-13:00, Ve 7:30-19:00, Di 8:30-12:30", "Tu-Th 07:30-13:00, Fr 07:30-19:00, Su 08:30-12:30");
        row("Dutch", "ma-vr 09:00-17:00; za 10:00-16:00", "Mo-Fr 09:00-17:00; Sa 10:00-16:00");
        row("Dutch Di and Do", "di-do 10:00-18:00; zo off", "Tu-Th 10:00-18:00; Su off");
        // Vr is Dutch and Lu is not, so the days point to two languages and ma has no single
        // reading.
        row("Dutch beside Spanish days", "ma-vr 09:00-17:00; Lu 10:00-12:00", "");
        row("Finnish Ma beside Finnish days", "Ma-Pe 10-17 La 10-14", "Mo-Fr 10:00-17:00; Sa 10:00-14:00");
        row("Ma beside Spanish days is Tuesday", "Ma-Vi 10:00-14:00", "Tu-Fr 10:00-14:00");
        // Ma is Monday in Dutch and Finnish but Tuesday in French and Spanish. With no other day
        // to decide, an error is better than the wrong day.
        row("Ma alone", "Ma 10:00-12:00", "");
        // It is open whether January still applies to Tuesday, so the missing separator is not
        // supplied as it is for plain weekday rules.
        row("days after a month rule", "Jan Mo 10:00-11:00 Tu 10:00-11:00", "");
        row("days without times after a rule", "Mo-Fr 10:00-12:00 Su", "");
        row("lone letters", "M 10:00-12:00", "");
        // Month and day cannot be told apart by form alone, and the slash has other meanings in
        // this syntax, so such dates are refused.
        row("dates with slashes", "12/24 10:00-12:00", "");
    }
    // Runs the same checks as roundTrip() for rows with a text and the checks of an unreadable
    // value for rows without one.
    void mapperSpellings()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, normalized);
        const OpeningHours oh(input, bothModes);
        // An empty expectation selects the error path. The early return matters: parsing the empty
        // text again below would test another value, not this one.
        if (normalized.isEmpty()) {
            QCOMPARE(oh.error(), OpeningHours::SyntaxError);
            QVERIFY(oh.normalizedExpression().isEmpty());
            return;
        }
        QVERIFY2(oh.error() != OpeningHours::SyntaxError, input.constData());
        QCOMPARE(oh.normalizedExpression(), normalized);
        const OpeningHours again(normalized, bothModes);
        QCOMPARE(again.error(), oh.error());
        QCOMPARE(again.normalizedExpression(), normalized);
    }

    // One column is enough, since the expected outcome is the same for all rows: a syntax error
    // and no text.
    void syntaxErrorsGiveNoText_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("unknown word") << QByteArray("foo");
        // Index 0 names no weekday and is refused in this plain form. The spelling Su[-0] inside a
        // month range is accepted, see formerExceptions_data().
        QTest::newRow("bad nth") << QByteArray("Su[0]");
        // A month holds at most five of one weekday, so a sixth cannot exist.
        QTest::newRow("nth beyond five") << QByteArray("Su[6]");
        QTest::newRow("falling nth range") << QByteArray("Su[3-2]");
        QTest::newRow("hour too large") << QByteArray("49:00");
        QTest::newRow("minute too large") << QByteArray("10:60");
        QTest::newRow("falling year range") << QByteArray("2020-2019");
        // After a range of months it is unclear which month the day 15 belongs to, so the list may
        // not go on with a bare day.
        QTest::newRow("day list after a month range") << QByteArray("Jan-Mar,15");
        // The first rule is complete, yet the whole value fails. Partial output would silently
        // drop Tuesday's hours.
        QTest::newRow("unfinished rule") << QByteArray("Mo 10:00-12:00; Tu 10:");
        QTest::newRow("garbage rule") << QByteArray("Mo 10:00-12:00; Tu foo");
        QTest::newRow("lone quote") << QByteArray("Mo \"");
    }
    // A broken value must give no text from either function, so a caller cannot store a damaged
    // half of the input.
    void syntaxErrorsGiveNoText()
    {
        QFETCH(QByteArray, input);
        const OpeningHours oh(input, bothModes);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        QVERIFY(oh.normalizedExpression().isEmpty());
        QVERIFY(oh.simplifiedExpression().isEmpty());
    }

    // Shapes whose normalized text used to read back as another rule, or not at all: each is now
    // written in full, or in the nearest spelling that reads back to the same rule and meaning.
    void formerExceptions_data()
    {
        // These rows are checked for meaning as well as for text, so an expected text has to
        // describe the same hours as its input, not just be stable.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("normalized");
        // Dec is written again although the date before it is in December too, because the range
        // runs on into another month.
        QTest::newRow("former: range into the next month after a day list") << QByteArray("Dec 24-26,Dec 31-Jan 1")
                                                                           << QByteArray("Dec 24-26,Dec 31-Jan 01");
        QTest::newRow("former: range into the next month after days") << QByteArray("Apr 13,14,20-22,Apr 27-May 05,May-Sep 08:45-17:25")
                                                                      << QByteArray("Apr 13,14,20-22,Apr 27-May 05,May-Sep 08:45-17:25");
        // The second date has no year and applies in any year. Writing 2020 in front of it, or
        // letting it shrink to a bare 15, would tie it to 2020.
        QTest::newRow("former: date without the year of the date before") << QByteArray("2020 Dec 1,Dec 15")
                                                                          << QByteArray("2020 Dec 01,Dec 15");
        QTest::newRow("former: day range without the year before") << QByteArray("2022 Mar 7,Mar 10-11")
                                                                   << QByteArray("2022 Mar 07,Mar 10-11");
        // The bare days 10-11 continue the dated month and inherit its year, so the year is
        // written out again. The row above differs: its repeated Mar starts a date without a year.
        QTest::newRow("former: days of a dated month") << QByteArray("2022 Mar 7,10-11") << QByteArray("2022 Mar 07,2022 Mar 10-11");
        // A bare 31 would take over the offset of -1 day from the date before it. Repeating the
        // month keeps the second date free of it.
        QTest::newRow("former: date without the day offset before") << QByteArray("Mar 01 -1 day,Mar 31")
                                                                   << QByteArray("Mar 01 -1 day,Mar 31");
        QTest::newRow("former: days after a year") << QByteArray("2020,8000-9000 10:00-22:00") << QByteArray("2020,8000-9000 10:00-22:00");
        QTest::newRow("former: days from 0 after a year") << QByteArray("4090,0-1") << QByteArray("4090,00-01");
        // In this syntax the value is a list: July 26 of any year, or the whole of 1966. Jan-Dec
        // makes the year a date, so it can follow another date.
        QTest::newRow("former: year after a date") << QByteArray("July 26, 1966") << QByteArray("Jul 26,1966 Jan-Dec");
        QTest::newRow("whitsun with a weekday offset") << QByteArray("whitsun -Sa 11:00-12:00") << QByteArray("whitsun -Sa 11:00-12:00");
        QTest::newRow("an end past the next midnight") << QByteArray("Mo-Fr 08:00-48:00") << QByteArray("Mo-Fr 08:00-48:00");
        // 25:00 is 01:00 on the next day. Rewriting the end to 24:00 would put it before the
        // begin, so 00:00 is kept here.
        QTest::newRow("an end of 00:00 after a begin past the next midnight") << QByteArray("Th 25:00-00:00")
                                                                              << QByteArray("Th 25:00-00:00");
        QTest::newRow("an end of 00:00 after a begin on the day") << QByteArray("Mo, We 18:00-00:00") << QByteArray("Mo,We 18:00-24:00");
        QTest::newRow("former: years in a date list") << QByteArray("2023e2013") << QByteArray("2023 Jan-Dec,2013 Jan-Dec");
        // A bare day in such a list takes the year before it and January, so 31 becomes 2020 Jan
        // 31.
        QTest::newRow("former: day of a year in a date list") << QByteArray("2023e2020e31")
                                                              << QByteArray("2023 Jan-Dec,2020 Jan-Dec,2020 Jan 31");
        QTest::newRow("former: days of a year in a date list") << QByteArray("2023e2020e31e2012021202")
                                                               << QByteArray("2023 Jan-Dec,2020 Jan-Dec,2020 Jan 31,2020 Jan 2012021202");
        // Day 0 differs by place: at a range's begin it is written 00, while alone after a year it
        // stands for the whole year and becomes Jan-Dec.
        QTest::newRow("former: days from 0 of a year in a date list") << QByteArray("2023e2020e0-31e5e0")
                                                                   << QByteArray("2023 Jan-Dec,2020 Jan-Dec,2020 Jan 00-31,2020 Jan 05,2020 Jan-Dec");
        QTest::newRow("former: days from 0 to no month's day of a year") << QByteArray("Dece5888e0-6202e1e25888")
                                                                       << QByteArray("Dec,5888 Jan-Dec,5888 Jan 00-6202,5888 Jan 01,5888 Jan 25888");
        // Written as a bare 2020, the year would be drawn into the date list before it, as "July
        // 26, 1966" is. The form 2020-2020 keeps it as the selector of a second rule.
        QTest::newRow("former: year of a rule after a date") << QByteArray("Jan 05-10, 2020-2020 Mo") << QByteArray("Jan 05-10, 2020-2020 Mo");
        QTest::newRow("former: year of a rule after a year") << QByteArray("2019, 2020-2020 week 05") << QByteArray("2019, 2020-2020 week 05");
        QTest::newRow("former: day 0 after a weekday of a month") << QByteArray("Mar Su[-1]-0OctTu-Fr: 11:00-17:00")
                                                                 << QByteArray("Mar Su[-1]-00,Oct Tu-Fr 11:00-17:00");
        QTest::newRow("former: whole month to a day") << QByteArray("Jun 0-Aug 31") << QByteArray("Jun 00-Aug 31");
        QTest::newRow("former: day to a whole month") << QByteArray("Jun 01-Aug 0") << QByteArray("Jun 01-Aug 00");
        QTest::newRow("former: day number no month has") << QByteArray("Apr 02200") << QByteArray("Apr 02200");
        // After easter a number behind the dash is the end of a range, so day 0 is written as 00.
        // A weekday there is an offset instead, and the next row sets it off with a space.
        QTest::newRow("former: day 0 after easter") << QByteArray("easter-0Fr 7:00") << QByteArray("easter-00 Fr 07:00");
        QTest::newRow("former: weekday offset of easter") << QByteArray("easter-Fr") << QByteArray("easter -Fr");
        QTest::newRow("former: weekday offset of a range begin") << QByteArray("Tu-Su 14:00-17:00; easter - Su - Nov 1: Su 12:00-17:00")
                                                                 << QByteArray("Tu-Su 14:00-17:00; easter -Su-Nov 01: Su 12:00-17:00");
        // The missing digit and dash are not guessed: 09:0 is 09:00, and the two times become
        // separate points in a list.
        QTest::newRow("former: weekday offset of a dated month") << QByteArray("Mo-We2023 Jul 0 -Su 09:0 18:00")
                                                                 << QByteArray("Mo-We, 2023 Jul 00 -Su 09:00,18:00");
        QTest::newRow("former: day offset of a month") << QByteArray("Jul 0 -2 days") << QByteArray("Jul 00 -2 days");
        // The last Sunday of July stands at both ends, which makes a range of one day.
        QTest::newRow("former: weekday offset of a month alone") << QByteArray("Jul 00 -Su") << QByteArray("Jul Su[-1]-Jul Su[-1]");
        QTest::newRow("former: weekday index 0 of a month") << QByteArray("Mar Su[-0]-0OctTu-Fr: 08:00-17:00")
                                                            << QByteArray("Mar Su[-0]-00,Oct Tu-Fr 08:00-17:00");
        QTest::newRow("former: whole month to a weekday of it") << QByteArray("Mar 00-Mar Su[-1] 08:00")
                                                                << QByteArray("Mar 00-Mar Su[-1] 08:00");
        QTest::newRow("former: weekday of a month to a date") << QByteArray("Dec Mo[2]-Dec 22 Mo-Fr 09:00-22:00")
                                                              << QByteArray("Dec Mo[2]-Dec 22 Mo-Fr 09:00-22:00");
        QTest::newRow("former: one year before a year") << QByteArray("Mo-SuSu2022a2022 2022 ") << QByteArray("Mo-Su,Su, 2022-2022 2022");
        QTest::newRow("former: one year before a dated month") << QByteArray("JeSu2022a2022 2022 Jan Th 13:00-16:30; off")
                                                               << QByteArray("Th,Su, 2022-2022 2022 Jan Th 13:00-16:30; off");
        QTest::newRow("former: one year before months of another") << QByteArray("Th2023Th2023 -2023 Jul 0 -2023 Jul 0")
                                                                   << QByteArray("Th, 2023 Th; 2023-2023 Jul 00-2023 Jul 00");
        QTest::newRow("former: colon after an empty comment") << QByteArray("\"x\"\"\":\"x\"\"\":") << QByteArray("\"x\"; \"\": \"x\"");
        // The range 02-02 is kept because of its step. A year behaves differently: "2013-2013/2"
        // loses both.
        QTest::newRow("former: single week with a step") << QByteArray("week 2- 2/52 Sa 10:00-14:00")
                                                         << QByteArray("week 02-02/52 Sa 10:00-14:00");
        // PH binds to Su alone, and Sa stays a rule in front. Joined with a plain comma, Sa could
        // be taken as part of the holiday condition.
        QTest::newRow("former: AND combination after a weekday") << QByteArray("Sa, Su PH off") << QByteArray("Sa, PH Su off");
        QTest::newRow("former: AND combination after a range") << QByteArray("Fr-So, PH Fr,Sa 13:00-19:00")
                                                               << QByteArray("Fr-Su, PH Fr,Sa 13:00-19:00");
        QTest::newRow("former: holiday before an AND combination") << QByteArray("SH, PH Sa-Su 06:30-19:00")
                                                                   << QByteArray("SH, PH Sa-Su 06:30-19:00");
        QTest::newRow("former: AND operand going on with other holidays") << QByteArray("SH Tu, PH Th 15:00-18:00")
                                                                          << QByteArray("SH Tu, PH Th 15:00-18:00");
        QTest::newRow("former: holiday in an AND operand") << QByteArray("SH Mo-Su, PH 10:00-21:00") << QByteArray("SH Mo-Su, PH 10:00-21:00");
        QTest::newRow("former: AND combination with an offset") << QByteArray("Mo, PH +1 day Mo-Sa 00:00-01:00")
                                                                << QByteArray("Mo, PH +1 day Mo-Sa 00:00-01:00");
        // Each rule first joins its own two halves to Su,PH. The selectors are then equal, so the
        // times merge under one list.
        QTest::newRow("former: rules joined in part") << QByteArray("Su, PH 11:00-12:00; Su, PH 14:30-17:00")
                                                      << QByteArray("Su,PH 11:00-12:00,14:30-17:00");
        // The list mixes a month, a year and days of that year: 1-0 runs from Jan 01 to the year's
        // end and carries 2025 at both ends.
        QTest::newRow("former: year's end after a day of no month in a list") << QByteArray("Dec 2025,1-0 Sep 10:00-12:00")
                                                                            << QByteArray("Dec,2025 Jan-Dec,2025 Jan 01-2025 Dec 31,Sep 10:00-12:00");
        QTest::newRow("former: year's end after easter of a year") << QByteArray("2025 easter-00 Mo") << QByteArray("2025 easter-00 Mo");
        QTest::newRow("former: holiday in an AND operand before other combinations")
            << QByteArray("PH Fr,SH Fr-Sa Fr,SH Fr 11:30-02:00") << QByteArray("PH Fr,Fr,SH Fr-Sa, SH,Fr 11:30-02:00");
        QTest::newRow("former: AND operand going on past other combinations") << QByteArray("PH Fr,PH Sa, SH Tu 10:00-12:00")
                                                                              << QByteArray("PH Fr,PH Sa, SH Tu 10:00-12:00");
        // The doubled year 2025-2025 shrinks to 2025 here, as both years then form a list in front
        // of the date. yearListBeforeDates() checks that such a text is read that way.
        QTest::newRow("former: two years before a date") << QByteArray("2024,2025-2025 Jan 01") << QByteArray("2024,2025 Jan 01");
        QTest::newRow("former: two years before easter") << QByteArray("2025,2024-2024 easter -2 days")
                                                         << QByteArray("2025,2024 easter -2 days");
        // Day 0 with no offset means the whole month, so Feb is enough.
        QTest::newRow("former: two years before day 0") << QByteArray("2780,2025-2025 Feb 00 Mo") << QByteArray("2780,2025 Feb Mo");
        QTest::newRow("former: two years before a large day and weeks") << QByteArray("2025,2780-2780 Jan 111,2147483647 week 05")
                                                                        << QByteArray("2025,2780 Jan 111,2147483647 week 05");
        QTest::newRow("former: two years, one with a step, before a range")
            << QByteArray("2025-2025/3,2011 Dec 25-Jan 05 week 01-10/2 Fr") << QByteArray("2025,2011 Dec 25-Jan 05 week 01-10/2 Fr");
        // The years of the second rule end up in front of both dates, and the days 05-10 and 20
        // share one month name.
        QTest::newRow("former: two years of a rule joined with the dates before") << QByteArray("Jan 05-10, 2025,2024-2024 Jan 20")
                                                                                  << QByteArray("2025,2024 Jan 05-10,20");
        // The step has no effect on a single year and goes, but the doubled form stays: a bare
        // 2025 before "2025 Mar" would read as something else.
        QTest::newRow("former: a year with a step before a dated month") << QByteArray("2025-2025/2 2025 Mar")
                                                                         << QByteArray("2025-2025 2025 Mar");
        QTest::newRow("former: a year with a step before dates") << QByteArray("2024-2024/2 Jan 01-05,Feb 02")
                                                                 << QByteArray("2024-2024 Jan 01-05,Feb 02");
        QTest::newRow("former: a year with a step after a date") << QByteArray("Jan 05-10, 2025-2025/2 Mo")
                                                                 << QByteArray("Jan 05-10, 2025-2025 Mo");
        QTest::newRow("former: a year after a date and a colon") << QByteArray("Jan 01:, 2025-2025 Mo") << QByteArray("Jan 01:, 2025-2025 Mo");
        QTest::newRow("former: a year after a year and a colon") << QByteArray("We, 2026-2026:, 2025-2025 Mo")
                                                                 << QByteArray("We, 2026:, 2025-2025 Mo");
        // The offset typed after Easter carries over to the bare days. 5-0 becomes Jan 05 to Dec
        // 31, each shifted by -3 days.
        QTest::newRow("former: days to the year's end after a range with an offset") << QByteArray("easter -3-3 days,5-0")
                                                                                     << QByteArray("easter-03 -3 days,Jan 05 -3 days-Dec 31 -3 days");
        QTest::newRow("former: day 0 of no month with a day offset") << QByteArray("easter-3 -3 days,0 Mo")
                                                                     << QByteArray("easter-03 -3 days,Jan 01 -3 days-Dec 31 -3 days Mo");
        // Day 0 as a begin is the year's first day, while the end 5 and the single day 7 fall to
        // January. All three carry the offset of +3 days.
        QTest::newRow("former: day 0 of no month with a day offset, to a day") << QByteArray("easter-3 +3 days,0-5,7")
                                                                               << QByteArray("easter-03 +3 days,Jan 01 +3 days-Jan 05 +3 days,Jan 07 +3 days");
        QTest::newRow("former: day 0 of no month of a year with a day offset") << QByteArray("2020 easter-3 -3 days,0 Mo")
            << QByteArray("2020 easter-03 -3 days,2020 Jan 01 -3 days-2020 Dec 31 -3 days Mo");
        QTest::newRow("former: day 0 of no month with a weekday offset, to a day") << QByteArray("easter-3 +Su,0-5 Mo")
                                                                                   << QByteArray("easter-03 +Su,Jan 01 +Su-Jan 05 +Su Mo");
        // Begin and end name the same midnight, so the span is empty. Writing the end as 24:00, as
        // is done after other begins on the day, would change its form and perhaps its reading.
        QTest::newRow("empty span at midnight") << QByteArray("We 24:00-00:00") << QByteArray("We 24:00-00:00");
        QTest::newRow("empty span at midnight beside others") << QByteArray("We-Fr 07:30-22:00, 24:00-00:00")
                                                              << QByteArray("We-Fr 07:30-22:00,24:00-00:00");
        QTest::newRow("former: rules joined in part, then times") << QByteArray("Su 09:00-15:00; Su, 09:00-15:00; PH off")
                                                                  << QByteArray("Su 09:00-15:00,09:00-15:00; PH off");
    }
    // Adds a check of meaning to the steps of roundTrip(). The objects use the constructor's
    // default mode here.
    void formerExceptions()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, normalized);
        OpeningHours oh(input);
        QVERIFY2(oh.error() != OpeningHours::SyntaxError, input.constData());
        QCOMPARE(oh.normalizedExpression(), normalized);
        OpeningHours again(normalized);
        QCOMPARE(again.error(), oh.error());
        QCOMPARE(again.normalizedExpression(), normalized);
        // A wrong text can be perfectly stable, for example one that lost a year, and would pass
        // the comparisons above if the row expected it. Comparing the evaluated meaning of both
        // texts catches that.
        QCOMPARE(meaningOverYear(normalized), meaningOverYear(input));
    }

    // Two years before dates also read as a date list (the whole year 2025, then a date of 2026);
    // the year list is what people mean, and the text stays as typed.
    void yearListBeforeDates_data()
    {
        // The second column holds a simpler text that must mean the same, not an expected output.
        // The input has to be typed in normalized form already, because the test compares the
        // output with it.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("sameMeaning");
        // The two readings differ in 2025: a year list matches only Jan 01, a date list the whole
        // year. The simpler text names 2025 alone, so the rows hold only while the compared period
        // leaves out the matching dates of 2026.
        QTest::newRow("date") << QByteArray("2025,2026 Jan 01") << QByteArray("2025 Jan 01");
        QTest::newRow("date range and times") << QByteArray("2025,2026 Jan 01-05 10:00-12:00") << QByteArray("2025 Jan 01-05 10:00-12:00");
        QTest::newRow("month") << QByteArray("2025,2026 Mar") << QByteArray("2025 Mar");
        QTest::newRow("easter") << QByteArray("2025,2026 easter") << QByteArray("2025 easter");
        QTest::newRow("date and weeks") << QByteArray("2025,2026 Jan 01-Mar 31 week 02-04") << QByteArray("2025 Jan 01-Mar 31 week 02-04");
        // A rule in front checks that the year list is also recognized when it does not open the
        // value.
        QTest::newRow("after another rule") << QByteArray("Mo 10:00-12:00; 2025,2026 Jan 01 off")
                                            << QByteArray("Mo 10:00-12:00; 2025 Jan 01 off");
    }
    // Text and meaning are both needed: the text alone would stay as typed under either reading,
    // and the meaning shows which one was taken.
    void yearListBeforeDates()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, sameMeaning);
        const OpeningHours oh(input);
        // Stricter than the other tests, which let errors other than a syntax error pass: these
        // values have to be free of any.
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(oh.normalizedExpression(), input);
        QCOMPARE(meaningOverYear(input), meaningOverYear(sameMeaning));
    }
};

// Creates a main() with a core application, so the tests need no display. The generated moc code
// is included below the class because Q_OBJECT is used in a source file and that code needs the
// full definition.
QTEST_GUILESS_MAIN(NormalizeTest)
#include "tst_normalize.moc"
