// SPDX-License-Identifier: LGPL-2.1-or-later
// Renders the week view example offscreen and checks its pixels where bars must be.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScopeGuard>
#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Loads the week view example, linked in as a static QML module, and compares its pixels, item
// properties and accessible text with what an expression should give. The tests start from load(),
// which builds a fresh engine and window from initial properties. Pixel tests then take an image
// of the window and look up points through pixelAt(), which computes them from the view's own
// geometry properties. Expected colours are likewise read from the view, so the tests hold
// whatever palette is in use. Tests about the present time stop the example's clock and pass the
// time in.
Q_IMPORT_QML_PLUGIN(WeekViewExamplePlugin)

// Items made by a Repeater have no QObject parent, so findChildren() misses them.
static QList<QQuickItem *> findItems(QQuickItem *root, const QString &objectName)
{
    // Walks the visual tree depth first, a parent before its children and siblings in childItems()
    // order. legend() relies on this order when it matches labels and swatches by index. The root
    // itself is not tested against the name.
    QList<QQuickItem *> result;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == objectName) {
            result.append(child);
        }
        result.append(findItems(child, objectName));
    }
    return result;
}

static QPalette darkPalette()
{
    // This constructor takes the button and the window colour and derives the other roles from
    // them. The calls below replace the roles that need a definite value.
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xc7));
    return dark;
}

class TestWeekView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bars_data();
    void bars();
    void stateAndError_data();
    void stateAndError();
    void stoppedClockState_data();
    void stoppedClockState();
    void comments_data();
    void comments();
    void toolTip();
    void nowLine_data();
    void nowLine();
    void nowLineMoves();
    void legend();
    void palettes_data();
    void palettes();
    void regionAndLocation_data();
    void regionAndLocation();
    void errorUnderline_data();
    void errorUnderline();
    void screenshot();

private:
    // The engine owns the window and the items, so both raw pointers are valid only as long as the
    // View is kept. They stay null if loading fails, which is why tests verify them before use.
    struct View {
        std::unique_ptr<QQmlApplicationEngine> engine;
        QQuickWindow *window = nullptr;
        QQuickItem *weekView = nullptr;
    };
    static View load(const QString &expression, QDate beginDate, const QVariantMap &more = {});
    static QPoint pixelAt(const View &view, int day, QTime time);
    static QImage grab(const View &view);
    // The visible bar labels of the given day, by text.
    static QList<QQuickItem *> labels(const View &view, int day);
};

// Entries in more become initial properties of the root object. The expression, and the date if
// valid, are inserted afterwards and so win over entries of the same name.
TestWeekView::View TestWeekView::load(const QString &expression, QDate beginDate, const QVariantMap &more)
{
    View view;
    view.engine = std::make_unique<QQmlApplicationEngine>();
    view.engine->addImportPath(QStringLiteral(VANTOR_QML_BUILD_DIR));
    QVariantMap properties = more;
    properties.insert(QStringLiteral("expression"), expression);
    // An invalid date is left out, so that the example's own default applies.
    if (beginDate.isValid()) {
        // The property takes a date with a time, so the day is passed as its first moment in local
        // time.
        properties.insert(QStringLiteral("beginDate"), beginDate.startOfDay());
    }
    // Has to happen before load(): the root object is then created with these values, and its
    // bindings do not first run with the defaults.
    view.engine->setInitialProperties(properties);
    view.engine->load(QUrl(QStringLiteral("qrc:/qt/qml/WeekViewExample/Main.qml")));
    // Loading failed. The View goes back with null pointers, and the calling test reports it.
    if (view.engine->rootObjects().isEmpty()) {
        return view;
    }
    view.window = qobject_cast<QQuickWindow *>(view.engine->rootObjects().constFirst());
    if (view.window) {
        view.weekView = view.window->findChild<QQuickItem *>(QStringLiteral("weekView"));
    }
    return view;
}

// The window pixel in the middle of the bar row of the given day (0 = the first row) at a time.
QPoint TestWeekView::pixelAt(const View &view, int day, QTime time)
{
    const QQuickItem *w = view.weekView;
    const qreal labelWidth = w->property("labelWidth").toReal();
    const qreal axisWidth = w->property("axisWidth").toReal();
    const qreal headerHeight = w->property("headerHeight").toReal();
    const qreal rowHeight = w->property("rowHeight").toReal();
    // The axis spans the 86400000 ms of a 24-hour day. 18:00 is 64800000 ms, so it lies at 0.75 of
    // axisWidth to the right of the labels. Day 4 lies 4.5 row heights below the header, the half
    // being the middle of the row.
    const QPointF local(labelWidth + time.msecsSinceStartOfDay() / 86400000.0 * axisWidth,
                        headerHeight + (day + 0.5) * rowHeight);
    // Scene coordinates are window coordinates, so the point can be used both for looking up
    // pixels in a grabbed image and for moving the mouse.
    return w->mapToScene(local).toPoint();
}

