// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs in a process of its own per application name (see tests/qml.cmake): the QML type
// registry keeps whatever the first import registered.
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionInterface>
#include <QQmlExtensionPlugin>
#include <QResource>
#include <QTest>

#include <memory>

// Checks what importing org.norvik.vantor gives QML: the embedded qmldir, the plug-in's metadata,
// the type ids, the enumeration values and the objects that can be created. initTestCase() sets
// the application name and then makes the first import, so the other tests find the plug-in loaded
// and the types registered. They share one engine and the flag m_asPluginDump, which turns the
// expectation for the two singletons around. Tests that need live objects go through create(),
// which compiles a snippet of QML against that engine.
class TestQmlRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qmldirResource();
    void pluginMetaData();
    void types_data();
    void types();
    void enumerations_data();
    void enumerations();
    void intervalModelIsCreatable();
    void singletonsFromQml();

private:
    std::unique_ptr<QObject> create(const QByteArray &body);

    QQmlEngine m_engine;
    // Set once in initTestCase() and only read afterwards. When true, the singletons are expected
    // to be absent, while the other types are expected as usual.
    bool m_asPluginDump = false;
};

// Compiles the body as a document of its own and hands the new object to the caller, who owns it.
// On failure the QML errors go to the log and the result is null, so callers check it first.
std::unique_ptr<QObject> TestQmlRegistration::create(const QByteArray &body)
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQml\nimport org.norvik.vantor\n" + body, QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning() << component.errors();
    }
    return object;
}

void TestQmlRegistration::initTestCase()
{
    const QString name = qEnvironmentVariable("VANTOR_TEST_APPLICATION_NAME");
    // Without the variable the run would not know which expectations apply. A failure here also
    // keeps QtTest from running the other tests.
    QVERIFY2(!name.isEmpty(), "VANTOR_TEST_APPLICATION_NAME names the application this run pretends to be");
    // Must come before the first import, because what gets registered depends on this name and
    // stays fixed for the process.
    QCoreApplication::setApplicationName(name);
    m_asPluginDump = name == QLatin1String("qmlplugindump");
    m_engine.addImportPath(QStringLiteral(VANTOR_QML_BUILD_DIR));

    // The first import loads the plug-in and runs both registrations.
    QVERIFY(create("QtObject {}"));
}

void TestQmlRegistration::qmldirResource()
{
    QResource qmldir(QStringLiteral(":/qt/qml/org/norvik/vantor/qmldir"));
    QVERIFY(qmldir.isValid());
    // Checked apart from the content, since uncompressedData() below gives the same bytes for a
    // compressed resource.
    QCOMPARE(qmldir.compressionAlgorithm(), QResource::NoCompression);
    QCOMPARE(qmldir.uncompressedData(),
             QByteArray("module org.norvik.vantor\n"
                        "linktarget vantorqmlplugin\n"
                        "plugin qml_org_norvik_vantor_vantorqmlplugin\n"
                        "classname org_norvik_vantorPlugin\n"
                        "typeinfo vantorqmlplugin.qmltypes\n"
                        "prefer :/qt/qml/org/norvik/vantor/\n"
                        "\n"));
}

void TestQmlRegistration::pluginMetaData()
{
    QPluginLoader loader(QStringLiteral(VANTOR_QML_PLUGIN));
    // QPluginLoader reads the metadata from the file itself, so this part needs no instance.
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(metaData.value(QLatin1String("IID")).toString(), QStringLiteral(QQmlExtensionInterface_iid));
    QCOMPARE(metaData.value(QLatin1String("className")).toString(), QStringLiteral("VantorQmlPlugin"));
    QCOMPARE(metaData.value(QLatin1String("uri")).toArray(), QJsonArray{QStringLiteral("org.norvik.vantor")});

    // The engine loaded the plug-in already; its instance is created once and shared.
    QObject *instance = loader.instance();
    QVERIFY(qobject_cast<QQmlExtensionPlugin *>(instance));
    QCOMPARE(instance->metaObject()->className(), "VantorQmlPlugin");
    // The plug-in's root object belongs to Qt's plug-in loading, not to the engine that imported
    // it.
    QVERIFY(!instance->parent());
    QCOMPARE(QPluginLoader(QStringLiteral(VANTOR_QML_PLUGIN)).instance(), instance);
}

