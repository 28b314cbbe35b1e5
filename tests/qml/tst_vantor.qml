// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQml
import QtQuick
import QtTest
import org.norvik.vantor

TestCase {
    id: testCase
    name: "VantorModule"

    function parse(expression, modes) {
        return modes === undefined ? OpeningHoursParser.parse(expression)
                                   : OpeningHoursParser.parse(expression, modes)
    }

    function test_enumerations_data() {
        return [
            { tag: "Interval: Invalid", value: Interval.Invalid, expected: 0 },
            { tag: "Interval: Open", value: Interval.Open, expected: 1 },
            { tag: "Interval: Closed", value: Interval.Closed, expected: 2 },
            { tag: "Interval: Unknown", value: Interval.Unknown, expected: 3 },
            { tag: "OpeningHours: NoError", value: OpeningHours.NoError, expected: 1 },
            { tag: "OpeningHours: SyntaxError", value: OpeningHours.SyntaxError, expected: 2 },
            { tag: "OpeningHours: IncompatibleMode", value: OpeningHours.IncompatibleMode, expected: 5 },
            { tag: "OpeningHours: IntervalMode", value: OpeningHours.IntervalMode, expected: 1 },
            { tag: "OpeningHours: PointInTimeMode", value: OpeningHours.PointInTimeMode, expected: 2 },
        ]
    }

    function test_enumerations(data) {
        compare(data.value, data.expected)
    }

    function test_parseModes_data() {
        return [
            { tag: "intervals: default mode", expression: "Mo-Fr 08:00-18:00", modes: undefined, error: OpeningHours.NoError },
            { tag: "intervals: interval mode", expression: "Mo-Fr 08:00-18:00", modes: 1, error: OpeningHours.NoError },
            { tag: "intervals: point-in-time mode", expression: "Mo-Fr 08:00-18:00", modes: 2, error: OpeningHours.IncompatibleMode },
            { tag: "intervals: both modes", expression: "Mo-Fr 08:00-18:00", modes: 3, error: OpeningHours.NoError },
            { tag: "points in time: default mode", expression: "Mo 10:00", modes: undefined, error: OpeningHours.IncompatibleMode },
            { tag: "points in time: point-in-time mode", expression: "Mo 10:00", modes: 2, error: OpeningHours.UnsupportedFeature },
            { tag: "no time: no mode bit", expression: "Mo-Fr off", modes: 0, error: OpeningHours.NoError },
            { tag: "empty", expression: "", modes: undefined, error: OpeningHours.Null },
            { tag: "syntax error", expression: "Mo-Fr 08:00-18:00 Tu", modes: undefined, error: OpeningHours.SyntaxError },
        ]
    }

    function test_parseModes(data) {
        compare(parse(data.expression, data.modes).error, data.error)
    }

    function test_properties() {
        var oh = OpeningHoursParser.parse("mo-fr 08:00-18:00")
        compare(oh.normalizedExpression, "Mo-Fr 08:00-18:00")
        verify(isNaN(oh.latitude))
        verify(isNaN(oh.longitude))
        compare(oh.region, "")
        compare(oh.timeZone, "Europe/Berlin")

        oh.timeZone = "America/New_York"
        compare(oh.timeZone, "America/New_York")
        compare(oh.error, OpeningHours.NoError)
    }

    function test_diagnostics_data() {
        return [
            { tag: "rejected", expression: "Mo 49:00", position: 3, length: 5, message: "the time “49:00” is out of range", warnings: [] },
            { tag: "warnings", expression: "Montag 10:00-12:00;", position: -1, length: 0, message: "",
              warnings: [{ kind: Warning.ReplacedSpelling, position: 0, length: 6, suggestion: "Mo" },
                         { kind: Warning.TrailingSeparator, position: 18, length: 1, suggestion: "" }] },
        ]
    }

    function test_diagnostics(data) {
        var oh = parse(data.expression)
        compare(oh.errorPosition, data.position)
        compare(oh.errorLength, data.length)
        compare(oh.errorMessage, data.message)
        compare(oh.warnings.length, data.warnings.length)
        for (var i = 0; i < data.warnings.length; ++i) {
            compare(oh.warnings[i].kind, data.warnings[i].kind)
            compare(oh.warnings[i].position, data.warnings[i].position)
            compare(oh.warnings[i].length, data.warnings[i].length)
            compare(oh.warnings[i].suggestion, data.warnings[i].suggestion)
            verify(oh.warnings[i].message.length > 0)
        }
    }

    function test_stringIndex() {
        var oh = parse("Пн xyz")
        compare(oh.errorPosition, 5)
        compare(oh.stringIndex(oh.errorPosition), 3)
        compare(oh.characterColumn(oh.errorPosition), 3)
    }

    function test_context() {
        var sun = OpeningHoursParser.parse("sunrise-sunset")
        compare(sun.error, OpeningHours.MissingLocation)
        sun.setLocation(52.5, 13.4)
        fuzzyCompare(sun.latitude, 52.5, 1e-4)
        fuzzyCompare(sun.longitude, 13.4, 1e-4)
        compare(sun.error, OpeningHours.NoError)
        sun.latitude = NaN
        compare(sun.error, OpeningHours.MissingLocation)

        var holidays = OpeningHoursParser.parse("PH off")
        compare(holidays.error, OpeningHours.MissingRegion)
        holidays.region = "DE-BE_Berlin"
        compare(holidays.region, "DE-BE")
        compare(holidays.error, OpeningHours.NoError)
    }

    function test_intervals() {
        var oh = OpeningHoursParser.parse("Mo-Fr 08:00-18:00 open \"by appointment\"")
        var monday = oh.interval(new Date(2024, 0, 8, 12, 0))
        compare(monday.state, Interval.Open)
        compare(monday.begin.getTime(), new Date(2024, 0, 8, 8, 0).getTime())
        compare(monday.end.getTime(), new Date(2024, 0, 8, 18, 0).getTime())
        compare(monday.comment, "by appointment")
        verify(!monday.hasOpenBegin)
        verify(!monday.hasOpenEnd)

        var evening = oh.nextInterval(monday)
        compare(evening.state, Interval.Closed)
        compare(evening.begin.getTime(), monday.end.getTime())
        compare(evening.end.getTime(), new Date(2024, 0, 9, 8, 0).getTime())

        // Saturday noon: closed until Monday morning.
        var weekend = oh.interval(new Date(2024, 0, 13, 12, 0))
        compare(weekend.state, Interval.Closed)
        compare(weekend.end.getTime(), new Date(2024, 0, 15, 8, 0).getTime())
    }

    function test_invalidExpressionHasNoIntervals() {
        var oh = OpeningHoursParser.parse("Mo-Fr 08:00-18:00 Tu")
        compare(oh.error, OpeningHours.SyntaxError)
        compare(oh.normalizedExpression, "")
        compare(oh.interval(new Date(2024, 0, 8, 12, 0)).state, Interval.Invalid)
    }

    function test_currentState_data() {
        return [
            { tag: "open without end", expression: "24/7", text: "Open" },
            { tag: "open without end, comment", expression: "24/7 open \"call first\"", text: "Open (call first)" },
            { tag: "closed without end", expression: "off", text: "Closed" },
            { tag: "syntax error", expression: "Mo-Fr 08:00-18:00 Tu", text: "" },
        ]
    }

    function test_currentState(data) {
        compare(Display.currentState(OpeningHoursParser.parse(data.expression)), data.text)
    }

    property list<interval> intervalList
    property list<openingHours> openingHoursList

    function test_listTypes() {
        var oh = OpeningHoursParser.parse("Mo-Fr 08:00-18:00")
        var monday = oh.interval(new Date(2024, 0, 8, 12, 0))
        intervalList = [monday, oh.nextInterval(monday)]
        compare(intervalList.length, 2)
        compare(intervalList[0].state, Interval.Open)
        compare(intervalList[1].state, Interval.Closed)

        openingHoursList = [oh, OpeningHoursParser.parse("off")]
        compare(openingHoursList.length, 2)
        compare(openingHoursList[1].normalizedExpression, "off")
    }

    function test_notCreatable_data() {
        return [
            { tag: "value type: interval", source: "interval {}" },
            { tag: "value type: openingHours", source: "openingHours {}" },
        ]
    }

    function test_notCreatable(data) {
        var object = null
        try {
            object = Qt.createQmlObject("import org.norvik.vantor\n" + data.source, testCase)
        } catch (e) {
            verify(e.qmlErrors.length > 0)
        }
        compare(object, null)
    }

    Component {
        id: modelComponent
        IntervalModel {}
    }

    Component {
        id: rowsComponent
        Instantiator {
            delegate: QtObject {
                required property var intervals
                required property date date
                required property string shortDayName
                required property bool isToday
            }
        }
    }

    function test_intervalModel() {
        var model = createTemporaryObject(modelComponent, testCase)
        verify(model)
        compare(model.rowCount(), 0)

        model.openingHours = OpeningHoursParser.parse("Mo-Fr 08:00-18:00")
        model.beginDate = new Date(2024, 0, 8)
        model.endDate = new Date(2024, 0, 15)
        compare(model.rowCount(), 7)
        compare(model.openingHours.normalizedExpression, "Mo-Fr 08:00-18:00")

        var rows = createTemporaryObject(rowsComponent, testCase, { model: model })
        compare(rows.count, 7)

        var monday = rows.objectAt(0)
        compare(monday.date.getDate(), 8)
        verify(!monday.isToday)
        compare(monday.intervals.length, 3)
        compare(monday.intervals[0].state, Interval.Closed)
        compare(monday.intervals[1].state, Interval.Open)
        compare(monday.intervals[1].begin.getTime(), new Date(2024, 0, 8, 8, 0).getTime())
        compare(monday.intervals[1].end.getTime(), new Date(2024, 0, 8, 18, 0).getTime())
        compare(monday.intervals[2].end.getTime(), new Date(2024, 0, 9).getTime())

        var saturday = rows.objectAt(5)
        compare(saturday.intervals.length, 1)
        compare(saturday.intervals[0].state, Interval.Closed)
    }

    function test_intervalModelHelpers() {
        var model = createTemporaryObject(modelComponent, testCase)
        model.openingHours = OpeningHoursParser.parse("24/7")
        compare(model.currentState, "Open")
        verify(model.formatTimeColumnHeader(8, 0).length > 0)
        compare(model.formatTimeColumnHeader(24, 0), "")
        // A Wednesday; the C locale starts the week on Monday.
        var monday = model.beginOfWeek(new Date(2024, 0, 10, 12, 0))
        compare(monday.getFullYear(), 2024)
        compare(monday.getMonth(), 0)
        compare(monday.getDate(), 8)
    }

    function test_today() {
        var model = createTemporaryObject(modelComponent, testCase)
        model.openingHours = OpeningHoursParser.parse("Mo-Su 10:00-16:00")
        var rows = createTemporaryObject(rowsComponent, testCase, { model: model })
        compare(rows.count, 7)
        var todays = 0
        for (var i = 0; i < rows.count; ++i) {
            if (rows.objectAt(i).isToday)
                ++todays
        }
        compare(todays, 1)
        verify(rows.objectAt(0).isToday)
    }
}