// Waits until the window is exposed, then renders it into an image. A null image means the window
// was not exposed in time.
QImage TestWeekView::grab(const View &view)
{
    if (!QTest::qWaitForWindowExposed(view.window)) {
        return {};
    }
    return view.window->grabWindow();
}

QList<QQuickItem *> TestWeekView::labels(const View &view, int day)
{
    const QQuickItem *w = view.weekView;
    const qreal headerHeight = w->property("headerHeight").toReal();
    const qreal rowHeight = w->property("rowHeight").toReal();
    QList<QQuickItem *> result;
    const auto items = findItems(view.weekView, QStringLiteral("barLabel"));
    for (QQuickItem *label : items) {
        // Bars without a comment have an empty label, and a label may be hidden when it does not
        // fit. Neither counts as shown.
        if (!label->isVisible() || label->property("text").toString().isEmpty()) {
            continue;
        }
        const QPointF centre = label->mapToItem(w, QPointF(label->width() / 2, label->height() / 2));
        // The row is found by the label's centre, in the view's coordinates. The lower bound is
        // included and the upper is not, so a centre on the border of two rows counts for one day
        // only. Day 1 reaches from one to two row heights below the header.
        if (centre.y() >= headerHeight + day * rowHeight && centre.y() < headerHeight + (day + 1) * rowHeight) {
            result.append(label);
        }
    }
    return result;
}

void TestWeekView::bars_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QDate>("beginDate");
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("time");
    // Holds the name of a colour property of the view, not a colour. bars() reads the value from
    // the loaded view.
    QTest::addColumn<QByteArray>("colorProperty");

    // Times are off the three-hour grid lines. Weeks in the past, so no row is marked as today.
    const QString week = QStringLiteral("Mo-Fr 08:00-18:00; Sa 10:00-14:00 unknown");
    // A Monday, so day 0 is Monday, day 5 Saturday and day 6 Sunday.
    const QDate monday(2024, 1, 8);
    QTest::newRow("Monday: before opening") << week << monday << 0 << QTime(4, 0) << QByteArray("closedColor");
    // This row and the next look 20 minutes to either side of 08:00, so a bar starting much too
    // early or too late fails one of them.
    QTest::newRow("Monday: just before opening") << week << monday << 0 << QTime(7, 40) << QByteArray("closedColor");
    QTest::newRow("Monday: just after opening") << week << monday << 0 << QTime(8, 20) << QByteArray("openColor");
    QTest::newRow("Monday: late morning") << week << monday << 0 << QTime(11, 0) << QByteArray("openColor");
    QTest::newRow("Monday: just before closing") << week << monday << 0 << QTime(17, 40) << QByteArray("openColor");
    QTest::newRow("Monday: evening") << week << monday << 0 << QTime(20, 0) << QByteArray("closedColor");
    QTest::newRow("Friday: late morning") << week << monday << 4 << QTime(11, 0) << QByteArray("openColor");
    QTest::newRow("Saturday: unknown before noon") << week << monday << 5 << QTime(11, 0) << QByteArray("unknownColor");
    QTest::newRow("Saturday: closed morning") << week << monday << 5 << QTime(8, 0) << QByteArray("closedColor");
    QTest::newRow("Saturday: closed afternoon") << week << monday << 5 << QTime(16, 0) << QByteArray("closedColor");
    QTest::newRow("Sunday: early afternoon") << week << monday << 6 << QTime(13, 0) << QByteArray("closedColor");

    // 2024-03-31 has 23 hours in Europe/Berlin; the bars still sit under their wall-clock labels.
    const QString daily = QStringLiteral("08:00-18:00");
    const QDate dstWeek(2024, 3, 25);
    // Day 6 is the Sunday of the change. At 08:00 only 7 hours have passed since midnight, so a
    // bar placed by elapsed time would begin too far left and already cover 07:50. Closing at
    // 18:00 comes after 17 hours, and such a bar would be over before 17:50.
    QTest::newRow("DST start: just before opening") << daily << dstWeek << 6 << QTime(7, 50) << QByteArray("closedColor");
    QTest::newRow("DST start: just after opening") << daily << dstWeek << 6 << QTime(8, 10) << QByteArray("openColor");
    QTest::newRow("DST start: just before closing") << daily << dstWeek << 6 << QTime(17, 50) << QByteArray("openColor");
    QTest::newRow("DST start: just after closing") << daily << dstWeek << 6 << QTime(18, 10) << QByteArray("closedColor");
}

