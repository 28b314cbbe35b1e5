// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/display.h>
#include "testutil.h"
#include <Vantor/intervalmodel.h>
#include "presentation/display_p.h"

#include <QMetaMethod>
#include <QTest>

#include <libintl.h>

#include <clocale>

using namespace Vantor;

// A day of the year as the expression language writes it, "Jan 08". Without a year the range
// recurs, so evaluation finds the closed time after it and the next opening before it.
static QByteArray dateText(QDate date)
{
    // The names are fixed in English because the expression language uses them; names from the
    // locale would not parse. The date has to be valid, since an invalid one has month 0 and would
    // index before the array.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QByteArray(months[date.month() - 1]) + ' ' + QByteArray::number(date.day()).rightJustified(2, '0');
}

// Today, unless 29 February lies within two weeks of it: a yearly range ending on it would not recur.
static QDate anchorDate()
{
    // The search covers the same 14 days either way that expand() can fill in. With 20 February
    // 2028 as today, offset 9 hits 29 February and the result is 5 April, whose own two weeks are
    // clear of it.
    QDate today = QDate::currentDate();
    for (int offset = -14; offset <= 14; ++offset) {
        const QDate date = today.addDays(offset);
        if (date.month() == 2 && date.day() == 29) {
            // The leap day is at most 14 days ahead or behind, so 45 days later it lies at least
            // 31 days back, outside the window.
            return today.addDays(45);
        }
    }
    return today;
}

// Fills "{-10}" and friends with the date that many days away from @p today.
static QByteArray expand(QByteArray pattern, QDate today)
{
    // Placeholders beyond 14 days stay in the text unfilled. The braces are part of the search, so
    // "{-1}" does not match inside "{-10}". With 10 January as today, "{-10}-{-1}" becomes "Dec
    // 31-Jan 09", a range across the new year.
    for (int offset = -14; offset <= 14; ++offset) {
        pattern.replace("{" + QByteArray::number(offset) + "}", dateText(today.addDays(offset)));
    }
    return pattern;
}

