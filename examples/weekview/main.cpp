// SPDX-License-Identifier: LGPL-2.1-or-later
// Week view of an opening-hours expression typed into a text field.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(WeekViewExamplePlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    // Run from the build tree, use the module built beside it; installed, Qt's own import path has it.
    if (QDir(QCoreApplication::applicationDirPath()) == QDir(QStringLiteral(WEEKVIEW_BUILD_DIR))) {
        engine.addImportPath(QStringLiteral(VANTOR_QML_BUILD_DIR));
    }
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/WeekViewExample/Main.qml")));
    return app.exec();
}