void TestWeekView::bars()
{
    QFETCH(QString, expression);
    QFETCH(QDate, beginDate);
    QFETCH(int, day);
    QFETCH(QTime, time);
    QFETCH(QByteArray, colorProperty);

    const View view = load(expression, beginDate);
    QVERIFY(view.window);
    QVERIFY(view.weekView);
    QVERIFY(QTest::qWaitForWindowExposed(view.window));

    const QImage image = view.window->grabWindow();
    QVERIFY(!image.isNull());
    const QPoint point = pixelAt(view, day, time);
    // Guards the lookup below: outside the image there is no pixel to compare, for example if the
    // row did not fit into the window.
    QVERIFY(image.rect().contains(point));
    const QColor expected = view.weekView->property(colorProperty.constData()).value<QColor>();
    // Names have the form #rrggbb, which leaves out alpha and makes a failure easy to read.
    QCOMPARE(image.pixelColor(point).name(), expected.name());
}

void TestWeekView::stateAndError_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("errorShown");

    // The clock is not stopped in this test, so the states come from expressions that give the
    // same answer at any time.
    QTest::newRow("always open") << QStringLiteral("24/7") << QStringLiteral("Open") << false;
    QTest::newRow("always closed") << QStringLiteral("off") << QStringLiteral("Closed") << false;
    QTest::newRow("syntax error") << QStringLiteral("Mo-Fr 08:00-18:00 Tu") << QString() << true;
    // A point in time has no duration to draw as a bar, so the view shows an error although the
    // expression is not listed as a syntax error.
    QTest::newRow("points in time") << QStringLiteral("Mo 10:00") << QString() << true;
}

void TestWeekView::stateAndError()
{
    QFETCH(QString, expression);
    QFETCH(QString, state);
    QFETCH(bool, errorShown);

    const View view = load(expression, QDate(2024, 1, 8));
    QVERIFY(view.window);
    const auto stateText = view.window->findChild<QQuickItem *>(QStringLiteral("stateText"));
    const auto errorText = view.window->findChild<QQuickItem *>(QStringLiteral("errorText"));
    QVERIFY(stateText);
    QVERIFY(errorText);
    QCOMPARE(stateText->property("text").toString(), state);
    QCOMPARE(errorText->isVisible(), errorShown);
    // Checked besides the visibility, so that a hidden error line holds no leftover text.
    QCOMPARE(errorText->property("text").toString().isEmpty(), !errorShown);
    // A value with an error gives the model no rows.
    const auto model = qobject_cast<QAbstractItemModel *>(view.weekView->property("model").value<QObject *>());
    QVERIFY(model);
    // Seven rows stand for the seven days of the week shown.
    QCOMPARE(model->rowCount(), errorShown ? 0 : 7);
}

// With the clock stopped the state line tells the state at that time, not at the present.
void TestWeekView::stoppedClockState_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("state");

    QTest::newRow("open") << QDateTime(QDate(2024, 1, 10), QTime(15, 40)) << QStringLiteral("Wednesday 15:40: open until 18:00");
    // The time named is the next change of state, not the next opening: on Saturday at 10:00 the
    // state turns to unknown.
    QTest::newRow("closed over the weekend") << QDateTime(QDate(2024, 1, 12), QTime(18, 30))
                                             << QStringLiteral("Friday 18:30: closed until Saturday 10:00");
    // The next change is on Monday 15 January, one day after the last row. The state line
    // therefore looks beyond the week being displayed.
    QTest::newRow("closed until next week") << QDateTime(QDate(2024, 1, 13), QTime(15, 0))
                                            << QStringLiteral("Saturday 15:00: closed until Monday 08:00");
    QTest::newRow("unknown with a comment") << QDateTime(QDate(2024, 1, 13), QTime(11, 0))
                                            << QStringLiteral("Saturday 11:00: unknown until 14:00 (ask)");
}

void TestWeekView::stoppedClockState()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, state);

    // Both properties are needed: now sets the time, and clockRunning keeps the example from
    // moving it on to the present.
    const View view = load(QStringLiteral("Mo-Fr 08:00-18:00; Sa 10:00-14:00 unknown \"ask\""), QDate(2024, 1, 8),
                           {{QStringLiteral("now"), now}, {QStringLiteral("clockRunning"), false}});
    QVERIFY(view.window);
    const auto stateText = view.window->findChild<QQuickItem *>(QStringLiteral("stateText"));
    QVERIFY(stateText);
    QCOMPARE(stateText->property("text").toString(), state);
}

