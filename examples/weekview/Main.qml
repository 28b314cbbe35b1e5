// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick
import QtQuick.Window
import org.norvik.vantor

Window {
    id: window

    property alias expression: input.text
    // The first day of the current week (beginOfWeek gives the week before a day, so ask for tomorrow).
    property date beginDate: weekView.model.beginOfWeek(new Date(Date.now() + 86400000))
    property string region: "DE-BE"
    property real latitude: 52.52
    property real longitude: 13.40

    readonly property openingHours openingHours: {
        const oh = OpeningHoursParser.parse(input.text)
        oh.region = region
        oh.setLocation(latitude, longitude)
        return oh
    }

    function errorText(error) {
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

    width: 720
    height: column.implicitHeight + 24
    visible: true
    color: "white"
    title: qsTr("Opening hours")

    Column {
        id: column
        x: 12
        y: 12
        width: window.width - 24
        spacing: 8

        Rectangle {
            width: parent.width
            height: input.implicitHeight + 12
            border.color: "#9e9e9e"
            radius: 3

            TextInput {
                id: input
                objectName: "expressionInput"
                anchors.fill: parent
                anchors.margins: 6
                text: "Mo-Fr 08:00-12:00,13:00-18:00; Sa 10:00-14:00; PH off"
                font.pixelSize: 15
                clip: true
                focus: true

                // A red line under the part of the text where the expression stops parsing.
                Rectangle {
                    objectName: "errorUnderline"
                    readonly property var hours: window.openingHours
                    readonly property bool failed: hours.error === OpeningHours.SyntaxError
                    // contentWidth makes the places follow the text's layout, which comes after the text.
                    readonly property rect from: input.contentWidth, input.positionToRectangle(failed ? hours.stringIndex(hours.errorPosition) : 0)
                    readonly property rect to: input.contentWidth, input.positionToRectangle(failed ? hours.stringIndex(hours.errorPosition + hours.errorLength) : 0)
                    visible: failed
                    x: from.x
                    y: from.y + from.height
                    width: Math.max(to.x - from.x, 6)
                    height: 2
                    color: "#c62828"
                }
            }
        }

        Text {
            objectName: "stateText"
            text: Display.currentState(window.openingHours)
            font.pixelSize: 15
            font.bold: true
        }

        Text {
            objectName: "errorText"
            text: window.errorText(window.openingHours.error)
            visible: text.length > 0
            color: "#c62828"
            font.pixelSize: 13
        }

        WeekView {
            id: weekView
            objectName: "weekView"
            width: parent.width
            height: implicitHeight
            openingHours: window.openingHours
            beginDate: window.beginDate
        }
    }
}
