// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "testutil.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QTest>

#include <cmath>

using namespace Vantor;

// Checks the public value type OpeningHours from outside: its default state, the sharing between
// its copies, blank input and its meta-object. The slots build their own objects and pass nothing
// to one another, so they can run singly or in another order. A slot ending in _data fills a
// table, and the slot of the same name fetches one row per run. The meta-object checks pin names,
// order and writability, so a property or invokable method added to the class has to be entered in
// the lists here too.
class OpeningHoursTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultConstructed()
    {
        const OpeningHours oh;
        QCOMPARE(oh.error(), OpeningHours::Null);
        QVERIFY(oh.normalizedExpression().isEmpty());
        // An unset coordinate reads as NaN, which keeps it apart from 0, a real latitude and
        // longitude.
        QVERIFY(std::isnan(oh.latitude()));
        QVERIFY(std::isnan(oh.longitude()));
        QVERIFY(oh.region().isEmpty());
        QCOMPARE(oh.timeZone(), QTimeZone::systemTimeZone());
        QVERIFY(!oh.interval(QDateTime::currentDateTime()).isValid());
    }

    void explicitSharing()
    {
        OpeningHours a;
        OpeningHours b = a;
        // Copies share one state and do not detach on writing, unlike Qt's implicitly shared
        // types: a write through b has to show up in a.
        b.setLocation(52.5f, 13.4f);
        QCOMPARE(a.latitude(), 52.5f);
        QCOMPARE(a.longitude(), 13.4f);

        OpeningHours c;
        c = b;
        // c joined the group by assignment and not by copy construction; the zone set through it
        // still has to reach a.
        c.setTimeZone(QTimeZone("Asia/Tokyo"));
        QCOMPARE(a.timeZone().id(), QByteArray("Asia/Tokyo"));

        // Self-assignment and assigning a sharing copy change nothing.
        OpeningHours &alias = c;
        c = alias;
        c = a;
        QCOMPARE(c.latitude(), 52.5f);

        OpeningHours moved(std::move(c));
        QCOMPARE(moved.latitude(), 52.5f);
        c = a; // a moved-from value may be assigned to
        QCOMPARE(c.latitude(), 52.5f);

        OpeningHours other;
        // The state that a reads went from c to moved and now to other, so the write through other
        // below has to be visible in a.
        other = std::move(moved);
        other.setLatitude(1.0f);
        QCOMPARE(a.latitude(), 1.0f);

        // Separately constructed values are independent.
        OpeningHours fresh;
        QVERIFY(std::isnan(fresh.latitude()));
    }

    void emptyExpressions_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("null array") << QByteArray();
        QTest::newRow("white space") << QByteArray(" \t\r\n\v\f ");
    }
    void emptyExpressions()
    {
        QFETCH(QByteArray, expression);
        OpeningHours oh(expression);
        QCOMPARE(oh.error(), OpeningHours::Null);
        QVERIFY(oh.normalizedExpression().isEmpty());
        QVERIFY(oh.simplifiedExpression().isEmpty());
        // A null pointer has to give Null even though the length claims 5 bytes. The object is
        // reused, so this covers replacing an expression as well as constructing one.
        oh.setExpression(nullptr, 5, OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::Null);
    }

    void metaObject()
    {
        const auto &mo = OpeningHours::staticMetaObject;
        QCOMPARE(mo.className(), "Vantor::OpeningHours");

        const char *names[] = {"error", "normalizedExpression", "latitude", "longitude", "region", "timeZone",
                               "errorPosition", "errorLength", "errorMessage", "warnings"};
        const bool writable[] = {false, false, true, true, true, true, false, false, false, false};
        // The offset leaves out what a base meta-object would contribute, so the count and the
        // indexes below cover the class's own properties in order of declaration.
        QCOMPARE(mo.propertyCount() - mo.propertyOffset(), int(std::size(names)));
        for (int i = 0; i < int(std::size(names)); ++i) {
            const auto prop = mo.property(mo.propertyOffset() + i);
            QCOMPARE(prop.name(), names[i]);
            QCOMPARE(prop.isWritable(), writable[i]);
            QVERIFY(!prop.hasNotifySignal());
        }

        // moc stores signatures as text, with type names spelled as in the declaration. Writing
        // Interval instead of Vantor::Interval there would fail here although C++ sees the same
        // type.
        const char *methods[] = {"setLocation(float,float)", "interval(QDateTime)", "nextInterval(Vantor::Interval)",
                                 "characterColumn(int)", "stringIndex(int)"};
        QCOMPARE(mo.methodCount() - mo.methodOffset(), int(std::size(methods)));
        for (int i = 0; i < int(std::size(methods)); ++i) {
            QCOMPARE(mo.method(mo.methodOffset() + i).methodSignature(), QByteArray(methods[i]));
        }

        QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 2);
        const auto modes = mo.enumerator(mo.enumeratorOffset());
        // For a flags type, name() gives the flags name and enumName() the enum it is made from.
        QCOMPARE(modes.name(), "Modes");
        QCOMPARE(modes.enumName(), "Mode");
        QVERIFY(modes.isFlag());
        QCOMPARE(modes.keyToValue("IntervalMode"), 1);
        QCOMPARE(modes.keyToValue("PointInTimeMode"), 2);
        const auto errors = mo.enumerator(mo.enumeratorOffset() + 1);
        QCOMPARE(errors.name(), "Error");
        QCOMPARE(errors.keyCount(), 8);
        QCOMPARE(errors.key(0), "Null");
        QCOMPARE(errors.keyToValue("EvaluationError"), 7);

        QCOMPARE(QMetaType::fromType<OpeningHours>().name(), "Vantor::OpeningHours");
        const QVariant v = QVariant::fromValue(OpeningHours());
        QCOMPARE(v.value<OpeningHours>().error(), OpeningHours::Null);
    }

    void properties()
    {
        OpeningHours oh;
        const auto &mo = OpeningHours::staticMetaObject;
        const auto tz = mo.property(mo.indexOfProperty("timeZone"));
        QVERIFY(tz.writeOnGadget(&oh, QStringLiteral("America/New_York")));
        QCOMPARE(oh.timeZone().id(), QByteArray("America/New_York"));
        QCOMPARE(tz.readOnGadget(&oh).toString(), QStringLiteral("America/New_York"));
        QCOMPARE(oh.error(), OpeningHours::Null);

        // An unknown zone ID is still accepted, so the write returns true. The result shows in the
        // invalid zone, not in error().
        QVERIFY(tz.writeOnGadget(&oh, QStringLiteral("Nowhere/Atlantis")));
        QVERIFY(!oh.timeZone().isValid());
        QCOMPARE(oh.error(), OpeningHours::Null);

        const auto lat = mo.property(mo.indexOfProperty("latitude"));
        QVERIFY(lat.writeOnGadget(&oh, 48.5f));
        QCOMPARE(oh.latitude(), 48.5f);
        QCOMPARE(mo.property(mo.indexOfProperty("error")).readOnGadget(&oh).toInt(), int(OpeningHours::Null));
        QVERIFY(mo.property(mo.indexOfProperty("normalizedExpression")).readOnGadget(&oh).toString().isEmpty());
    }
};

// A core application is enough here, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(OpeningHoursTest)
#include "tst_openinghours.moc"