void TestWeekView::comments_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QDate>("beginDate");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("label");

    // Christmas 2024: Wednesday and Thursday, public holidays in Bavaria; Christmas Eve is not.
    const QString shop = QStringLiteral("Mo-Sa 08:00-18:00; PH off");
    // A Monday, so Christmas Eve is day 1, Christmas Day day 2 and Boxing Day day 3. The holiday's
    // name is expected as the label of a day closed by the PH rule.
    const QDate christmasWeek(2024, 12, 23);
    QTest::newRow("Christmas Eve: no holiday") << shop << QStringLiteral("DE-BY") << christmasWeek << 1 << QString();
    QTest::newRow("Christmas Day") << shop << QStringLiteral("DE-BY") << christmasWeek << 2 << QStringLiteral("1. Weihnachtstag");
    QTest::newRow("Boxing Day") << shop << QStringLiteral("DE-BY") << christmasWeek << 3 << QStringLiteral("2. Weihnachtstag");
    // This row and the next differ only in the region. The same Monday is a holiday in one and an
    // ordinary working day in the other.
    QTest::newRow("Epiphany in Bavaria") << shop << QStringLiteral("DE-BY") << QDate(2025, 1, 6) << 0 << QStringLiteral("Heilige Drei Könige");
    QTest::newRow("Epiphany is no holiday in Berlin") << shop << QStringLiteral("DE-BE") << QDate(2025, 1, 6) << 0 << QString();
    QTest::newRow("unknown stretch") << QStringLiteral("Mo-Fr 08:00-18:00; Sa 10:00-14:00 unknown \"ask\"") << QStringLiteral("DE-BY")
                                     << QDate(2024, 1, 8) << 5 << QStringLiteral("ask");
    // The rule names no holidays, so it works with an empty region.
    QTest::newRow("open stretch") << QStringLiteral("Mo 09:00-17:00 open \"cash only\"") << QString() << QDate(2024, 1, 8) << 0
                                  << QStringLiteral("cash only");
}

void TestWeekView::comments()
{
    QFETCH(QString, expression);
    QFETCH(QString, region);
    QFETCH(QDate, beginDate);
    QFETCH(int, day);
    QFETCH(QString, label);

    const View view = load(expression, beginDate, {{QStringLiteral("region"), region}});
    QVERIFY(view.weekView);
    // Besides checking the image, this makes sure the window has been exposed and rendered before
    // labels are looked up by position.
    QVERIFY(!grab(view).isNull());
    const QList<QQuickItem *> shown = labels(view, day);
    // An empty expectation means that no label at all is visible in that row.
    if (label.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    // Exactly one, so a comment repeated on several bars of the same day fails too.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.constFirst()->property("text").toString(), label);
    // All of it is shown, not cut short.
    QVERIFY(!shown.constFirst()->property("truncated").toBool());
    // The bar says it to screen readers too, with its state.
    const QQuickItem *bar = shown.constFirst()->parentItem();
    const QString description = bar->property("description").toString();
    QVERIFY2(description.contains(label), qPrintable(description));
    // The accessibility call takes a non-const QObject, hence the cast. It gives null for an item
    // without an accessible interface.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(bar));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), description);
    // The states are matched as English words, so the test expects the example's untranslated
    // text.
    QVERIFY2(description.contains(QLatin1String("open")) || description.contains(QLatin1String("closed"))
                 || description.contains(QLatin1String("unknown")),
             qPrintable(description));
}

// A comment too long for its bar is cut or left out there, but the tool tip has all of it.
void TestWeekView::toolTip()
{
    const QString comment = QStringLiteral("appointments by telephone only, please call ahead");
    // One hour is 1/24 of the axis, far too little for this comment. The empty region replaces the
    // example's default, and the rule does not need one.
    const View view = load(QStringLiteral("Mo 10:00-11:00 \"%1\"").arg(comment), QDate(2024, 1, 8), {{QStringLiteral("region"), QString()}});
    QVERIFY(view.weekView);
    QVERIFY(!grab(view).isNull());
    // The list may be empty, as leaving the label out is allowed. If one is shown, it has to be
    // marked as truncated.
    for (const QQuickItem *label : labels(view, 0)) {
        QVERIFY(label->property("truncated").toBool());
    }
    const auto toolTip = view.weekView->findChild<QQuickItem *>(QStringLiteral("toolTip"));
    const auto toolTipText = view.weekView->findChild<QQuickItem *>(QStringLiteral("toolTipText"));
    QVERIFY(toolTip);
    QVERIFY(toolTipText);
    // Nothing has been hovered yet. Without this check, a tip that is permanently visible would
    // pass the one after the mouse move.
    QVERIFY(!toolTip->isVisible());

    // 10:30 on day 0 is the middle of the bar from 10:00 to 11:00.
    QTest::mouseMove(view.window, pixelAt(view, 0, QTime(10, 30)));
    // Hovering is handled in the event loop, so the check is repeated until the tip appears or the
    // time runs out.
    QTRY_VERIFY(toolTip->isVisible());
    const QString text = toolTipText->property("text").toString();
    QVERIFY2(text.contains(comment), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("10:00")) && text.contains(QLatin1String("11:00")), qPrintable(text));

    // Thursday has no rule, so the text for Monday's bar must not remain. Whether the tip stays
    // visible there is left open.
    QTest::mouseMove(view.window, pixelAt(view, 3, QTime(10, 30)));
    QTRY_VERIFY(toolTipText->property("text").toString() != text);
}

