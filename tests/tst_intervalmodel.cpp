// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/display.h>
#include <Vantor/intervalmodel.h>
#include "presentation/intervalmodel_p.h"
#include "testutil.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QSignalSpy>
#include <QTest>

using namespace Vantor;

// Exercises IntervalModel, a list with one row per day, and intervalsOfDay, which cuts evaluated
// opening hours into the intervals of a single day. Model tests set a date range and an
// expression, then read the rows back through roles; the last two slots leave the model out and
// drive intervalsOfDay with evaluator lambdas. Intervals are compared as short texts that describe
// writes relative to their day. The default locale is shared by the whole process and decides day
// names, time formats and the start of the week, so init sets it again before each test.
static QDateTime at(QDate date, int hour, int minute)
{
    return QDateTime(date, QTime(hour, minute));
}

// "hh:mm-hh:mm State", with "24:00" for the next midnight and "~hh:mm" for an estimated end.
static QString describe(const Interval &interval, QDate date)
{
    // The order of the cases matters. For 8 January, midnight of the 9th becomes 24:00; without
    // that case it would take the long form with the full date, since its date is already the next
    // day.
    const auto clock = [date](const QDateTime &dt) {
        if (!dt.isValid()) {
            return QStringLiteral("open");
        }
        if (dt.date() == date.addDays(1) && dt.time() == QTime(0, 0)) {
            return QStringLiteral("24:00");
        }
        return dt.date() == date ? dt.toString(QStringLiteral("hh:mm")) : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    };
    QString text = clock(interval.begin()) + QLatin1Char('-') + clock(interval.end()) + QLatin1Char(' ')
        + QString::fromLatin1(QMetaEnum::fromType<Interval::State>().valueToKey(interval.state()));
    // The estimate appears only with the flag, so an expected text without ~ also asserts that the
    // flag is clear.
    if (interval.hasOpenEndTime()) {
        text += QStringLiteral(" ~") + clock(interval.estimatedEnd());
    }
    return text;
}

static QStringList describe(const std::vector<Interval> &intervals, QDate date)
{
    QStringList texts;
    for (const Interval &interval : intervals) {
        texts.append(describe(interval, date));
    }
    return texts;
}

static std::vector<Interval> rowIntervals(const IntervalModel &model, int row)
{
    return model.data(model.index(row, 0), IntervalModel::IntervalsRole).value<std::vector<Interval>>();
}

// Errors are not checked here: rows compares with NoError itself, while badInput passes
// expressions that are meant to fail.
static OpeningHours parsed(const char *expression)
{
    return OpeningHours(QByteArray(expression), OpeningHours::IntervalMode);
}

// An invalid QDateTime leaves that side open. No estimate is set, so with openEndTime the
// estimated end is the end itself.
static Interval make(const QDateTime &begin, const QDateTime &end, Interval::State state, bool openEndTime = false)
{
    Interval interval;
    interval.setBegin(begin);
    interval.setEnd(end);
    interval.setState(state);
    interval.setOpenEndTime(openEndTime);
    return interval;
}

