#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// The heavy components (web page, media player, PDF pages) live in plugins of
// their own that the app loads the first time a screen needs one, so a start
// that never shows them neither maps nor initialises their libraries. A plugin
// is looked for next to the executable, then in the build tree it was built
// in. Main thread only.
class ModuleLoader {
public:
    ModuleLoader() = delete;

    // The root object of the named plugin ("vuz_webview" for libvuz_webview.so),
    // loaded on the first call and kept for the life of the process; null with
    // the reason in error when it cannot be found or loaded.
    static QObject* instance(const QString& name, QString* error);

    // The plugin's interface, or null with the reason in error.
    template <class Interface> static Interface* load(const QString& name, QString* error) {
        QObject* root = instance(name, error);
        if (!root)
            return nullptr;
        auto* module = qobject_cast<Interface*>(root);
        if (!module && error)
            *error = QStringLiteral("%1 is not the expected component").arg(name);
        return module;
    }

    // The folders searched, in order. Tests point them elsewhere to see what a
    // missing plugin looks like; an empty list restores the default.
    static QStringList searchPaths();
    static void setSearchPaths(const QStringList& folders);
};

} // namespace platform
