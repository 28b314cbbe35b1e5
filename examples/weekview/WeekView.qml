// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick
import org.norvik.vantor

// One row per day from beginDate on, each day's intervals drawn as bars along a 24-hour axis.
Item {
    id: root

    property alias openingHours: intervalModel.openingHours
    property date beginDate: new Date()
    property int days: 7

    property color openColor: "#43a047"
    property color closedColor: "#e0e0e0"
    property color unknownColor: "#fbc02d"
    property color todayColor: "#e3f2fd"
    property int labelWidth: 56
    property int headerHeight: 20
    property int rowHeight: 28
    readonly property real axisWidth: width - labelWidth
    readonly property alias model: intervalModel

    implicitHeight: headerHeight + days * rowHeight

    IntervalModel {
        id: intervalModel
        beginDate: root.beginDate
        endDate: new Date(root.beginDate.getFullYear(), root.beginDate.getMonth(), root.beginDate.getDate() + root.days)
    }

    function barColor(state) {
        switch (state) {
        case Interval.Open: return openColor
        case Interval.Unknown: return unknownColor
        default: return closedColor
        }
    }

    // Hour lines and their labels every three hours.
    Repeater {
        model: 8
        Item {
            required property int index
            readonly property int hour: index * 3
            x: root.labelWidth + hour / 24 * root.axisWidth
            height: root.height

            Text {
                text: intervalModel.formatTimeColumnHeader(parent.hour, 0)
                font.pixelSize: 11
                color: "#616161"
                anchors.horizontalCenter: parent.left
                visible: parent.hour > 0
            }
            Rectangle {
                y: root.headerHeight
                width: 1
                height: root.height - root.headerHeight
                color: "#bdbdbd"
                z: 1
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
                required property bool isToday
                readonly property date dayEnd: new Date(dayBegin.getFullYear(), dayBegin.getMonth(), dayBegin.getDate() + 1)

                // Along the wall-clock axis, so that bars line up with the hour labels also on
                // days with a daylight-saving change, which are 23 or 25 hours long.
                function position(t) {
                    return t >= dayEnd ? 1 : (t.getHours() * 60 + t.getMinutes()) / 1440
                }

                width: root.width
                height: root.rowHeight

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
                }
                Repeater {
                    model: day.intervals

                    Rectangle {
                        required property var modelData
                        readonly property real from: day.position(modelData.begin)
                        readonly property real to: day.position(modelData.estimatedEnd)
                        visible: modelData.state !== Interval.Invalid
                        x: root.labelWidth + from * root.axisWidth
                        width: (to - from) * root.axisWidth
                        y: 4
                        height: day.height - 8
                        color: root.barColor(modelData.state)
                    }
                }
            }
        }
    }
}