// Each slot builds its own data. Where a QAbstractItemModelTester is used, it is attached before
// the first setter, so it watches the resets and reports broken model rules as test failures.
class IntervalModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row. beginOfWeek and
    // formatTimeColumnHeader set other default locales, which would otherwise carry over into
    // later tests.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void newModel()
    {
        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The default range spans seven days, yet there are no rows: without an expression the
        // error is Null and the model stays empty.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.beginDate(), QDate::currentDate());
        QCOMPARE(model.endDate(), QDate::currentDate().addDays(7));
        QCOMPARE(model.openingHours().error(), OpeningHours::Null);
        QVERIFY(model.currentState().isNull());

        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.value(Qt::DisplayRole), QByteArray("display"));
        // Role numbers are written out from Qt::UserRole, which is 256. A role inserted in the
        // middle would shift the later ones and fail here.
        QCOMPARE(names.value(256), QByteArray("intervals"));
        QCOMPARE(names.value(257), QByteArray("date"));
        QCOMPARE(names.value(258), QByteArray("dayBegin"));
        QCOMPARE(names.value(259), QByteArray("shortDayName"));
        QCOMPARE(names.value(260), QByteArray("isToday"));
    }

    void metaObject()
    {
        const QMetaObject &mo = IntervalModel::staticMetaObject;
        QCOMPARE(mo.className(), "Vantor::IntervalModel");
        QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 4);
        const QList<QByteArray> properties{"openingHours", "beginDate", "endDate", "currentState"};
        // Runs parallel to the property order. currentState has no signal of its own but shares
        // the one of the opening hours, and it is the one property without a setter, hence i < 3
        // below.
        const QList<QByteArray> notifiers{"openingHoursChanged", "beginDateChanged", "endDateChanged", "openingHoursChanged"};
        for (int i = 0; i < 4; ++i) {
            const QMetaProperty property = mo.property(mo.propertyOffset() + i);
            QCOMPARE(QByteArray(property.name()), properties[i]);
            QCOMPARE(property.notifySignal().name(), notifiers[i]);
            QCOMPARE(property.isWritable(), i < 3);
        }
        QCOMPARE(QByteArray(mo.property(mo.propertyOffset()).typeName()), QByteArray("Vantor::OpeningHours"));

        QCOMPARE(mo.methodCount() - mo.methodOffset(), 5);
        const QList<QByteArray> methods{"openingHoursChanged()", "beginDateChanged()", "endDateChanged()",
                                        "beginOfWeek(QDateTime)", "formatTimeColumnHeader(int,int)"};
        for (int i = 0; i < 5; ++i) {
            const QMetaMethod method = mo.method(mo.methodOffset() + i);
            QCOMPARE(method.methodSignature(), methods[i]);
            QCOMPARE(method.methodType(), i < 3 ? QMetaMethod::Signal : QMetaMethod::Method);
        }
    }

    // Entry n of the expected list is the day begin plus n, and the length of the list sets the
    // length of the date range. The intervals of a day run without gaps from 00:00 to 24:00,
    // closed stretches included.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QList<QStringList>>("rows");

        const QStringList day{QStringLiteral("00:00-08:00 Closed"), QStringLiteral("08:00-18:00 Open"), QStringLiteral("18:00-24:00 Closed")};
        QTest::newRow("daily: 08:00-18:00") << QByteArray("08:00-18:00") << QDate(2024, 1, 8) << QList<QStringList>{day, day, day};
        // 31 March 2024 has 23 hours in Europe/Berlin.
        QTest::newRow("daily: across the start of summer time") << QByteArray("Mo-Su 08:00-18:00") << QDate(2024, 3, 30)
                                                                << QList<QStringList>{day, day, day};
        // The opening has no change at all, so the day limits alone cut it into one piece per day.
        QTest::newRow("daily: 24/7") << QByteArray("24/7") << QDate(2024, 1, 8)
                                     << QList<QStringList>{{QStringLiteral("00:00-24:00 Open")}, {QStringLiteral("00:00-24:00 Open")}};
        QTest::newRow("overnight: Monday evening into Tuesday")
            << QByteArray("Mo 22:00-02:00") << QDate(2024, 1, 8)
            << QList<QStringList>{{QStringLiteral("00:00-22:00 Closed"), QStringLiteral("22:00-24:00 Open")},
                                  {QStringLiteral("00:00-02:00 Open"), QStringLiteral("02:00-24:00 Closed")},
                                  {QStringLiteral("00:00-24:00 Closed")}};
        // 12 January 2024 is a Friday, so the four rows run from Friday to Monday.
        QTest::newRow("weekdays: weekend closed all day")
            << QByteArray("Mo-Fr 08:00-18:00") << QDate(2024, 1, 12)
            << QList<QStringList>{day, {QStringLiteral("00:00-24:00 Closed")}, {QStringLiteral("00:00-24:00 Closed")}, day};
        // The rest of the day is closed: the limit is the day end and the four-hour cap decides.
        QTest::newRow("open end: capped at four hours")
            << QByteArray("10:00-18:00+") << QDate(2024, 1, 8)
            << QList<QStringList>{{QStringLiteral("00:00-10:00 Closed"), QStringLiteral("10:00-18:00 Open"), QStringLiteral("18:00-22:00 Open ~22:00"),
                                   QStringLiteral("22:00-24:00 Closed")}};
        // The gap to the next opening lasts from 18:00 to 19:00. Half of it is 30 minutes, well
        // below the four-hour cap, so the guess ends at 18:30 and the rest of the gap is closed.
        QTest::newRow("open end: halfway to the next opening")
            << QByteArray("10:00-18:00+,19:00-21:00") << QDate(2024, 1, 8)
            << QList<QStringList>{{QStringLiteral("00:00-10:00 Closed"), QStringLiteral("10:00-18:00 Open"), QStringLiteral("18:00-18:30 Open ~18:30"),
                                   QStringLiteral("18:30-19:00 Closed"), QStringLiteral("19:00-21:00 Open"), QStringLiteral("21:00-24:00 Closed")}};
        // There is no ~ in the expected text: an interval that reaches midnight ends there as an
        // ordinary one, and no guessed piece follows it.
        QTest::newRow("open end: reaching midnight clears the flag")
            << QByteArray("20:00-24:00+") << QDate(2024, 1, 8)
            << QList<QStringList>{{QStringLiteral("00:00-20:00 Closed"), QStringLiteral("20:00-24:00 Open")}};
    }

    void rows()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDate, begin);
        QFETCH(QList<QStringList>, rows);

        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setBeginDate(begin);
        // The end date is exclusive: three expected rows from 8 January give 11 January.
        model.setEndDate(begin.addDays(rows.size()));
        const OpeningHours oh = parsed(expression.constData());
        QCOMPARE(oh.error(), OpeningHours::NoError);
        model.setOpeningHours(oh);

        QCOMPARE(model.rowCount(), rows.size());
        for (int row = 0; row < rows.size(); ++row) {
            const QDate date = begin.addDays(row);
            QCOMPARE(model.data(model.index(row, 0), IntervalModel::DateRole).toDate(), date);
            QCOMPARE(describe(rowIntervals(model, row), date), rows[row]);
        }
    }

    // Each row breaks one thing, either the expression or the date range, and leaves the other
    // usable. Either fault alone has to empty the model.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        const QDate monday(2024, 1, 8);
        QTest::newRow("error: syntax") << QByteArray("Mo-Fr 08:00-18:00 bogus ((") << monday << monday.addDays(7);
        QTest::newRow("error: missing region") << QByteArray("PH off") << monday << monday.addDays(7);
        QTest::newRow("error: no expression") << QByteArray() << monday << monday.addDays(7);
        QTest::newRow("range: empty") << QByteArray("08:00-18:00") << monday << monday;
        QTest::newRow("range: inverted") << QByteArray("08:00-18:00") << monday << monday.addDays(-3);
        QTest::newRow("range: invalid begin") << QByteArray("08:00-18:00") << QDate() << monday;
        QTest::newRow("range: invalid end") << QByteArray("08:00-18:00") << monday << QDate();
    }

    void badInput()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setBeginDate(begin);
        model.setEndDate(end);
        model.setOpeningHours(parsed(expression.constData()));
        QCOMPARE(model.rowCount(), 0);
        // Row 0 does not exist, so asking for it must give an invalid QVariant and not the date of
        // some day.
        QVERIFY(!model.data(model.index(0, 0), IntervalModel::DateRole).isValid());
    }

    void longRange()
    {
        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDate begin(2024, 1, 1);
        model.setBeginDate(begin);
        model.setEndDate(begin.addYears(10));
        model.setOpeningHours(parsed("Mo-Fr 08:00-18:00"));
        // Ten years make 10 * 365 = 3650 days plus the leap days of 2024, 2028 and 2032. The last
        // row therefore has index 3652.
        QCOMPARE(model.rowCount(), 3653);
        // 31 December 2033 is a Saturday, 30 December a Friday.
        QCOMPARE(describe(rowIntervals(model, 3652), QDate(2033, 12, 31)), QStringList{QStringLiteral("00:00-24:00 Closed")});
        QCOMPARE(rowIntervals(model, 3651).size(), std::size_t(3));
    }

    void roles()
    {
        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The range below runs from three days back up to, but not including, four days ahead:
        // seven rows, with today at row 3.
        const QDate today = QDate::currentDate();
        model.setBeginDate(today.addDays(-3));
        model.setEndDate(today.addDays(4));
        model.setOpeningHours(parsed("08:00-18:00"));
        QCOMPARE(model.rowCount(), 7);

        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const QDate date = today.addDays(row - 3);
            QCOMPARE(model.data(index, Qt::DisplayRole).toString(), QLocale().toString(date, QLocale::ShortFormat));
            QCOMPARE(model.data(index, IntervalModel::DateRole).toDate(), date);
            QCOMPARE(model.data(index, IntervalModel::DayBeginRole).toDateTime(), at(date, 0, 0));
            QCOMPARE(model.data(index, IntervalModel::ShortDayNameRole).toString(), QLocale().standaloneDayName(date.dayOfWeek(), QLocale::ShortFormat));
            QCOMPARE(model.data(index, IntervalModel::IsTodayRole).toBool(), row == 3);
            QVERIFY(!model.data(index, Qt::DecorationRole).isValid());
            // The number after the last role is unknown to the model and must give an invalid
            // QVariant, not a default value.
            QVERIFY(!model.data(index, IntervalModel::IsTodayRole + 1).isValid());
        }
        // The loop compares with the default locale. This check names German outright, so it also
        // confirms that the default set by init is in effect.
        QCOMPARE(model.data(model.index(0, 0), IntervalModel::ShortDayNameRole).toString(),
                 QLocale(QLocale::German).standaloneDayName(today.addDays(-3).dayOfWeek(), QLocale::ShortFormat));
        QVERIFY(!model.data(QModelIndex(), IntervalModel::DateRole).isValid());
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.currentState(), Display::currentState(model.openingHours()));
        QVERIFY(!model.currentState().isEmpty());
    }

    // The intervals arrive as a sequence a view (and QML) can iterate without knowing the vector type.
    void intervalsAsSequence()
    {
        IntervalModel model;
        model.setBeginDate(QDate(2024, 1, 8));
        model.setEndDate(QDate(2024, 1, 9));
        model.setOpeningHours(parsed("08:00-18:00"));
        const QVariant value = model.data(model.index(0, 0), IntervalModel::IntervalsRole);
        QCOMPARE(value.metaType().name(), "std::vector<Vantor::Interval>");
        QVERIFY(value.canConvert<QSequentialIterable>());
        // Reads the elements as QVariants through the metatype system; canConvert above makes sure
        // that the vector can be seen this way.
        const QSequentialIterable sequence = value.value<QSequentialIterable>();
        QCOMPARE(sequence.size(), 3);
        QStringList states;
        for (const QVariant &element : sequence) {
            states.append(QString::fromLatin1(QMetaEnum::fromType<Interval::State>().valueToKey(element.value<Interval>().state())));
        }
        QCOMPARE(states, (QStringList{QStringLiteral("Closed"), QStringLiteral("Open"), QStringLiteral("Closed")}));
    }

    // The spies are not cleared, so counts add up from block to block. They must exist before the
    // first setter, or its signals would be missed.
    void signalsAndResets()
    {
        IntervalModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ohChanged(&model, &IntervalModel::openingHoursChanged);
        QSignalSpy beginChanged(&model, &IntervalModel::beginDateChanged);
        QSignalSpy endChanged(&model, &IntervalModel::endDateChanged);
        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        const OpeningHours oh = parsed("08:00-18:00");
        model.setOpeningHours(oh);
        QCOMPARE(ohChanged.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(model.rowCount(), 7);

        // An equal value still notifies and rebuilds.
        model.setOpeningHours(oh);
        QCOMPARE(ohChanged.count(), 2);
        QCOMPARE(reset.count(), 2);

        // The date setters compare first: an unchanged date gives neither signal nor reset, unlike
        // an equal value in setOpeningHours above.
        model.setBeginDate(model.beginDate());
        model.setEndDate(model.endDate());
        QCOMPARE(beginChanged.count(), 0);
        QCOMPARE(endChanged.count(), 0);
        QCOMPARE(reset.count(), 2);
        QCOMPARE(model.rowCount(), 7);

        model.setBeginDate(model.beginDate().addDays(2));
        QCOMPARE(beginChanged.count(), 1);
        QCOMPARE(reset.count(), 3);
        QCOMPARE(model.rowCount(), 5);

        // Begin and end now coincide, which empties the model but is still a change of the end
        // date, with its signal and reset. The opening hours signal stays at 2, as date changes do
        // not emit it.
        model.setEndDate(model.beginDate());
        QCOMPARE(endChanged.count(), 1);
        QCOMPARE(reset.count(), 4);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(ohChanged.count(), 2);
    }

    // The week starts on Monday for Germany and on Sunday for the United States. 8 January 2024 is
    // a Monday.
    void beginOfWeek_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<QDate>("expected");
        const QLocale monday(QLocale::German, QLocale::Germany);
        const QLocale sunday(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("monday first: wednesday") << monday << at(QDate(2024, 1, 10), 15, 0) << QDate(2024, 1, 8);
        QTest::newRow("monday first: monday itself") << monday << at(QDate(2024, 1, 8), 0, 0) << QDate(2024, 1, 8);
        // Sunday comes last here, six days after its Monday: 14 - 6 = 8. With Sunday first, the
        // same date begins a week of its own in the next row.
        QTest::newRow("monday first: sunday") << monday << at(QDate(2024, 1, 14), 23, 59) << QDate(2024, 1, 8);
        QTest::newRow("sunday first: sunday itself") << sunday << at(QDate(2024, 1, 14), 12, 0) << QDate(2024, 1, 14);
        QTest::newRow("sunday first: saturday") << sunday << at(QDate(2024, 1, 13), 12, 0) << QDate(2024, 1, 7);
        QTest::newRow("sunday first: monday") << sunday << at(QDate(2024, 1, 8), 12, 0) << QDate(2024, 1, 7);
        QTest::newRow("invalid") << monday << QDateTime() << QDate();
    }

    void beginOfWeek()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, dt);
        QFETCH(QDate, expected);
        // Must precede the call, as beginOfWeek takes no locale and goes by the default one.
        QLocale::setDefault(locale);
        const IntervalModel model;
        QCOMPARE(model.beginOfWeek(dt), expected);
    }

    void formatTimeColumnHeader_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("expected");
        const QLocale de(QLocale::German, QLocale::Germany);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("valid: de") << de << 8 << 0 << QStringLiteral("08:00");
        QTest::newRow("valid: de last minute") << de << 23 << 59 << QStringLiteral("23:59");
        // The expected text comes from QLocale, because details such as the space before AM or PM
        // depend on the locale data of the Qt in use.
        QTest::newRow("valid: us") << us << 8 << 30 << us.toString(QTime(8, 30), QLocale::NarrowFormat);
        // QTime accepts hours 0 to 23, so 24:00 is no valid time and the header stays empty.
        QTest::newRow("invalid: 24:00") << de << 24 << 0 << QString();
        QTest::newRow("invalid: negative hour") << de << -1 << 0 << QString();
        QTest::newRow("invalid: minute 60") << de << 12 << 60 << QString();
    }

    void formatTimeColumnHeader()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        const IntervalModel model;
        const QString text = model.formatTimeColumnHeader(hour, minute);
        QCOMPARE(text, expected);
        QCOMPARE(text.isEmpty(), expected.isEmpty());
    }

    // Evaluation that stalls must not keep the row going: it ends where evaluation stops moving.
    void stalledEvaluation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // The number selects the case in the switch below. In the stall rows 00:00-08:00 is kept
        // and the interval after it dropped, as that one does not move past 08:00.
        QTest::newRow("stall: the same interval again") << 0 << QStringList{QStringLiteral("00:00-08:00 Open")};
        QTest::newRow("stall: end before begin") << 1 << QStringList{QStringLiteral("00:00-08:00 Open")};
        QTest::newRow("stall: empty interval") << 2 << QStringList{QStringLiteral("00:00-08:00 Open")};
        // Evaluation gives no points any more: one that does not move on ends the row like the stalls above.
        QTest::newRow("stall: point with open end time") << 3 << QStringList{QStringLiteral("00:00-08:00 Open")};
        // An interval without bounds covers the rest of the day, so it is kept: its end is cut to
        // 24:00, while its begin stays open.
        QTest::newRow("moves: an invalid interval ends the row") << 4 << QStringList{QStringLiteral("00:00-08:00 Open"), QStringLiteral("open-24:00 Invalid")};
    }

    void stalledEvaluation()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        const QDate date(2024, 1, 8);
        const Interval first = make(at(date, 0, 0), at(date, 8, 0), Interval::Open);
        int calls = 0;
        // The first function answers for a point in time, the second gives the interval after a
        // previous one. Both capture by reference, so the locals they use must outlive the
        // evaluator.
        const DayEvaluator evaluator{
            [&](const QDateTime &) { return first; },
            [&](const Interval &previous) {
                ++calls;
                switch (kind) {
                case 0:
                    return previous;
                case 1:
                    return make(at(date, 8, 0), at(date, 7, 0), Interval::Closed);
                case 2:
                    return make(at(date, 8, 0), at(date, 8, 0), Interval::Closed);
                case 3:
                    // The return after this branch is reached only if the point was accepted and
                    // passed back in. It would go on at 08:00 plus 3600 seconds, 09:00, and the
                    // row would hold more than the one expected interval.
                    if (!previous.hasOpenEndTime()) {
                        return make(at(date, 8, 0), at(date, 8, 0), Interval::Open, true);
                    }
                    return make(previous.end().addSecs(3600), QDateTime(), Interval::Closed);
                default:
                    return Interval();
                }
            },
        };
        QCOMPARE(describe(intervalsOfDay(evaluator, at(date, 0, 0), at(date.addDays(1), 0, 0)), date), expected);
        // The text alone would not show needless polling: a row that gives up after many repeats
        // looks the same.
        QVERIFY(calls <= 2);
    }

    // The model takes the intervals as evaluation gives them, guessed ends included, and estimates nothing itself.
    void intervalsAsEvaluated()
    {
        const QDate date(2024, 1, 8);
        // The pieces join without gaps, and the last two are both closed, so the test also shows
        // that neighbours of equal state are not merged.
        const std::vector<Interval> evaluated{
            make(at(date, 0, 0), at(date, 10, 0), Interval::Closed),
            make(at(date, 10, 0), at(date, 18, 0), Interval::Open, true),
            make(at(date, 18, 0), at(date, 18, 30), Interval::Closed),
            make(at(date, 18, 30), at(date.addDays(1), 0, 0), Interval::Closed),
        };
        const DayEvaluator evaluator{
            [&](const QDateTime &) { return evaluated.front(); },
            [&](const Interval &previous) {
                // Finds the successor by end time: a previous end of 10:00 matches index 0 and
                // gives the 10:00-18:00 piece. The bound i + 1 keeps the access in range and
                // leaves the last piece without a successor.
                for (std::size_t i = 0; i + 1 < evaluated.size(); ++i) {
                    if (evaluated[i].end() == previous.end()) {
                        return evaluated[i + 1];
                    }
                }
                return Interval();
            },
        };
        const auto row = intervalsOfDay(evaluator, at(date, 0, 0), at(date.addDays(1), 0, 0));
        // The ~18:00 is the plain end, since no estimate was set. A guess added while building the
        // row would show up as a different time.
        QCOMPARE(describe(row, date),
                 (QStringList{QStringLiteral("00:00-10:00 Closed"), QStringLiteral("10:00-18:00 Open ~18:00"), QStringLiteral("18:00-18:30 Closed"),
                              QStringLiteral("18:30-24:00 Closed")}));
        for (const auto &iv : row) {
            QVERIFY(iv.begin() <= iv.end());
        }
    }
};

QTEST_GUILESS_MAIN(IntervalModelTest)
#include "tst_intervalmodel.moc"