// Most slots build an expression around a chosen moment and pass both to currentStateAt(), so the
// remaining time is known to the second. metaObject() and currentTime() use the public Display
// entry instead, which takes no time. Rows with English text rely on no other catalogue language
// being selected, and translated() selects one for each row.
class DisplayTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // gettext ignores LANGUAGE under the C locale; C.UTF-8 is built into glibc.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        // Reads the catalogues from the build tree and not from an installed copy.
        bindtextdomain("vantor", VANTOR_LOCALE_BUILD_DIR);
        bind_textdomain_codeset("vantor", "UTF-8");
    }

    // Fixes what is visible through the meta-object: one method, its full signature and its
    // parameter name. Adding an invokable method, property or enum to Display makes these counts
    // fail.
    void metaObject()
    {
        const QMetaObject &mo = Display::staticMetaObject;
        QCOMPARE(mo.className(), "Vantor::Display");
        QCOMPARE(mo.methodCount(), 1);
        QCOMPARE(mo.propertyCount(), 0);
        QCOMPARE(mo.enumeratorCount(), 0);
        const QMetaMethod method = mo.method(0);
        QCOMPARE(method.methodSignature(), QByteArray("currentState(Vantor::OpeningHours)"));
        QCOMPARE(method.parameterNames(), QList<QByteArray>{QByteArray("oh")});
        QCOMPARE(method.returnMetaType(), QMetaType::fromType<QString>());

        Display display;
        QString result;
        // The call goes by meta-object as a caller without the C++ type would make it. Q_ARG needs
        // the type name with its namespace to match the signature above. "24/7" makes the result
        // independent of the clock.
        QVERIFY(method.invokeOnGadget(&display, Q_RETURN_ARG(QString, result), Q_ARG(Vantor::OpeningHours, OpeningHours(QByteArray("24/7")))));
        QCOMPARE(result, QStringLiteral("Open"));
        // Without a return slot the call still succeeds.
        QVERIFY(method.invokeOnGadget(&display, Q_ARG(Vantor::OpeningHours, OpeningHours(QByteArray("24/7")))));
    }

    // "now" is placed to the second before midnight of today (the anchor date), where the expressions' date ranges begin or end.
    void sentence_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<qint64>("secondsBeforeMidnight");
        QTest::addColumn<QString>("expected");

        // This range ends, and the one below begins, at the midnight that starts the anchor date.
        // Since sentence() puts "now" before that midnight, secondsBeforeMidnight is the time left
        // until the change.
        const QByteArray openUntilMidnight("{-10}-{-1}");
        const QByteArray opensAtMidnight("{0}-{10}");
        // Minutes are rounded up: 59 s and 60 s both give one minute, and 61 s gives two. The text
        // therefore does not announce zero minutes.
        QTest::newRow("open: 59 s") << openUntilMidnight << 59LL << QStringLiteral("Open for one more minute");
        QTest::newRow("open: 60 s") << openUntilMidnight << 60LL << QStringLiteral("Open for one more minute");
        QTest::newRow("open: 61 s") << openUntilMidnight << 61LL << QStringLiteral("Open for 2 more minutes");
        QTest::newRow("open: 89:59") << openUntilMidnight << 5399LL << QStringLiteral("Open for 90 more minutes");
        // From 90 minutes on the unit is hours, rounded to the nearest: 1.5 hours gives 2, and
        // 2:29:59 still gives 2. One second earlier it is "90 more minutes".
        QTest::newRow("open: 90 min") << openUntilMidnight << 5400LL << QStringLiteral("Open for 2 more hours");
        QTest::newRow("open: 2:29:59") << openUntilMidnight << 8999LL << QStringLiteral("Open for 2 more hours");
        QTest::newRow("open: 23:59:59") << openUntilMidnight << 86399LL << QStringLiteral("Open for 24 more hours");
        // Days start at exactly 24 hours and are rounded to the nearest as well: 129599 s is just
        // under 1.5 days and gives one, 129600 s gives two.
        QTest::newRow("open: 24 h") << openUntilMidnight << 86400LL << QStringLiteral("Open for one more day");
        QTest::newRow("open: 1 d 11:59:59") << openUntilMidnight << 129599LL << QStringLiteral("Open for one more day");
        QTest::newRow("open: 1 d 12:00") << openUntilMidnight << 129600LL << QStringLiteral("Open for 2 more days");
        QTest::newRow("open: 6 d 23:59:59") << openUntilMidnight << 604799LL << QStringLiteral("Open for 7 more days");
        // At seven full days the countdown stops and the plain state is shown. One second less
        // still gives "7 more days".
        QTest::newRow("open: 7 d") << openUntilMidnight << 604800LL << QStringLiteral("Currently open");

        QTest::newRow("closed: 59 s") << opensAtMidnight << 59LL << QStringLiteral("Currently closed, opens in one minute");
        QTest::newRow("closed: 61 s") << opensAtMidnight << 61LL << QStringLiteral("Currently closed, opens in 2 minutes");
        QTest::newRow("closed: 89:59") << opensAtMidnight << 5399LL << QStringLiteral("Currently closed, opens in 90 minutes");
        QTest::newRow("closed: 90 min") << opensAtMidnight << 5400LL << QStringLiteral("Currently closed, opens in 2 hours");
        QTest::newRow("closed: 23:59:59") << opensAtMidnight << 86399LL << QStringLiteral("Currently closed, opens in 24 hours");
        QTest::newRow("closed: 24 h") << opensAtMidnight << 86400LL << QStringLiteral("Currently closed, opens in one day");
        // 158400 s is 44 hours, or 1.83 days, which rounds to 2.
        QTest::newRow("closed: 44 h") << opensAtMidnight << 158400LL << QStringLiteral("Currently closed, opens in 2 days");
        QTest::newRow("closed: 6 d 23:59:59") << opensAtMidnight << 604799LL << QStringLiteral("Currently closed, opens in 7 days");
        QTest::newRow("closed: 7 d") << opensAtMidnight << 604800LL << QStringLiteral("Currently closed");

        // The comment of the current interval follows the whole sentence in parentheses. With a
        // closed interval it comes directly after the state, before "opens in".
        QTest::newRow("comment: open") << QByteArray("{-10}-{-1} open \"summer\"") << 7200LL << QStringLiteral("Open for 2 more hours (summer)");
        QTest::newRow("comment: open, a week left") << QByteArray("{-10}-{-1} open \"summer\"") << 604800LL << QStringLiteral("Currently open (summer)");
        // The closed rule covers the evening before midnight inside an opening that goes on.
        QTest::newRow("comment: closed") << QByteArray("00:00-24:00; {-1} 12:00-24:00 closed \"works\"") << 10800LL
                                         << QStringLiteral("Currently closed (works), opens in 3 hours");
        // The same closed rule seen 30 seconds before midnight, so that the comment is also
        // checked in the sentence with one minute.
        QTest::newRow("comment: closed in minutes") << QByteArray("00:00-24:00; {-1} 12:00-24:00 closed \"works\"") << 30LL
                                                    << QStringLiteral("Currently closed (works), opens in one minute");
        // Now is the closed time before the range, which has no comment. "summer" belongs to the
        // opening that follows and must not appear.
        QTest::newRow("comment: the next interval's is not shown") << QByteArray("{0}-{10} open \"summer\"") << 7200LL
                                                                   << QStringLiteral("Currently closed, opens in 2 hours");
        // A comment with placeholders of its own is shown as written.
        QTest::newRow("comment: verbatim") << QByteArray("{-10}-{-1} open \"%1 and %2\"") << 600LL << QStringLiteral("Open for 10 more minutes (%1 and %2)");

        // At midnight one opening passes into another, so the place does not close and no time
        // left is given, although the current interval ends in ten minutes.
        QTest::newRow("no change: open then open") << QByteArray("{-10}-{-1} open \"a\"; {0}-{10} open \"b\"") << 600LL << QStringLiteral("Currently open (a)");
        // What follows the closed time is unknown and not open, so no opening is promised.
        QTest::newRow("no change: closed then unknown") << QByteArray("{0}-{10} unknown \"call\"") << 600LL << QStringLiteral("Currently closed");

        // An interval without an end gives the short form "Open", while "Currently open" is for a
        // state that does end.
        QTest::newRow("open end: open") << QByteArray("24/7") << 600LL << QStringLiteral("Open");
        QTest::newRow("open end: open with comment") << QByteArray("24/7 open \"always\"") << 600LL << QStringLiteral("Open (always)");
        QTest::newRow("open end: closed") << QByteArray("off") << 600LL << QStringLiteral("Closed");
        QTest::newRow("open end: closed with comment") << QByteArray("off \"for good\"") << 600LL << QStringLiteral("Closed (for good)");
        // Unknown without an end gives a null string even though there is a comment. The row below
        // has an end, and there the comment alone is the text.
        QTest::newRow("open end: unknown") << QByteArray("24/7 unknown \"ask\"") << 600LL << QString();

        QTest::newRow("unknown: its comment") << QByteArray("{-10}-{-1} unknown \"ask at the desk\"") << 600LL << QStringLiteral("ask at the desk");

        QTest::newRow("error: syntax") << QByteArray("Mo-Fr 08:00-18:00 ((") << 600LL << QString();
        // The expression refers to public holidays, but no region is set on the value, so there is
        // no sentence.
        QTest::newRow("error: missing region") << QByteArray("PH off") << 600LL << QString();
        QTest::newRow("error: no expression") << QByteArray("") << 600LL << QString();
    }

    void sentence()
    {
        QFETCH(QByteArray, expression);
        QFETCH(qint64, secondsBeforeMidnight);
        QFETCH(QString, expected);
        // The date is read once and used for both the expression and "now". Two readings around
        // midnight could differ and shift the distance by a day.
        const QDate today = anchorDate();
        const OpeningHours oh(expand(expression, today), OpeningHours::IntervalMode);
        // An error is accepted just where the row expects a null string; a mistyped expression in
        // another row fails here and not with a confusing text.
        QVERIFY(oh.error() == OpeningHours::NoError || expected.isNull());
        const QDateTime now = QDateTime(today, QTime(0, 0)).addSecs(-secondsBeforeMidnight);
        const QString text = currentStateAt(oh, now);
        QCOMPARE(text, expected);
        // QString compares null and empty as equal, so the line above cannot tell them apart. "No
        // sentence" has to be null.
        QCOMPARE(text.isNull(), expected.isNull());
    }

    // A guessed end is no promise: inside the stretch after an open end time the sentence does not count down.
    void atTime_data()
    {
        // These rows use fixed dates without a time zone, read as local time, because open end
        // times depend on the weekday and the hour and not on a distance to midnight.
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected");
        // 2024-01-06 is a Saturday, 2024-01-08 a Monday.
        QTest::newRow("open end: before it") << QByteArray("Sa 09:30+") << "2024-01-06T09:29" << QStringLiteral("Currently closed, opens in one minute");
        QTest::newRow("open end: at it") << QByteArray("Sa 09:30+") << "2024-01-06T09:30" << QStringLiteral("Open");
        QTest::newRow("open end: inside the stretch") << QByteArray("Sa 09:30+") << "2024-01-06T13:29" << QStringLiteral("Open");
        // The stretch after 09:30 lasts four hours, so 13:30 is closed again. The next Saturday at
        // 09:30 is 6 days and 20 hours away, which rounds to 7 days and is still under the limit
        // for a countdown.
        QTest::newRow("open end: after the stretch") << QByteArray("Sa 09:30+") << "2024-01-06T13:30" << QStringLiteral("Currently closed, opens in 7 days");
        QTest::newRow("open end: with comment") << QByteArray("Sa 09:30+ open \"walk-ins\"") << "2024-01-06T10:00" << QStringLiteral("Open (walk-ins)");
        // The known opening at 14:00 does not turn the guessed stretch into a countdown either.
        QTest::newRow("open end: before another opening") << QByteArray("Mo 08:00+, Mo 14:00-18:00") << "2024-01-08T09:00" << QStringLiteral("Open");
        QTest::newRow("open end: late in the day") << QByteArray("22:00+") << "2024-01-08T23:00" << QStringLiteral("Open");
        // Within the known hours the end at 12:00 is not shown as "one more hour", since the open
        // end carries on from there. Once inside that stretch, the next row gives the short
        // "Open".
        QTest::newRow("open end: the known part goes on into the stretch") << QByteArray("10:00-12:00+") << "2024-01-08T11:00" << QStringLiteral("Currently open");
        QTest::newRow("open end: after the known part") << QByteArray("10:00-12:00+") << "2024-01-08T12:30" << QStringLiteral("Open");
        // Nothing opens again after this date, but the end at 10:26 is known: from 07:26 that is
        // exactly three hours.
        QTest::newRow("last opening: closed for ever after it") << QByteArray("2026 Dec 22 07:00-10:26") << "2026-12-22T07:26"
                                                                 << QStringLiteral("Open for 3 more hours");
        // The rule closes Saturdays and nothing ever opens, so even on a Friday the closed state
        // has no end and takes the short form.
        QTest::newRow("closed only: no end") << QByteArray("Sa off") << "2024-01-05T12:00" << QStringLiteral("Closed");
    }

    void atTime()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        const OpeningHours oh(expression, OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(currentStateAt(oh, QDateTime::fromString(now, Qt::ISODate)), expected);
    }

    // The same distances to midnight as in sentence_data(), in languages whose plural rules differ
    // from English.
    void translated_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<qint64>("secondsBeforeMidnight");
        QTest::addColumn<QString>("expected");
        const QByteArray open("{-10}-{-1}");
        const QByteArray closed("{0}-{10}");
        QTest::newRow("de: one minute") << QByteArray("de") << open << 59LL << QStringLiteral("Noch eine Minute geöffnet");
        QTest::newRow("de: minutes") << QByteArray("de") << open << 61LL << QStringLiteral("Noch 2 Minuten geöffnet");
        // Hours start at 90 minutes, so the hour count is never one.
        QTest::newRow("de: 60 minutes") << QByteArray("de") << closed << 3600LL << QStringLiteral("Derzeit geschlossen, öffnet in 60 Minuten");
        // 7200 s lies above the 90 minute border, so it is counted in hours, unlike the 3600 s of
        // the row before.
        QTest::newRow("de: hours") << QByteArray("de") << closed << 7200LL << QStringLiteral("Derzeit geschlossen, öffnet in 2 Stunden");
        QTest::newRow("de: one day") << QByteArray("de") << closed << 86400LL << QStringLiteral("Derzeit geschlossen, öffnet in einem Tag");
        QTest::newRow("de: days") << QByteArray("de") << closed << 158400LL << QStringLiteral("Derzeit geschlossen, öffnet in 2 Tagen");
        QTest::newRow("de: comment") << QByteArray("de") << QByteArray("{-10}-{-1} open \"Sommer\"") << 7200LL << QStringLiteral("Noch 2 Stunden geöffnet (Sommer)");
        QTest::newRow("de: plain") << QByteArray("de") << QByteArray("24/7") << 60LL << QStringLiteral("Geöffnet");
        // Russian writes the digit even for one, because the same word form also serves 21, as the
        // row with 1260 s shows. A fixed word for "one" would be wrong there.
        QTest::newRow("ru: one minute") << QByteArray("ru") << open << 59LL << QStringLiteral("Открыто ещё 1 минуту");
        // The forms to cover are those for 1 and 21, for 2 and 22, and for 5. 61 s rounds up to 2
        // minutes, 79200 s is 22 hours and 432000 s is 5 days.
        QTest::newRow("ru: 2 minutes") << QByteArray("ru") << open << 61LL << QStringLiteral("Открыто ещё 2 минуты");
        QTest::newRow("ru: 5 minutes") << QByteArray("ru") << open << 300LL << QStringLiteral("Открыто ещё 5 минут");
        QTest::newRow("ru: 21 minutes") << QByteArray("ru") << open << 1260LL << QStringLiteral("Открыто ещё 21 минуту");
        QTest::newRow("ru: 22 hours") << QByteArray("ru") << closed << 79200LL << QStringLiteral("Сейчас закрыто, откроется через 22 часа");
        QTest::newRow("ru: 5 days") << QByteArray("ru") << closed << 432000LL << QStringLiteral("Сейчас закрыто, откроется через 5 дней");
        QTest::newRow("ru: 1 day") << QByteArray("ru") << closed << 86400LL << QStringLiteral("Сейчас закрыто, откроется через 1 день");
        QTest::newRow("ru: plain") << QByteArray("ru") << QByteArray("off") << 60LL << QStringLiteral("Закрыто");
    }

    void translated()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, expression);
        QFETCH(qint64, secondsBeforeMidnight);
        QFETCH(QString, expected);
        // Has to come before currentStateAt(), which looks the text up in the catalogue. At the
        // end of the row the language is cleared again.
        const LanguageScope scope(language);
        const QDate today = anchorDate();
        const OpeningHours oh(expand(expression, today), OpeningHours::IntervalMode);
        QCOMPARE(currentStateAt(oh, QDateTime(today, QTime(0, 0)).addSecs(-secondsBeforeMidnight)), expected);
    }

    // The public entry reads the clock itself: openings a few hours away are far from any rounding border.
    void currentTime_data()
    {
        QTest::addColumn<qint64>("beginOffset"); // seconds from the current minute
        QTest::addColumn<qint64>("endOffset");
        QTest::addColumn<QString>("expected");
        // Seconds that pass within the minute do not change the text: a little under three hours
        // still rounds to 3.
        QTest::newRow("closed: opens in 3 hours") << 3 * 3600LL << 4 * 3600LL << QStringLiteral("Currently closed, opens in 3 hours");
        // 44 hours is 1.83 days, well away from the border at 1.5, and reads as 2 days.
        QTest::newRow("closed: opens in 2 days") << 44 * 3600LL << 45 * 3600LL << QStringLiteral("Currently closed, opens in 2 days");
        QTest::newRow("open: 2 more hours") << -3600LL << 2 * 3600LL << QStringLiteral("Open for 2 more hours");
        // Minutes round up, so 30 minutes less up to 59 seconds still reads 30. In the following
        // minute it would read 29.
        QTest::newRow("open: 30 more minutes") << -3600LL << 30 * 60LL << QStringLiteral("Open for 30 more minutes");
    }

    void currentTime()
    {
        QFETCH(qint64, beginOffset);
        QFETCH(qint64, endOffset);
        // Starting before second 50 leaves at least ten seconds to build the value and ask twice.
        // Expressions hold whole minutes, so the distance would be a minute short after the
        // change.
        QFETCH(QString, expected);
        // Keep clear of a minute boundary, so that the minute the expression is built for is still "now".
        while (QTime::currentTime().second() >= 50) {
            QTest::qWait(200);
        }
        QDateTime minute = QDateTime::currentDateTime();
        // Drops the seconds and milliseconds, so that both ends fall on whole minutes as the
        // expression writes them.
        minute.setTime(QTime(minute.time().hour(), minute.time().minute()));
        // Example: at 23:10 the row with two more hours begins at 22:10 and ends at 01:10 on the
        // next day. The expression then has the date of the begin and "22:10-01:10".
        const QDateTime begin = minute.addSecs(beginOffset);
        const QDateTime end = minute.addSecs(endOffset);
        // One span on the begin's date; an end past midnight is written on the next day's clock.
        const QByteArray expression = dateText(begin.date()) + ' ' + begin.toString(QStringLiteral("hh:mm")).toLatin1() + '-'
            + end.toString(QStringLiteral("hh:mm")).toLatin1();
        const OpeningHours oh(expression, OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(Display::currentState(oh), expected);

        // The model has a currentState() of its own, which has to give the same sentence as the
        // static call. It is asked within the same minute, so one expected text serves both.
        IntervalModel model;
        model.setOpeningHours(oh);
        QCOMPARE(model.currentState(), expected);
    }
};

// No window system is needed: the macro creates a QCoreApplication. The moc output follows because
// the Q_OBJECT class is defined here and not in a header.
QTEST_GUILESS_MAIN(DisplayTest)
#include "tst_display.moc"
