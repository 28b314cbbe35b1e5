// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/interval.h>
#include "testutil.h"

#include <QDataStream>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

using namespace Vantor;

// Checks the value type Interval through its public interface: containment, overlap, ordering,
// independence of copies, estimated end, daylight saving offset, debug text and reflection data.
// Times are written as ISO text and become local QDateTime values, through at and make or directly
// in the data-driven tests. Qt Test runs the private slots one by one and feeds a slot from the
// function of the same name ending in _data, matching values by column name. The class has no
// members, so each slot builds its own intervals.
static QDateTime at(const char *text)
{
    // ISO text without an offset is read as local time, so the instant depends on the time zone of
    // the process.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A null pointer skips the setter and leaves that side open. The state is written in any case, so
// the result is Open unless the caller says otherwise, not Invalid as in a fresh Interval.
static Interval make(const char *begin, const char *end, Interval::State state = Interval::Open, const QString &comment = {})
{
    Interval i;
    if (begin) {
        i.setBegin(at(begin));
    }
    if (end) {
        i.setEnd(at(end));
    }
    i.setState(state);
    i.setComment(comment);
    return i;
}

class IntervalTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh Interval has no bounds, so it is invalid by state and yet contains any time.
    // Containment says nothing about validity.
    void defaultConstructed()
    {
        const Interval i;
        QVERIFY(!i.isValid());
        QCOMPARE(i.state(), Interval::Invalid);
        QVERIFY(i.hasOpenBegin());
        QVERIFY(i.hasOpenEnd());
        QVERIFY(!i.hasOpenEndTime());
        QVERIFY(i.comment().isEmpty());
        QVERIFY(!i.estimatedEnd().isValid());
        QCOMPARE(i.dstOffset(), 0);
        QVERIFY(i.contains(at("2024-01-01T00:00")));
        // With both sides open there is no bound to compare with, and even an invalid QDateTime
        // counts as contained.
        QVERIFY(i.contains(QDateTime()));
        // Validity is the state alone.
        Interval open;
        open.setState(Interval::Open);
        QVERIFY(open.isValid());
    }

    void contains_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("openEndTime");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("expected");

        QTest::newRow("closed range: begin") << "2024-01-05T08:00" << "2024-01-05T12:00" << false << "2024-01-05T08:00" << true;
        QTest::newRow("closed range: last second") << "2024-01-05T08:00" << "2024-01-05T12:00" << false << "2024-01-05T11:59:59" << true;
        // The range is half-open: of 08:00-12:00 and 12:00-14:00, just the second holds noon.
        QTest::newRow("closed range: end is exclusive") << "2024-01-05T08:00" << "2024-01-05T12:00" << false << "2024-01-05T12:00" << false;
        QTest::newRow("closed range: before") << "2024-01-05T08:00" << "2024-01-05T12:00" << false << "2024-01-05T07:59" << false;
        QTest::newRow("open begin: long before") << "" << "2024-01-05T12:00" << false << "1900-01-01T00:00" << true;
        QTest::newRow("open end: long after") << "2024-01-05T08:00" << "" << false << "2200-01-01T00:00" << true;
        // Begin equals end, which makes a half-open range empty. The open end time flag turns it
        // into a single instant: 18:00 matches, 18:01 in the next row does not, and without the
        // flag not even 18:00 does.
        QTest::newRow("point with open end time: the point") << "2024-01-05T18:00" << "2024-01-05T18:00" << true << "2024-01-05T18:00" << true;
        QTest::newRow("point with open end time: after") << "2024-01-05T18:00" << "2024-01-05T18:00" << true << "2024-01-05T18:01" << false;
        QTest::newRow("empty without open end time") << "2024-01-05T18:00" << "2024-01-05T18:00" << false << "2024-01-05T18:00" << false;
    }
    void contains()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(bool, openEndTime);
        QFETCH(QString, point);
        QFETCH(bool, expected);

        Interval i;
        i.setState(Interval::Open);
        i.setBegin(QDateTime::fromString(begin, Qt::ISODate));
        i.setEnd(QDateTime::fromString(end, Qt::ISODate));
        i.setOpenEndTime(openEndTime);
        QCOMPARE(i.contains(QDateTime::fromString(point, Qt::ISODate)), expected);
    }

    void intersects_data()
    {
        QTest::addColumn<QString>("begin1");
        QTest::addColumn<QString>("end1");
        QTest::addColumn<QString>("begin2");
        QTest::addColumn<QString>("end2");
        QTest::addColumn<bool>("expected");

        QTest::newRow("touching") << "2024-01-05T08:00" << "2024-01-05T12:00" << "2024-01-05T12:00" << "2024-01-05T14:00" << false;
        QTest::newRow("touching, reversed") << "2024-01-05T12:00" << "2024-01-05T14:00" << "2024-01-05T08:00" << "2024-01-05T12:00" << false;
        QTest::newRow("one minute overlap") << "2024-01-05T08:00" << "2024-01-05T12:01" << "2024-01-05T12:00" << "2024-01-05T14:00" << true;
        QTest::newRow("inside") << "2024-01-05T08:00" << "2024-01-05T18:00" << "2024-01-05T10:00" << "2024-01-05T11:00" << true;
        QTest::newRow("apart") << "2024-01-05T08:00" << "2024-01-05T09:00" << "2024-01-05T10:00" << "2024-01-05T11:00" << false;
        QTest::newRow("both sides open") << "" << "" << "2024-01-05T10:00" << "2024-01-05T11:00" << true;
        QTest::newRow("open end after") << "2024-01-05T08:00" << "" << "2024-01-05T07:00" << "2024-01-05T08:00" << false;
        QTest::newRow("open begin overlapping") << "" << "2024-01-05T09:00" << "2024-01-05T08:00" << "2024-01-05T10:00" << true;
    }
    // No state is set, so both values stay Invalid and the result comes from the bounds alone.
    // Overlap has to be symmetric, hence both directions.
    void intersects()
    {
        QFETCH(QString, begin1);
        QFETCH(QString, end1);
        QFETCH(QString, begin2);
        QFETCH(QString, end2);
        QFETCH(bool, expected);

        Interval a;
        a.setBegin(QDateTime::fromString(begin1, Qt::ISODate));
        a.setEnd(QDateTime::fromString(end1, Qt::ISODate));
        Interval b;
        b.setBegin(QDateTime::fromString(begin2, Qt::ISODate));
        b.setEnd(QDateTime::fromString(end2, Qt::ISODate));
        QCOMPARE(a.intersects(b), expected);
        QCOMPARE(b.intersects(a), expected);
    }

    // The less column is the expected a < b and greater the expected b < a. False in both means
    // that neither sorts first, which is how sorting code recognises equal intervals.
    void ordering_data()
    {
        QTest::addColumn<QString>("begin1");
        QTest::addColumn<QString>("end1");
        QTest::addColumn<QString>("begin2");
        QTest::addColumn<QString>("end2");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("greater");

        QTest::newRow("open begin first") << "" << "2024-01-05T12:00" << "1900-01-01T00:00" << "1900-01-02T00:00" << true << false;
        QTest::newRow("by begin") << "2024-01-05T08:00" << "2024-01-06T00:00" << "2024-01-05T09:00" << "2024-01-05T10:00" << true << false;
        QTest::newRow("equal begins: by end") << "2024-01-05T08:00" << "2024-01-05T10:00" << "2024-01-05T08:00" << "2024-01-05T12:00" << true << false;
        // An open end sorts before a set one, although it reaches further in time.
        QTest::newRow("equal begins: open end first") << "2024-01-05T08:00" << "" << "2024-01-05T08:00" << "2024-01-05T12:00" << true << false;
        QTest::newRow("both open begins: by end") << "" << "2024-01-05T10:00" << "" << "2024-01-05T12:00" << true << false;
        QTest::newRow("equal") << "2024-01-05T08:00" << "2024-01-05T10:00" << "2024-01-05T08:00" << "2024-01-05T10:00" << false << false;
    }
    void ordering()
    {
        QFETCH(QString, begin1);
        QFETCH(QString, end1);
        QFETCH(QString, begin2);
        QFETCH(QString, end2);
        QFETCH(bool, less);
        QFETCH(bool, greater);

        Interval a;
        a.setBegin(QDateTime::fromString(begin1, Qt::ISODate));
        a.setEnd(QDateTime::fromString(end1, Qt::ISODate));
        Interval b;
        b.setBegin(QDateTime::fromString(begin2, Qt::ISODate));
        b.setEnd(QDateTime::fromString(end2, Qt::ISODate));
        QCOMPARE(a < b, less);
        QCOMPARE(b < a, greater);
    }

    // Writes go in both directions: first to the copy, through five setters, with the source
    // checked afterwards, then to the source with the copy checked. Either write has to detach, or
    // the other value would change along.
    void copyOnWrite()
    {
        auto a = make("2024-01-05T08:00", "2024-01-05T12:00", Interval::Open, QStringLiteral("a"));
        Interval b = a;
        b.setComment(QStringLiteral("b"));
        b.setState(Interval::Closed);
        b.setBegin(at("2024-01-05T09:00"));
        b.setEnd(QDateTime());
        b.setOpenEndTime(true);
        QCOMPARE(a.comment(), QStringLiteral("a"));
        QCOMPARE(a.state(), Interval::Open);
        QCOMPARE(a.begin(), at("2024-01-05T08:00"));
        QCOMPARE(a.end(), at("2024-01-05T12:00"));
        QVERIFY(!a.hasOpenEndTime());
        QCOMPARE(b.comment(), QStringLiteral("b"));

        Interval c;
        c = a;
        a.setComment(QStringLiteral("changed"));
        QCOMPARE(c.comment(), QStringLiteral("a"));

        // After this move c is not read, just assigned to, as its content is no longer something
        // to rely on.
        Interval moved(std::move(c));
        QCOMPARE(moved.comment(), QStringLiteral("a"));
        c = moved; // a moved-from value may be assigned to
        QCOMPARE(c.comment(), QStringLiteral("a"));
        Interval target;
        target = std::move(moved);
        QCOMPARE(target.comment(), QStringLiteral("a"));
    }

    void swapExchangesValues()
    {
        Interval a = make("2024-01-05T08:00", "2024-01-05T12:00", Interval::Open, QStringLiteral("a"));
        Interval b = make("2024-01-06T09:00", nullptr, Interval::Closed, QStringLiteral("b"));
        const Interval copyOfA = a;
        a.swap(b);
        QCOMPARE(a.comment(), QStringLiteral("b"));
        QVERIFY(a.hasOpenEnd());
        QCOMPARE(b.comment(), QStringLiteral("a"));
        QCOMPARE(b.end(), at("2024-01-05T12:00"));
        // The free swap undoes the member swap, so a again has the value that copyOfA was taken
        // from, and the write below tests detaching after two exchanges.
        swap(a, b);
        QCOMPARE(a.state(), Interval::Open);
        QCOMPARE(b.state(), Interval::Closed);
        // A copy taken before still shares with the value it came from, and writing detaches it.
        a.setComment(QStringLiteral("changed"));
        QCOMPARE(copyOfA.comment(), QStringLiteral("a"));
        // Declared shared: containers move intervals as raw memory.
        QVERIFY(QTypeInfo<Interval>::isRelocatable);
    }

    // The estimate is stored at once but takes effect while the open end time flag is set: with
    // end 18:00 and estimate 22:00 the getter answers 18:00 before the flag and 22:00 after it.
    void estimatedEnd()
    {
        auto i = make("2024-01-05T08:00", "2024-01-05T18:00");
        i.setEstimatedEnd(at("2024-01-05T22:00"));
        QCOMPARE(i.estimatedEnd(), at("2024-01-05T18:00")); // no open end time: the end
        i.setOpenEndTime(true);
        QCOMPARE(i.estimatedEnd(), at("2024-01-05T22:00"));
        i.setEstimatedEnd(QDateTime());
        QCOMPARE(i.estimatedEnd(), at("2024-01-05T18:00"));
    }

    // The offset is the UTC offset at the end minus that at the begin, in seconds, and 0 when the
    // begin is open.
    void dstOffset()
    {
        // Has to come before the first make, because the texts are read as local time and the
        // expected values belong to the clock changes in Berlin.
        const TimeZoneScope zone("Europe/Berlin");
        // Berlin is one hour ahead of UTC at 01:00 and two hours at 05:00, so 7200 - 3600 = 3600.
        // In October it is 3600 - 7200 = -3600.
        QCOMPARE(make("2024-03-31T01:00", "2024-03-31T05:00").dstOffset(), 3600);
        QCOMPARE(make("2024-10-27T01:00", "2024-10-27T05:00").dstOffset(), -3600);
        QCOMPARE(make("2024-06-01T01:00", "2024-06-01T05:00").dstOffset(), 0);
        QCOMPARE(make(nullptr, "2024-03-31T05:00").dstOffset(), 0);
        // The estimate counts where the interval has an open end time.
        auto i = make("2024-03-30T20:00", "2024-03-30T22:00");
        // Begin and end both lie on the evening before the change and would give 0. The estimate
        // lies past it, which yields 3600.
        i.setOpenEndTime(true);
        i.setEstimatedEnd(at("2024-03-31T05:00"));
        QCOMPARE(i.dstOffset(), 3600);
    }

    void debugOutput()
    {
        QString text;
        // The temporary QDebug writes its text out when it is destroyed at the end of the
        // statement, so the string is complete on the next line.
        QDebug(&text) << make("2024-01-05T08:00", "2024-01-05T12:00", Interval::Closed, QStringLiteral("on \"request\""));
        text = text.trimmed(); // QDebug separates items with a space of its own
        QVERIFY2(text.startsWith(QLatin1String("[2024-01-05T08:00 - 2024-01-05T12:00 ")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Closed")), qPrintable(text));
        // Quotes inside the comment are not escaped, so the text is for reading and not for
        // parsing back.
        QVERIFY2(text.endsWith(QLatin1String(" (\"on \"request\"\")]")), qPrintable(text));

        QString openText;
        QDebug(&openText) << make(nullptr, nullptr, Interval::Open);
        openText = openText.trimmed();
        QVERIFY2(openText.startsWith(QLatin1String("[ - ")), qPrintable(openText));
        QVERIFY2(openText.endsWith(QLatin1String("Open (\"\")]")), qPrintable(openText));

        // The stream's own settings survive.
        QString after;
        {
            // The inner scope destroys the stream before the string is checked. The x must follow
            // after a space and in quotes, the QDebug defaults; an operator that switched these
            // off for its own output without restoring them would fail here.
            QDebug dbg(&after);
            dbg << make(nullptr, nullptr) << QStringLiteral("x");
        }
        QVERIFY2(after.trimmed().endsWith(QLatin1String("] \"x\"")), qPrintable(after));
    }

    // Fixes names, order and counts of what QML and other reflection users see. Adding or moving a
    // property in Interval means changing the list here as well.
    void metaObject()
    {
        const auto &mo = Interval::staticMetaObject;
        const char *names[] = {"state", "begin", "hasOpenBegin", "end", "hasOpenEnd", "hasOpenEndTime", "comment", "estimatedEnd", "dstOffset"};
        // Counting from propertyOffset leaves out inherited properties. A failed QCOMPARE returns,
        // so the loop below works with matching sizes.
        QCOMPARE(mo.propertyCount() - mo.propertyOffset(), int(std::size(names)));
        for (int i = 0; i < int(std::size(names)); ++i) {
            const auto prop = mo.property(mo.propertyOffset() + i);
            QCOMPARE(prop.name(), names[i]);
            QVERIFY(!prop.isWritable());
        }
        QCOMPARE(mo.methodCount() - mo.methodOffset(), 0);

        const auto iv = make("2024-01-05T08:00", "2024-01-05T12:00", Interval::Unknown, QStringLiteral("c"));
        QCOMPARE(mo.property(mo.indexOfProperty("comment")).readOnGadget(&iv).toString(), QStringLiteral("c"));
        QCOMPARE(mo.property(mo.indexOfProperty("state")).readOnGadget(&iv).toInt(), int(Interval::Unknown));

        const auto me = mo.enumerator(mo.indexOfEnumerator("State"));
        QCOMPARE(me.keyCount(), 4);
        QCOMPARE(me.keyToValue("Closed"), 2);

        const auto type = QMetaType::fromType<Interval>();
        QCOMPARE(type.name(), "Vantor::Interval");
        QVERIFY(type.hasRegisteredDebugStreamOperator());
        const QVariant lhs = QVariant::fromValue(make("2024-01-05T08:00", "2024-01-05T12:00"));
        const QVariant rhs = QVariant::fromValue(make("2024-01-05T09:00", "2024-01-05T12:00"));
        // The comparison goes through the metatype, which has to know the operators of Interval;
        // begin 08:00 sorts before 09:00.
        QCOMPARE(QVariant::compare(lhs, rhs), QPartialOrdering::Less);
        QCOMPARE(lhs.value<Interval>().begin(), at("2024-01-05T08:00"));
    }

    // The enum is ordered and stored by number, so renumbering State would change both the
    // comparison and the meaning of data already streamed.
    void stateMetaType()
    {
        const auto type = QMetaType::fromType<Interval::State>();
        QCOMPARE(type.name(), "Vantor::Interval::State");
        QCOMPARE(QVariant::compare(QVariant::fromValue(Interval::Open), QVariant::fromValue(Interval::Closed)), QPartialOrdering::Less);

        QByteArray buffer;
        {
            QDataStream out(&buffer, QIODevice::WriteOnly);
            const auto closed = Interval::Closed;
            // The metatype writes the enum as its underlying integer, which is why a plain qint32
            // can read it back.
            QVERIFY(type.save(out, &closed));
        }
        QDataStream in(buffer);
        qint32 raw = -1;
        in >> raw;
        QCOMPARE(raw, 2);

        QString text;
        QDebug(&text) << Interval::Unknown;
        QVERIFY2(text.contains(QLatin1String("Unknown")), qPrintable(text));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(IntervalTest)
#include "tst_interval.moc"
