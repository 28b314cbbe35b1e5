// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghoursfactory.h"

#include <Vantor/display.h>

#include <QCoreApplication>
#include <QJSValue>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>

using namespace Vantor;

class VantorQmlPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};

void VantorQmlPlugin::registerTypes(const char *)
{
    // qmlplugindump describes a module by creating each of its singletons; these two are script
    // values wrapping gadgets, with no object of their own to describe, so the dump goes without.
    if (QCoreApplication::applicationName() == QLatin1String("qmlplugindump")) {
        return;
    }
    qmlRegisterSingletonType("org.norvik.vantor", 1, 0, "OpeningHoursParser", [](QQmlEngine *engine, QJSEngine *) -> QJSValue {
        return engine->toScriptValue(OpeningHoursFactory());
    });
    qmlRegisterSingletonType("org.norvik.vantor", 1, 0, "Display", [](QQmlEngine *engine, QJSEngine *) -> QJSValue {
        return engine->toScriptValue(Display());
    });
}

#include "vantorqmlplugin.moc"
