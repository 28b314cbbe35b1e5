// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick
import org.norvik.vantor

// One state drawn along the time axis, in the week's rows and in the legend alike: open as a solid
// bar, unknown as an outlined one and closed as a thin track, so that the shape tells the state
// where the colour does not.
Item {
    id: bar

    property int barState: Interval.Closed
    property color openColor
    property color closedColor
    property color unknownColor
    property color unknownBorderColor
    property color textColor
    // Shown inside the bar where it fits.
    property string label
    // All there is to say about the stretch, for the tool tip and for screen readers.
    property string description
    // What lies behind the bar, for the label of a closed stretch that covers the track.
    property color background
    property real inset: 4

    // Black or white, whichever reads better on the colour.
    function textOn(c: color): color {
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 0.45 ? "black" : "white"
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: description

    Rectangle {
        visible: bar.barState === Interval.Closed
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 6
        radius: 3
        color: bar.closedColor
    }
    Rectangle {
        visible: bar.barState === Interval.Open || bar.barState === Interval.Unknown
        anchors.fill: parent
        anchors.topMargin: bar.inset
        anchors.bottomMargin: bar.inset
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        radius: 3
        color: bar.barState === Interval.Open ? bar.openColor : bar.unknownColor
        border.width: bar.barState === Interval.Unknown ? 2 : 0
        border.color: bar.unknownBorderColor
    }
    Rectangle {
        visible: labelText.visible && bar.barState === Interval.Closed
        anchors.centerIn: labelText
        width: labelText.contentWidth + 8
        height: labelText.contentHeight
        radius: 3
        color: bar.background
    }
    Text {
        id: labelText
        objectName: "barLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 10)
        text: bar.label
        // A few letters at least, or nothing.
        visible: text !== "" && width >= Math.min(implicitWidth, 24)
        elide: Text.ElideRight
        font.pixelSize: 12
        color: bar.barState === Interval.Closed ? bar.textColor : bar.textOn(bar.barState === Interval.Open ? bar.openColor : bar.unknownColor)
    }
}
