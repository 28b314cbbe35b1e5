// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick
import QtQuick.Window
import org.norvik.vantor
import WeekViewExample

Window {
    id: window

    property alias expression: expressionField.text
    property alias region: regionField.text
    // "latitude, longitude" in degrees.
    property alias location: locationField.text
    // The clock that the view and the state follow; stop it to show a fixed time.
    property date now: new Date()
    property bool clockRunning: true
    // The first day of the current week (beginOfWeek gives the week before a day, so ask for the next day).
    property date beginDate: weekView.model.beginOfWeek(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1))

    // [latitude, longitude], or an empty list when the text is not a location.
    readonly property var coordinates: {
        const parts = location.split(",")
        if (parts.length !== 2 || parts[0].trim() === "" || parts[1].trim() === "")
            return []
        const latitude = Number(parts[0])
        const longitude = Number(parts[1])
        return Math.abs(latitude) <= 90 && Math.abs(longitude) <= 180 ? [latitude, longitude] : []
    }

    readonly property color errorColor: system.window.hslLightness < 0.5 ? "#ff8a80" : "#b00020"

    readonly property openingHours openingHours: {
        const oh = OpeningHoursParser.parse(expression)
        oh.region = region.trim()
        if (coordinates.length === 2)
            oh.setLocation(coordinates[0], coordinates[1])
        return oh
    }

    function errorText(error: int): string {
        switch (error) {
        case OpeningHours.SyntaxError: return qsTr("The expression does not parse: %1").arg(window.openingHours.errorMessage)
        case OpeningHours.MissingRegion: return qsTr("Public holidays need a region.")
        case OpeningHours.MissingLocation: return qsTr("Sunrise and sunset need a location.")
        case OpeningHours.IncompatibleMode: return qsTr("The expression describes points in time, not opening hours.")
        case OpeningHours.UnsupportedFeature: return qsTr("The expression uses a feature that cannot be evaluated.")
        case OpeningHours.EvaluationError: return qsTr("The expression could not be evaluated.")
        default: return ""
        }
    }

    // The state at a time of the stopped clock, which the library's sentence (always about the
    // present) cannot tell.
    function stateAt(t: date): string {
        const i = openingHours.interval(t)
        if (i.state === Interval.Invalid)
            return ""
        const states = [qsTr("open"), qsTr("closed"), qsTr("unknown")]
        const at = Qt.formatDateTime(t, "dddd " + weekView.timeFormat)
        let text = qsTr("%1: %2").arg(at).arg(states[i.state - 1])
        // Evaluation may cut a stretch at midnight; the sentence is about the whole of it.
        let last = i
        for (let n = 0; n < 14 && !last.hasOpenEnd; ++n) {
            const next = openingHours.nextInterval(last)
            if (next.state !== i.state || next.comment !== i.comment)
                break
            last = next
        }
        if (!last.hasOpenEnd) {
            const sameDay = last.end.toDateString() === t.toDateString()
            const until = Qt.formatDateTime(last.end, (sameDay ? "" : "dddd ") + weekView.timeFormat)
            text = qsTr("%1 until %2").arg(text).arg(until)
        }
        return i.comment === "" ? text : qsTr("%1 (%2)").arg(text).arg(i.comment)
    }

    width: 760
    height: column.implicitHeight + 24
    visible: true
    color: system.window
    title: qsTr("Opening hours")

    SystemPalette { id: system }

    Component.onCompleted: expressionField.showStart()

    Timer {
        running: window.clockRunning
        repeat: true
        interval: 15000
        onTriggered: window.now = new Date()
    }

    // A labelled one-line text field.
    component Field: Row {
        id: field
        property alias label: caption.text
        // The stretch of the text to underline, as string indices; none while underlineFrom is -1.
        property int underlineFrom: -1
        property int underlineTo: -1
        property string underlineObjectName
        property color underlineColor: "#b00020"
        property alias text: input.text
        property alias inputWidth: frame.width
        property alias inputObjectName: input.objectName
        property alias inputFocus: input.focus
        spacing: 6

        // Shows the beginning of a text longer than the field.
        function showStart() {
            input.cursorPosition = 0
        }

        SystemPalette { id: fieldPalette }

        Text {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 13
            color: fieldPalette.windowText
        }
        Rectangle {
            id: frame
            height: input.implicitHeight + 10
            color: fieldPalette.base
            border.color: input.activeFocus ? fieldPalette.highlight : fieldPalette.mid
            radius: 3

            TextInput {
                id: input
                anchors.fill: parent
                anchors.margins: 5
                font.pixelSize: 14
                color: fieldPalette.text
                selectByMouse: true
                activeFocusOnTab: true
                clip: true

                // A line under the part of the text that is wrong (string indices), when there is one.
                Rectangle {
                    id: underline
                    objectName: field.underlineObjectName
                    visible: field.underlineFrom >= 0
                    height: 2
                    color: field.underlineColor

                    // Placed once the text is laid out: positions asked for before that are all 0.
                    function place() {
                        const from = input.positionToRectangle(Math.max(field.underlineFrom, 0))
                        const to = input.positionToRectangle(Math.max(field.underlineTo, 0))
                        x = from.x
                        y = from.y + from.height
                        width = Math.max(to.x - from.x, 6)
                    }
                    Timer {
                        id: placeLater
                        interval: 0
                        onTriggered: underline.place()
                    }
                    Component.onCompleted: placeLater.restart()
                    Connections {
                        target: input
                        function onTextChanged() { placeLater.restart() }
                        function onContentWidthChanged() { placeLater.restart() }
                        function onWidthChanged() { placeLater.restart() }
                    }
                    Connections {
                        target: field
                        function onUnderlineFromChanged() { placeLater.restart() }
                        function onUnderlineToChanged() { placeLater.restart() }
                    }
                }
            }
        }
    }

    Column {
        id: column
        x: 12
        y: 12
        width: window.width - 24
        spacing: 8

        Field {
            id: expressionField
            label: qsTr("Hours")
            inputObjectName: "expressionInput"
            inputFocus: true
            inputWidth: column.width - x - 48
            text: "Mo-Fr 08:00-12:00,13:00-18:00; Sa 10:00-sunset; PH off"
            readonly property bool failed: window.openingHours.error === OpeningHours.SyntaxError
            underlineObjectName: "errorUnderline"
            underlineColor: window.errorColor
            underlineFrom: failed ? window.openingHours.stringIndex(window.openingHours.errorPosition) : -1
            underlineTo: failed ? window.openingHours.stringIndex(window.openingHours.errorPosition + window.openingHours.errorLength) : -1
        }

        Row {
            spacing: 18

            Field {
                id: regionField
                label: qsTr("Region")
                inputObjectName: "regionInput"
                inputWidth: 90
                text: "DE-BY"
            }
            Field {
                id: locationField
                label: qsTr("Location")
                inputObjectName: "locationInput"
                inputWidth: 130
                text: "48.14, 11.58"
            }
        }

        // What the region and the location were taken as, or why they were not.
        Column {
            spacing: 2

            Text {
                objectName: "regionText"
                readonly property bool invalid: window.region.trim() !== "" && window.openingHours.region === ""
                text: invalid ? qsTr("No holiday calendar for the region “%1”.").arg(window.region.trim())
                    : window.openingHours.region === "" ? qsTr("No region: public holidays are not known.")
                    : qsTr("Public holidays of %1 (%2)").arg(RegionNames.countryName(window.openingHours.region)).arg(window.openingHours.region)
                color: invalid ? window.errorColor : system.windowText
                font.pixelSize: 12
            }
            Text {
                objectName: "locationText"
                readonly property bool invalid: window.location.trim() !== "" && window.coordinates.length === 0
                visible: invalid
                text: qsTr("“%1” is not a location: give latitude and longitude in degrees, such as 48.14, 11.58.").arg(window.location.trim())
                color: window.errorColor
                font.pixelSize: 12
            }
        }

        Text {
            objectName: "stateText"
            // Read again whenever the clock moves.
            text: window.clockRunning ? (window.now, Display.currentState(window.openingHours)) : window.stateAt(window.now)
            font.pixelSize: 15
            font.bold: true
            color: system.windowText
        }

        Text {
            objectName: "errorText"
            text: window.errorText(window.openingHours.error)
            visible: text.length > 0
            color: window.errorColor
            font.pixelSize: 13
        }

        WeekView {
            id: weekView
            objectName: "weekView"
            width: parent.width
            height: implicitHeight
            openingHours: window.openingHours
            beginDate: window.beginDate
            now: window.now
        }
    }
}