void TestWeekView::nowLine_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("day");

    // The week of Monday 2024-01-08; -1: the clock is outside it.
    QTest::newRow("Wednesday afternoon") << QDateTime(QDate(2024, 1, 10), QTime(15, 40)) << 2;
    // Close to the left end of the first row, as the next one is close to the right end of the
    // last. Both catch a line that slips into a neighbouring day.
    QTest::newRow("Monday just after midnight") << QDateTime(QDate(2024, 1, 8), QTime(0, 50)) << 0;
    QTest::newRow("Sunday late evening") << QDateTime(QDate(2024, 1, 14), QTime(22, 20)) << 6;
    // The 15th is the first day after the week and the 7th the last day before it, so both bounds
    // of the range are tried.
    QTest::newRow("the week after") << QDateTime(QDate(2024, 1, 15), QTime(10, 20)) << -1;
    QTest::newRow("the week before") << QDateTime(QDate(2024, 1, 7), QTime(10, 20)) << -1;
}

void TestWeekView::nowLine()
{
    QFETCH(QDateTime, now);
    QFETCH(int, day);

    const View view = load(QStringLiteral("Mo-Fr 08:00-18:00"), QDate(2024, 1, 8),
                           {{QStringLiteral("now"), now}, {QStringLiteral("clockRunning"), false}});
    QVERIFY(view.weekView);
    const QImage image = grab(view);
    QVERIFY(!image.isNull());
    const QColor nowColor = view.weekView->property("nowColor").value<QColor>();

    QList<QQuickItem *> visibleLines;
    // Hidden lines are found as well, so the visible ones are picked out before counting.
    const auto lines = findItems(view.weekView, QStringLiteral("nowLine"));
    for (QQuickItem *line : lines) {
        if (line->isVisible()) {
            visibleLines.append(line);
        }
    }
    if (day < 0) {
        QVERIFY(visibleLines.isEmpty());
        return;
    }
    QCOMPARE(visibleLines.size(), 1);
    const QQuickItem *line = visibleLines.constFirst();
    const QPoint expected = pixelAt(view, day, now.time());
    const QRectF rect = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
    // pixelAt() rounds to whole pixels while the line's position may be fractional, hence the
    // tolerance of one pixel.
    QVERIFY2(qAbs(rect.center().x() - expected.x()) <= 1, qPrintable(QString::number(rect.center().x())));
    // Across the whole of today's row and no further.
    const qreal rowHeight = view.weekView->property("rowHeight").toReal();
    // The expected point is the middle of the row. With a row height of 40, the line must begin at
    // least 19 pixels above it and end at least 19 below.
    QVERIFY(rect.top() <= expected.y() - rowHeight / 2 + 1);
    QVERIFY(rect.bottom() >= expected.y() + rowHeight / 2 - 1);
    QCOMPARE(image.pixelColor(expected).name(), nowColor.name());
    // The same time in the six other rows must not have the line's colour, which shows that the
    // line does not run on through the week.
    for (int other = 0; other < 7; ++other) {
        if (other != day) {
            QVERIFY(image.pixelColor(pixelAt(view, other, now.time())) != nowColor);
        }
    }
}

void TestWeekView::nowLineMoves()
{
    // Tuesday and Thursday of the week shown, which are days 1 and 3 below.
    const QDateTime before(QDate(2024, 1, 9), QTime(9, 10));
    const QDateTime after(QDate(2024, 1, 11), QTime(16, 50));
    const View view = load(QStringLiteral("Mo-Fr 08:00-18:00"), QDate(2024, 1, 8),
                           {{QStringLiteral("now"), before}, {QStringLiteral("clockRunning"), false}});
    QVERIFY(view.weekView);
    const QColor nowColor = view.weekView->property("nowColor").value<QColor>();
    QCOMPARE(grab(view).pixelColor(pixelAt(view, 1, before.time())).name(), nowColor.name());

    // Changes the time in the loaded window. The clock stays stopped, so a move of the line can
    // only come from this assignment.
    view.window->setProperty("now", after);
    // The macro evaluates its expression again on each attempt, so a new image is grabbed until
    // the line has arrived.
    QTRY_COMPARE(view.window->grabWindow().pixelColor(pixelAt(view, 3, after.time())).name(), nowColor.name());
    QVERIFY(view.window->grabWindow().pixelColor(pixelAt(view, 1, before.time())) != nowColor);
}

