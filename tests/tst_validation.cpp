// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"
#include "rewrite/capability_p.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Vantor;

// Checks which error code an opening hours value ends up with, given its text, the allowed modes
// and the context set on the object. Two tables drive the bulk of it: one goes through the public
// class and compares error(), the other parses a single rule and compares the bitmask from
// requiredCapabilities(). Each "_data" slot fills the rows that the slot of the same base name
// fetches, one run per row. The remaining tests change location, region, time zone or the stored
// error afterwards and check whether the error is recomputed or kept.
Q_DECLARE_METATYPE(OpeningHours::Modes)

namespace {
constexpr auto none = OpeningHours::Modes();
// Wrapped in Modes because a table cell must have exactly its column's type; the bare enumerator
// would not match the "modes" column.
constexpr auto interval = OpeningHours::Modes(OpeningHours::IntervalMode);
constexpr auto point = OpeningHours::Modes(OpeningHours::PointInTimeMode);
constexpr auto both = OpeningHours::IntervalMode | OpeningHours::PointInTimeMode;
}

class ValidationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errors_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<OpeningHours::Modes>("modes");
        QTest::addColumn<bool>("location");
        // Error codes travel as int, so every row casts its enumerator and errors() casts
        // oh.error() before comparing.
        QTest::addColumn<int>("error");

        QTest::newRow("interval: interval mode") << QByteArray("Mo-Fr 08:00-18:00") << interval << false << int(OpeningHours::NoError);
        QTest::newRow("interval: point mode") << QByteArray("Mo-Fr 08:00-18:00") << point << false << int(OpeningHours::IncompatibleMode);
        QTest::newRow("interval: both modes") << QByteArray("Mo-Fr 08:00-18:00") << both << false << int(OpeningHours::NoError);
        QTest::newRow("interval: open end") << QByteArray("10:00+") << interval << false << int(OpeningHours::NoError);
        QTest::newRow("interval: open end with step") << QByteArray("10:00-16:00+") << point << false << int(OpeningHours::IncompatibleMode);
        QTest::newRow("point: interval mode") << QByteArray("Mo 10:00") << interval << false << int(OpeningHours::IncompatibleMode);
        // Allowing points gets this value past the mode check, yet it still ends in
        // UnsupportedFeature; the row above fails earlier, with IncompatibleMode.
        QTest::newRow("point: point mode") << QByteArray("Mo 10:00") << point << false << int(OpeningHours::UnsupportedFeature);
        QTest::newRow("point: repeated span") << QByteArray("10:00-16:00/01:00") << point << false << int(OpeningHours::UnsupportedFeature);
        // One interval in the list is enough to make the whole value unfit for point mode,
        // although "10:00" alone would match it.
        QTest::newRow("point: mixed with interval") << QByteArray("10:00,12:00-14:00") << point << false
                                                    << int(OpeningHours::IncompatibleMode);
        // A rule without times asks for neither mode, so even an empty set of modes is accepted.
        QTest::newRow("no times: no mode") << QByteArray("Mo-Fr off") << none << false << int(OpeningHours::NoError);
        QTest::newRow("holiday: no region") << QByteArray("PH off") << interval << false << int(OpeningHours::MissingRegion);
        QTest::newRow("holiday: inside AND") << QByteArray("PH Mo off") << interval << false << int(OpeningHours::MissingRegion);
        QTest::newRow("holiday: with offset") << QByteArray("PH +1 day off") << interval << false << int(OpeningHours::MissingRegion);
        QTest::newRow("sun: no location") << QByteArray("sunrise-sunset") << interval << false << int(OpeningHours::MissingLocation);
        QTest::newRow("sun: with location") << QByteArray("sunrise-sunset") << interval << true << int(OpeningHours::NoError);
        // This value lacks both a location and a region. The location is reported first; the next
        // row supplies it, and only then does the missing region show.
        QTest::newRow("sun: location before region") << QByteArray("PH sunrise-sunset") << interval << false
                                                     << int(OpeningHours::MissingLocation);
        QTest::newRow("sun: then region") << QByteArray("PH sunrise-sunset") << interval << true << int(OpeningHours::MissingRegion);
        QTest::newRow("sun: end only") << QByteArray("10:00-dusk") << interval << false << int(OpeningHours::MissingLocation);
        QTest::newRow("school holiday") << QByteArray("SH off") << interval << false << int(OpeningHours::UnsupportedFeature);
        // The range runs backwards, from 50 to 2, and is refused; the next row swaps the ends and
        // passes.
        QTest::newRow("week through new year") << QByteArray("week 50-02") << interval << false << int(OpeningHours::UnsupportedFeature);
        QTest::newRow("week in order") << QByteArray("week 02-50") << interval << false << int(OpeningHours::NoError);
        QTest::newRow("wide-range comment") << QByteArray("\"w\": Mo") << interval << false << int(OpeningHours::UnsupportedFeature);
        QTest::newRow("weekday offset without nth") << QByteArray("Mo[1] +1 day") << interval << false << int(OpeningHours::NoError);
        QTest::newRow("month-day and year add nothing") << QByteArray("2020 Jan 01-05") << none << false << int(OpeningHours::NoError);
        // Empty text has its own code, Null, and is not treated as a syntax error.
        QTest::newRow("empty") << QByteArray("") << interval << false << int(OpeningHours::Null);
        // Minute 60 is out of range. The location is set here, so the error can't come from
        // missing coordinates.
        QTest::newRow("syntax error") << QByteArray("Mo 10:60") << interval << true << int(OpeningHours::SyntaxError);
    }
    void errors()
    {
        QFETCH(QByteArray, expression);
        QFETCH(OpeningHours::Modes, modes);
        QFETCH(bool, location);
        QFETCH(int, error);
        OpeningHours oh;
        // Coordinates go in before the expression, so the error read below comes from a value that
        // had its context from the start.
        if (location) {
            oh.setLocation(52.5f, 13.4f);
        }
        oh.setExpression(expression, modes);
        QCOMPARE(int(oh.error()), error);
    }

    // The import builds weekday elements directly; a positive offset without a sequence is not evaluable.
    void weekdayOffsetWithoutSequence()
    {
        Rule rule;
        rule.weekdaySelector = std::make_unique<WeekdayRange>();
        // Equal begin and end days select a single day.
        rule.weekdaySelector->beginDay = rule.weekdaySelector->endDay = 1;
        rule.weekdaySelector->offset = 1;
        QCOMPARE(requiredCapabilities(rule), int(Capability::NotImplemented));
        // Only the sign changes on the same rule, so the sign alone decides between NotImplemented
        // and None.
        rule.weekdaySelector->offset = -1;
        QCOMPARE(requiredCapabilities(rule), int(Capability::None));
    }

    void capabilities_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<int>("capabilities");
        QTest::newRow("interval") << QByteArray("10:00-12:00") << int(Capability::Interval);
        QTest::newRow("point") << QByteArray("10:00") << int(Capability::PointInTime);
        QTest::newRow("sun and interval") << QByteArray("sunset-24:00") << (Capability::Interval | Capability::Location);
        QTest::newRow("holidays") << QByteArray("PH,SH") << (Capability::PublicHoliday | Capability::SchoolHoliday);
        // Holidays are found inside combined selectors and across the comma: "SH Mo" gives one
        // bit, "PH Tu" the other, and the result is their union.
        QTest::newRow("AND operands") << QByteArray("SH Mo,PH Tu") << (Capability::PublicHoliday | Capability::SchoolHoliday);
        // One wrapping entry marks the whole rule, even though the second entry, week 10, is
        // harmless.
        QTest::newRow("week wrap") << QByteArray("week 52-01,10") << int(Capability::NotImplemented);
        QTest::newRow("none") << QByteArray("Jan Mo") << int(Capability::None);
    }
    void capabilities()
    {
        QFETCH(QByteArray, expression);
        QFETCH(int, capabilities);
        OpeningHoursPrivate d;
        // The private object is used because the test needs the parsed rules. Its error is not
        // looked at, only what the rule requires.
        d.setExpression(expression.constData(), uint(expression.size()), both);
        // QCOMPARE leaves the function on a mismatch, so front() below is never reached with an
        // empty list.
        QCOMPARE(d.rules.size(), std::size_t(1));
        QCOMPARE(requiredCapabilities(*d.rules.front()), capabilities);
    }

    void settersRevalidate()
    {
        OpeningHours oh("sunrise-sunset", OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::MissingLocation);
        // Latitude alone is not enough: the error has to stay until both coordinates are known.
        oh.setLatitude(52.5f);
        QCOMPARE(oh.error(), OpeningHours::MissingLocation);
        // Zero is a real longitude and must count as set.
        oh.setLongitude(0.0f);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        // NaN stands for an unknown coordinate, so a location that was complete becomes missing
        // again.
        oh.setLocation(std::numeric_limits<float>::quiet_NaN(), 1.0f);
        QCOMPARE(oh.error(), OpeningHours::MissingLocation);
        oh.setLocation(0.0f, 0.0f);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        oh.setTimeZone(QTimeZone("Asia/Tokyo"));
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    void syntaxErrorSurvivesSetters()
    {
        // Hour 49 can't be parsed. Later setters revalidate, but no context can repair the text,
        // so the error must outlast them.
        OpeningHours oh("Mo 49:00", OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        oh.setLocation(1.0f, 2.0f);
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
        oh.setRegion(u"DE");
        QCOMPARE(oh.error(), OpeningHours::SyntaxError);
    }

    void evaluationErrorIsReplaced()
    {
        OpeningHoursPrivate d;
        // The length is passed by hand and must match the literal: "Mo 10:00-12:00" has 14
        // characters.
        d.setExpression("Mo 10:00-12:00", 14, interval);
        // Planted directly to imitate a failed evaluation. Unlike a syntax error, it must not
        // block validate() from computing a fresh result.
        d.error = OpeningHours::EvaluationError;
        d.validate();
        QCOMPARE(d.error, OpeningHours::NoError);
    }

    void regionClearsMissingRegion()
    {
        OpeningHours oh("PH off", OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::MissingRegion);
        oh.setRegion(u"DE");
        // The outcome depends on holiday data in the build; without a usable "DE" region the
        // remaining checks could not hold, so they are skipped.
        if (oh.region().isEmpty() || !Feriale::HolidayRegion(QStringLiteral("DE")).isValid()) {
            QSKIP("no holiday data compiled in");
        }
        QCOMPARE(oh.error(), OpeningHours::NoError);
        // An unknown region must bring the error back rather than leave the earlier "DE" in force.
        oh.setRegion(u"XX");
        QCOMPARE(oh.error(), OpeningHours::MissingRegion);
    }
};

// Runs under QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(ValidationTest)
#include "tst_validation.moc"
