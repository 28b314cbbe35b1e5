// SPDX-License-Identifier: LGPL-2.1-or-later
pragma ComponentBehavior: Bound
import QtQuick
import org.norvik.vantor

// One row per day from beginDate on, each day's intervals drawn along a 24-hour axis, with the
// current time marked in today's row and a legend below.
Item {
    id: root

    property alias openingHours: intervalModel.openingHours
    property date beginDate: new Date()
    property int days: 7
    // The clock; the owner moves it on, so that a fixed time can be shown too.
    property date now: new Date()

    SystemPalette { id: system }
    readonly property bool dark: system.window.hslLightness < 0.5
    // Okabe-Ito hues, which stay apart for colour-blind viewers (lighter on a dark palette, so that
    // the states differ in lightness as well).
    property color openColor: dark ? "#3ccf9f" : "#009e73"
    property color closedColor: dark ? "#5f5f5f" : "#b0b0b0"
    property color unknownColor: dark ? "#6b5414" : "#fbe3a6"
    property color unknownBorderColor: "#e69f00"
    property color nowColor: dark ? "#ff7a3d" : "#d55e00"
    property color backgroundColor: system.window
    property color todayColor: Qt.tint(system.window, Qt.rgba(system.highlight.r, system.highlight.g, system.highlight.b, 0.14))
    property color textColor: system.windowText
    property color gridColor: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.16)

    property int labelWidth: 60
    property int headerHeight: 20
    property int rowHeight: 30
    property int legendHeight: 32
    readonly property real axisWidth: width - labelWidth
    readonly property alias model: intervalModel
    // The locale's short time format, without seconds where it has them.
    readonly property string timeFormat: Qt.locale().timeFormat(Locale.ShortFormat).replace(":ss", "").replace(".ss", "")
    // The bar under the mouse, whose description the tool tip shows.
    property StateBar hoveredBar: null

    implicitHeight: headerHeight + days * rowHeight + legendHeight

    IntervalModel {
        id: intervalModel
        beginDate: root.beginDate
        endDate: new Date(root.beginDate.getFullYear(), root.beginDate.getMonth(), root.beginDate.getDate() + root.days)
    }

    function stateName(state: int): string {
        switch (state) {
        case Interval.Open: return qsTr("open")
        case Interval.Unknown: return qsTr("unknown")
        default: return qsTr("closed")
        }
    }

    // Hour lines and their labels every three hours.
    Repeater {
        model: 8
        Item {
            id: hourLine
            required property int index
            readonly property int hour: index * 3
            x: root.labelWidth + hour / 24 * root.axisWidth
            height: root.headerHeight + root.days * root.rowHeight

            Text {
                text: intervalModel.formatTimeColumnHeader(hourLine.hour, 0)
                font.pixelSize: 11
                color: root.textColor
                opacity: 0.7
                anchors.horizontalCenter: parent.left
                visible: hourLine.hour > 0
            }
            Rectangle {
                y: root.headerHeight
                width: 1
                height: parent.height - root.headerHeight
                color: root.gridColor
            }
        }
    }

    Column {
        y: root.headerHeight
        width: root.width

        Repeater {
            model: intervalModel

            Item {
                id: day
                required property var intervals
                required property date dayBegin
                required property string shortDayName
                readonly property date dayEnd: new Date(dayBegin.getFullYear(), dayBegin.getMonth(), dayBegin.getDate() + 1)
                readonly property bool isToday: Number(root.now) >= Number(dayBegin) && Number(root.now) < Number(dayEnd)

                // Along the wall-clock axis, so that bars line up with the hour labels also on
                // days with a daylight-saving change, which are 23 or 25 hours long.
                function position(t: date): real {
                    return Number(t) >= Number(dayEnd) ? 1 : (t.getHours() * 60 + t.getMinutes()) / 1440
                }
                function timeText(t: date): string {
                    return Number(t) >= Number(dayEnd) ? "24:00" : Qt.formatTime(t, root.timeFormat)
                }

                width: root.width
                height: root.rowHeight
                z: day.isToday ? 1 : 0

                Rectangle {
                    anchors.fill: parent
                    color: root.todayColor
                    visible: day.isToday
                }
                Text {
                    width: root.labelWidth - 8
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 6
                    text: day.shortDayName + " " + day.dayBegin.getDate()
                    font.bold: day.isToday
                    font.pixelSize: 13
                    color: root.textColor
                }
                Repeater {
                    model: day.intervals

                    StateBar {
                        id: bar
                        required property var modelData
                        readonly property real from: day.position(modelData.begin)
                        readonly property real to: day.position(modelData.estimatedEnd)
                        description: {
                            const when = Qt.formatDate(day.dayBegin, "dddd d MMMM")
                            const times = day.timeText(modelData.begin) + "–" + day.timeText(modelData.estimatedEnd)
                            let text = qsTr("%1, %2: %3").arg(when).arg(times).arg(root.stateName(modelData.state))
                            // The end of an open end ("18:00+") is a guess.
                            if (modelData.hasOpenEndTime)
                                text = qsTr("%1, end not known").arg(text)
                            return modelData.comment === "" ? text : qsTr("%1 (%2)").arg(text).arg(modelData.comment)
                        }

                        openColor: root.openColor
                        closedColor: root.closedColor
                        unknownColor: root.unknownColor
                        unknownBorderColor: root.unknownBorderColor
                        textColor: root.textColor
                        barState: modelData.state
                        label: modelData.comment
                        background: day.isToday ? root.todayColor : root.backgroundColor
                        visible: modelData.state !== Interval.Invalid
                        x: root.labelWidth + from * root.axisWidth
                        width: (to - from) * root.axisWidth
                        height: day.height

                        HoverHandler {
                            onHoveredChanged: {
                                if (hovered)
                                    root.hoveredBar = bar
                                else if (root.hoveredBar === bar)
                                    root.hoveredBar = null
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "nowLine"
                    visible: day.isToday
                    x: root.labelWidth + day.position(root.now) * root.axisWidth - 1
                    width: 2
                    height: parent.height
                    color: root.nowColor

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 8
                        height: 8
                        radius: 4
                        y: -4
                        color: root.nowColor
                    }
                }
            }
        }
    }

    Row {
        objectName: "legend"
        x: root.labelWidth
        y: root.headerHeight + root.days * root.rowHeight + 10
        spacing: 18

        Repeater {
            model: [
                { state: Interval.Open, name: qsTr("Open") },
                { state: Interval.Closed, name: qsTr("Closed") },
                { state: Interval.Unknown, name: qsTr("Unknown") }
            ]
            Row {
                id: entry
                required property var modelData
                spacing: 6
                StateBar {
                    objectName: "legendSwatch"
                    openColor: root.openColor
                    closedColor: root.closedColor
                    unknownColor: root.unknownColor
                    unknownBorderColor: root.unknownBorderColor
                    textColor: root.textColor
                    background: root.backgroundColor
                    barState: entry.modelData.state
                    width: 28
                    height: 18
                    inset: 1
                }
                Text {
                    objectName: "legendLabel"
                    text: entry.modelData.name
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 12
                    color: root.textColor
                }
            }
        }
        Row {
            spacing: 6
            Item {
                width: 12
                height: 18
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 2
                    height: parent.height
                    color: root.nowColor
                }
            }
            Text {
                objectName: "legendLabel"
                text: qsTr("Now")
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 12
                color: root.textColor
            }
        }
    }

    HoverHandler {
        id: mouse
    }

    // The whole description of the bar under the mouse, which its label may show only in part.
    Rectangle {
        objectName: "toolTip"
        // Above the bar's row, at the mouse.
        readonly property real rowTop: root.hoveredBar ? root.hoveredBar.mapToItem(root, 0, 0).y : 0
        visible: root.hoveredBar !== null
        z: 10
        x: Math.max(0, Math.min(root.width - width, mouse.point.position.x - width / 2))
        y: Math.max(0, rowTop - height - 2)
        width: toolTipText.implicitWidth + 12
        height: toolTipText.implicitHeight + 8
        radius: 3
        color: system.base
        border.color: system.mid

        Text {
            id: toolTipText
            objectName: "toolTipText"
            anchors.centerIn: parent
            text: root.hoveredBar ? root.hoveredBar.description : ""
            font.pixelSize: 12
            color: system.text
        }
    }
}