void TestWeekView::legend()
{
    const View view = load(QStringLiteral("Mo-Fr 08:00-18:00"), QDate(2024, 1, 8));
    QVERIFY(view.weekView);
    const QImage image = grab(view);
    QVERIFY(!image.isNull());
    const auto legend = view.weekView->findChild<QQuickItem *>(QStringLiteral("legend"));
    QVERIFY(legend);
    QVERIFY(legend->isVisible());
    // Below the last row, inside the window.
    const QRectF rect = legend->mapRectToScene(QRectF(0, 0, legend->width(), legend->height()));
    // pixelAt() gives the middle of the last row, and half a row height more leads to its lower
    // edge, seven rows below the header.
    QVERIFY(rect.top() >= pixelAt(view, 6, QTime(0, 0)).y() + view.weekView->property("rowHeight").toReal() / 2);
    QVERIFY(QRectF(image.rect()).contains(rect));

    QStringList names;
    for (const QQuickItem *label : findItems(legend, QStringLiteral("legendLabel"))) {
        names.append(label->property("text").toString());
    }
    // Comparing the whole list fixes the order too, which the swatches below follow.
    QCOMPARE(names, (QStringList{QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Unknown"), QStringLiteral("Now")}));

    // Each swatch is drawn as the bars of its state are.
    const QList<QByteArray> colors{"openColor", "closedColor", "unknownColor"};
    const auto swatches = findItems(legend, QStringLiteral("legendSwatch"));
    // Three swatches for four labels: "Now" stands for the line and not for a state, so it has no
    // item of this name.
    QCOMPARE(swatches.size(), colors.size());
    for (int i = 0; i < swatches.size(); ++i) {
        const QQuickItem *swatch = swatches.at(i);
        const QPoint centre = swatch->mapToScene(QPointF(swatch->width() / 2, swatch->height() / 2)).toPoint();
        QCOMPARE(image.pixelColor(centre).name(), view.weekView->property(colors.at(i).constData()).value<QColor>().name());
    }
}

void TestWeekView::palettes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The view follows the application's palette, and its states stay apart from the background.
void TestWeekView::palettes()
{
    QFETCH(bool, dark);
    const QPalette original = QGuiApplication::palette();
    // The palette belongs to the application, not to the view. A failing check returns from the
    // function early, and the guard restores the palette then too, so later tests are not
    // affected.
    const auto restore = qScopeGuard([&original] { QGuiApplication::setPalette(original); });
    if (dark) {
        QGuiApplication::setPalette(darkPalette());
    }
    // Read back from the application and taken before loading, so the light row is compared with
    // the palette the platform supplies.
    const QPalette palette = QGuiApplication::palette();
    const View view = load(QStringLiteral("Mo-Fr 08:00-18:00; Sa 10:00-14:00 unknown"), QDate(2024, 1, 8));
    QVERIFY(view.weekView);
    const QImage image = grab(view);
    QVERIFY(!image.isNull());

    QCOMPARE(view.weekView->property("dark").toBool(), dark);
    // A pixel near the window's corner, outside the bars, shows the plain background.
    QCOMPARE(image.pixelColor(2, 2).name(), palette.color(QPalette::Window).name());
    QCOMPARE(view.weekView->property("textColor").value<QColor>().name(), palette.color(QPalette::WindowText).name());
    const QColor background = image.pixelColor(2, 2);
    // Monday 11:00 is within opening hours, Monday 20:00 after closing, and Saturday 11:00 within
    // the unknown stretch.
    const QColor open = image.pixelColor(pixelAt(view, 0, QTime(11, 0)));
    const QColor closed = image.pixelColor(pixelAt(view, 0, QTime(20, 0)));
    const QColor unknown = image.pixelColor(pixelAt(view, 5, QTime(11, 0)));
    QCOMPARE(open.name(), view.weekView->property("openColor").value<QColor>().name());
    QCOMPARE(closed.name(), view.weekView->property("closedColor").value<QColor>().name());
    QCOMPARE(unknown.name(), view.weekView->property("unknownColor").value<QColor>().name());
    // Apart in lightness too, for those who see no hue.
    const QList<QColor> shades{background, open, closed, unknown};
    for (int i = 0; i < shades.size(); ++i) {
        for (int j = i + 1; j < shades.size(); ++j) {
            // lightness() runs from 0 to 255, and the six pairs of shades must each differ by at
            // least 20. The dark window colour 0x202020 has 32, so the states have to be at 12 or
            // below, or at 52 or above.
            QVERIFY2(qAbs(shades.at(i).lightness() - shades.at(j).lightness()) >= 20,
                     qPrintable(shades.at(i).name() + QLatin1Char(' ') + shades.at(j).name()));
        }
    }
}

void TestWeekView::regionAndLocation_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("regionShown");
    QTest::addColumn<bool>("regionInvalid");
    QTest::addColumn<bool>("locationInvalid");
    // The number expected in the error property of the value. With 1 the week is drawn and no
    // error text appears. The rows with 3 lack a usable region for a holiday rule, and those with
    // 4 a usable location for sunset.
    QTest::addColumn<int>("error");

    const QString holidays = QStringLiteral("Mo-Fr 08:00-18:00; PH off");
    const QString sun = QStringLiteral("Mo-Fr 10:00-sunset");
    const QString munich = QStringLiteral("48.14, 11.58");
    QTest::newRow("Bavaria") << holidays << QStringLiteral("DE-BY") << munich << QStringLiteral("Germany (DE-BY)") << false << false << 1;
    QTest::newRow("a country") << holidays << QStringLiteral("AT") << munich << QStringLiteral("Austria (AT)") << false << false << 1;
    QTest::newRow("an unknown region") << holidays << QStringLiteral("XX-YY") << munich << QStringLiteral("XX-YY") << true << false << 3;
    QTest::newRow("no region") << holidays << QString() << munich << QString() << false << false << 3;
    // The region is still marked as invalid, but a rule without holidays is evaluated all the
    // same. The last row is its counterpart for the location.
    QTest::newRow("no region needed") << sun << QStringLiteral("XX-YY") << munich << QStringLiteral("XX-YY") << true << false << 1;
    // Negative numbers and a comma without a space after it are accepted too.
    QTest::newRow("a location") << sun << QStringLiteral("DE-BY") << QStringLiteral("-33.9,18.4") << QStringLiteral("DE-BY") << false << false << 1;
    // Latitude ends at 90 and longitude at 180, so 95 here and 181 in the next row are each just
    // past the range.
    QTest::newRow("latitude out of range") << sun << QStringLiteral("DE-BY") << QStringLiteral("95, 11.58") << QStringLiteral("DE-BY") << false << true << 4;
    QTest::newRow("longitude out of range") << sun << QStringLiteral("DE-BY") << QStringLiteral("48.14, 181") << QStringLiteral("DE-BY") << false << true << 4;
    QTest::newRow("not numbers") << sun << QStringLiteral("DE-BY") << QStringLiteral("Munich") << QStringLiteral("DE-BY") << false << true << 4;
    QTest::newRow("one number") << sun << QStringLiteral("DE-BY") << QStringLiteral("48.14") << QStringLiteral("DE-BY") << false << true << 4;
    // An empty location is not marked as invalid, unlike "Munich" above, but sunset still cannot
    // be computed from it.
    QTest::newRow("no location") << sun << QStringLiteral("DE-BY") << QString() << QStringLiteral("DE-BY") << false << false << 4;
    QTest::newRow("no location needed") << holidays << QStringLiteral("DE-BY") << QStringLiteral("Munich") << QStringLiteral("DE-BY") << false << true << 1;
}

void TestWeekView::regionAndLocation()
{
    QFETCH(QString, expression);
    QFETCH(QString, region);
    QFETCH(QString, location);
    QFETCH(QString, regionShown);
    QFETCH(bool, regionInvalid);
    QFETCH(bool, locationInvalid);
    QFETCH(int, error);

    const View view = load(expression, QDate(2024, 1, 8), {{QStringLiteral("region"), region}, {QStringLiteral("location"), location}});
    QVERIFY(view.window);
    const auto regionText = view.window->findChild<QQuickItem *>(QStringLiteral("regionText"));
    const auto locationText = view.window->findChild<QQuickItem *>(QStringLiteral("locationText"));
    const auto errorText = view.window->findChild<QQuickItem *>(QStringLiteral("errorText"));
    QVERIFY(regionText);
    QVERIFY(locationText);
    QVERIFY(errorText);

    const QString shown = regionText->property("text").toString();
    QCOMPARE(regionText->property("invalid").toBool(), regionInvalid);
    // The line may say more than the expected part, so it is searched and not compared as a whole.
    QVERIFY2(shown.contains(regionShown), qPrintable(shown));
    QCOMPARE(locationText->isVisible(), locationInvalid);
    if (locationInvalid) {
        QVERIFY(locationText->property("text").toString().contains(location));
    }
    // Nothing falls back behind the user's back: the value has the error of what is missing.
    const QVariant oh = view.window->property("openingHours");
    const QMetaObject *metaObject = oh.metaType().metaObject();
    QVERIFY(metaObject);
    // A missing property would read as 0, which is none of the expected numbers, so it cannot pass
    // unnoticed.
    QCOMPARE(metaObject->property(metaObject->indexOfProperty("error")).readOnGadget(oh.constData()).toInt(), error);
    QCOMPARE(errorText->isVisible(), error != 1);
    const auto model = qobject_cast<QAbstractItemModel *>(view.weekView->property("model").value<QObject *>());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), error == 1 ? 7 : 0);
}

