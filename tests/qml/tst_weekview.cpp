// SPDX-License-Identifier: LGPL-2.1-or-later
// Renders the week view example offscreen and checks its pixels where bars must be.
#include <QAbstractItemModel>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

class TestWeekView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bars_data();
    void bars();
    void stateAndError_data();
    void stateAndError();
    void errorUnderline_data();
    void errorUnderline();
    void screenshot();

private:
    struct View {
        std::unique_ptr<QQmlApplicationEngine> engine;
        QQuickWindow *window = nullptr;
        QQuickItem *weekView = nullptr;
    };
    static View load(const QString &expression, QDate beginDate);
    static QPoint pixelAt(const View &view, int day, QTime time);
};

TestWeekView::View TestWeekView::load(const QString &expression, QDate beginDate)
{
    View view;
    view.engine = std::make_unique<QQmlApplicationEngine>();
    view.engine->addImportPath(QStringLiteral(VANTOR_QML_BUILD_DIR));
    QVariantMap properties{{QStringLiteral("expression"), expression}};
    if (beginDate.isValid()) {
        properties.insert(QStringLiteral("beginDate"), beginDate.startOfDay());
    }
    view.engine->setInitialProperties(properties);
    view.engine->load(QUrl::fromLocalFile(QStringLiteral(VANTOR_SOURCE_DIR "/examples/weekview/Main.qml")));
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
    const QPointF local(labelWidth + time.msecsSinceStartOfDay() / 86400000.0 * axisWidth,
                        headerHeight + (day + 0.5) * rowHeight);
    return w->mapToScene(local).toPoint();
}

void TestWeekView::bars_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QDate>("beginDate");
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QByteArray>("colorProperty");

    // Times are off the three-hour grid lines. Weeks in the past, so no row is marked as today.
    const QString week = QStringLiteral("Mo-Fr 08:00-18:00; Sa 10:00-14:00 unknown");
    const QDate monday(2024, 1, 8);
    QTest::newRow("Monday: before opening") << week << monday << 0 << QTime(4, 0) << QByteArray("closedColor");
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
    QVERIFY(image.rect().contains(point));
    const QColor expected = view.weekView->property(colorProperty.constData()).value<QColor>();
    QCOMPARE(image.pixelColor(point).name(), expected.name());
}

void TestWeekView::stateAndError_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("errorShown");

    QTest::newRow("always open") << QStringLiteral("24/7") << QStringLiteral("Open") << false;
    QTest::newRow("always closed") << QStringLiteral("off") << QStringLiteral("Closed") << false;
    QTest::newRow("syntax error") << QStringLiteral("Mo-Fr 08:00-18:00 Tu") << QString() << true;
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
    QCOMPARE(errorText->property("text").toString().isEmpty(), !errorShown);
    // A value with an error gives the model no rows.
    const auto model = qobject_cast<QAbstractItemModel *>(view.weekView->property("model").value<QObject *>());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), errorShown ? 0 : 7);
}

void TestWeekView::errorUnderline_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown word") << QStringLiteral("Mo-Fr 08:00-18:00 xyz") << 18 << 21 << QStringLiteral("unexpected “xyz” after a time");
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
    QCOMPARE(underline->x(), xAt(from));
    QCOMPARE(underline->x() + underline->width(), xAt(to));
}

// Regenerates docs/weekview.png when VANTOR_WEEKVIEW_SCREENSHOT names the output file.
void TestWeekView::screenshot()
{
    const QString output = qEnvironmentVariable("VANTOR_WEEKVIEW_SCREENSHOT");
    if (output.isEmpty()) {
        QSKIP("VANTOR_WEEKVIEW_SCREENSHOT is not set");
    }
    const View view = load(QStringLiteral("Mo-Fr 08:00-12:00,13:00-18:00; Sa 10:00-14:00; Su 10:00-12:00 unknown \"ask\"; PH off"), QDate());
    QVERIFY(view.window);
    QVERIFY(QTest::qWaitForWindowExposed(view.window));
    const QImage image = view.window->grabWindow();
    QVERIFY(image.save(output, "PNG"));
}

QTEST_MAIN(TestWeekView)

#include "tst_weekview.moc"
