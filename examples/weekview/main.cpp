// SPDX-License-Identifier: LGPL-2.1-or-later
// Week view of an opening-hours expression typed into a text field.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
#ifdef VANTOR_QML_BUILD_DIR
    // Run from the build tree; an installed module is found in Qt's own import path.
    engine.addImportPath(QStringLiteral(VANTOR_QML_BUILD_DIR));
#endif
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/weekview/Main.qml")));
    return app.exec();
}