void TestWeekView::errorUnderline_data()
{
    QTest::addColumn<QString>("expression");
    // The failing part begins at from and ends before to, both counted in characters. -1 means
    // that no line is expected.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");

    // The days with their space take 6 characters, the time range 11 and the next space 1, so
    // "xyz" begins at 18 and ends before 21.
    QTest::newRow("unknown word") << QStringLiteral("Mo-Fr 08:00-18:00 xyz") << 18 << 21 << QStringLiteral("unexpected “xyz” after a time");
    // Two letters and a space put the time at 3 to 8. The letters take two bytes each in UTF-8, so
    // byte offsets would give 5 to 10 and the line would be too far right.
    QTest::newRow("after Cyrillic") << QStringLiteral("Пн 49:00") << 3 << 8 << QStringLiteral("the time “49:00” is out of range");
    QTest::newRow("no error") << QStringLiteral("24/7") << -1 << -1 << QString();
}

void TestWeekView::errorUnderline()
{
    QFETCH(QString, expression);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);

    const View view = load(expression, QDate(2024, 1, 8));
    QVERIFY(view.window);
    const auto input = view.window->findChild<QQuickItem *>(QStringLiteral("expressionInput"));
    const auto underline = view.window->findChild<QQuickItem *>(QStringLiteral("errorUnderline"));
    const auto errorText = view.window->findChild<QQuickItem *>(QStringLiteral("errorText"));
    QVERIFY(input && underline && errorText);
    QCOMPARE(underline->isVisible(), from >= 0);
    if (from < 0) {
        return;
    }
    QVERIFY2(errorText->property("text").toString().contains(message), qPrintable(errorText->property("text").toString()));
    // The line runs under the failing characters (indices into the text, not bytes).
    const auto xAt = [&](int index) {
        QRectF rect;
        QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, index));
        return rect.x();
    };
    // The line is placed once the text is laid out.
    QTRY_COMPARE(underline->x(), xAt(from));
    QTRY_COMPARE(underline->x() + underline->width(), xAt(to));
}