void TestQmlRegistration::types_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("singleton");

    QTest::newRow("value type: interval") << QStringLiteral("interval") << false;
    QTest::newRow("value type: openingHours") << QStringLiteral("openingHours") << false;
    QTest::newRow("namespace: Interval") << QStringLiteral("Interval") << false;
    QTest::newRow("namespace: OpeningHours") << QStringLiteral("OpeningHours") << false;
    QTest::newRow("value type: warning") << QStringLiteral("warning") << false;
    QTest::newRow("namespace: Warning") << QStringLiteral("Warning") << false;
    QTest::newRow("object type: IntervalModel") << QStringLiteral("IntervalModel") << false;
    QTest::newRow("singleton: OpeningHoursParser") << QStringLiteral("OpeningHoursParser") << true;
    QTest::newRow("singleton: Display") << QStringLiteral("Display") << true;
}

void TestQmlRegistration::types()
{
    QFETCH(QString, name);
    QFETCH(bool, singleton);

    // False for just one combination: a singleton while posing as qmlplugindump. There
    // OpeningHoursParser must be missing, but IntervalModel must still be found.
    const bool expected = !(singleton && m_asPluginDump);
    // qmlTypeId() gives a negative number for a name that is not registered under this module and
    // version 1.0.
    const int id = qmlTypeId("org.norvik.vantor", 1, 0, qPrintable(name));
    QCOMPARE(id >= 0, expected);
}

void TestQmlRegistration::enumerations_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<int>("value");

    // The numbers are written out instead of taken from the C++ enumerations, so that renumbering
    // a value seen by QML makes a row fail.
    QTest::newRow("Interval: Invalid") << QByteArray("Interval.Invalid") << 0;
    QTest::newRow("Interval: Closed") << QByteArray("Interval.Closed") << 2;
    QTest::newRow("Interval: Unknown") << QByteArray("Interval.Unknown") << 3;
    QTest::newRow("OpeningHours: Null") << QByteArray("OpeningHours.Null") << 0;
    QTest::newRow("OpeningHours: SyntaxError") << QByteArray("OpeningHours.SyntaxError") << 2;
    QTest::newRow("OpeningHours: EvaluationError") << QByteArray("OpeningHours.EvaluationError") << 7;
    QTest::newRow("OpeningHours: PointInTimeMode") << QByteArray("OpeningHours.PointInTimeMode") << 2;
    QTest::newRow("Warning: MissingRuleSeparator") << QByteArray("Warning.MissingRuleSeparator") << 2;
}

void TestQmlRegistration::enumerations()
{
    QFETCH(QByteArray, expression);
    QFETCH(int, value);

    const auto object = create("QtObject { property int value: " + expression + " }");
    QVERIFY(object);
    QCOMPARE(object->property("value").toInt(), value);
}

void TestQmlRegistration::intervalModelIsCreatable()
{
    const auto object = create("IntervalModel {}");
    QVERIFY(object);
    const auto model = qobject_cast<QAbstractListModel *>(object.get());
    QVERIFY(model);
    // A model without an expression has no rows, yet its beginDate already defaults to the current
    // day.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->property("beginDate").toDate(), QDate::currentDate());
    QVERIFY(!model->parent());
}

void TestQmlRegistration::singletonsFromQml()
{
    // The typeof guards keep the bindings from failing on an undefined name. Without the
    // singletons, error falls back to -1 and stateIsText to false, which the comparisons below
    // expect.
    const auto object = create(
        "QtObject {\n"
        "  property bool hasParser: typeof OpeningHoursParser !== 'undefined'\n"
        "  property bool hasDisplay: typeof Display !== 'undefined'\n"
        "  property int error: hasParser ? OpeningHoursParser.parse('').error : -1\n"
        "  property bool stateIsText: hasDisplay && typeof Display.currentState(OpeningHoursParser.parse('')) === 'string'\n"
        "}");
    QVERIFY(object);
    QCOMPARE(object->property("hasParser").toBool(), !m_asPluginDump);
    QCOMPARE(object->property("hasDisplay").toBool(), !m_asPluginDump);
    QCOMPARE(object->property("error").toInt(), m_asPluginDump ? -1 : 0);
    QCOMPARE(object->property("stateIsText").toBool(), !m_asPluginDump);
}

// No window is shown here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestQmlRegistration)

#include "tst_qmlregistration.moc"