// Regenerates docs/weekview.png when VANTOR_WEEKVIEW_SCREENSHOT names the output file.
void TestWeekView::screenshot()
{
    const QString output = qEnvironmentVariable("VANTOR_WEEKVIEW_SCREENSHOT");
    // An ordinary test run does not set the variable and so writes no file.
    if (output.isEmpty()) {
        QSKIP("VANTOR_WEEKVIEW_SCREENSHOT is not set");
    }
    // To look at the dark look, with VANTOR_WEEKVIEW_PALETTE=dark.
    if (qEnvironmentVariable("VANTOR_WEEKVIEW_PALETTE") == QLatin1String("dark")) {
        // Set before load(), so that the view is created with the dark palette.
        QGuiApplication::setPalette(darkPalette());
    }
    // Christmas week, with the clock stopped on its Tuesday afternoon.
    const View view = load(QStringLiteral("Mo-Fr 08:00-12:00,13:00-18:00; Dec 24 08:00-13:00 open \"Christmas Eve\"; "
                                          "Sa 10:00-sunset; Su 10:00-12:00 unknown \"ask\"; PH off"),
                           QDate(2026, 12, 21),
                           {{QStringLiteral("now"), QDateTime(QDate(2026, 12, 22), QTime(14, 20))}, {QStringLiteral("clockRunning"), false}});
    QVERIFY(view.window);
    QVERIFY(QTest::qWaitForWindowExposed(view.window));
    const QImage image = view.window->grabWindow();
    // The format is given explicitly, so the file is a PNG whatever its name ends in. A path that
    // cannot be written fails the test.
    QVERIFY(image.save(output, "PNG"));
}

// Windows and palettes need a GUI application object, which this macro creates before the tests
// run.
QTEST_MAIN(TestWeekView)

#include "tst_weekview.moc"
