/*
 * Turns a plugin name into the platform's file name, looks for that file folder by folder and
 * keeps the root object of the plugin it loads. The folder list and the table of loaded plugins
 * share one state without a lock, so the public calls assert the main thread.
 */
#include "platform/system/ModuleLoader.h"

#include "platform/system/MainThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace platform {

namespace {

struct State {
    QStringList folders;
    QHash<QString, QObject*> loaded;
};

State& state() {
    static State s;
    return s;
}

QString fileNameOf(const QString& name) {
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}

} // namespace

QStringList ModuleLoader::searchPaths() {
    platform::assertMainThread("ModuleLoader::searchPaths");
    if (!state().folders.isEmpty())
        return state().folders;
    return {QCoreApplication::applicationDirPath(), QStringLiteral(VUZ_MODULE_BUILD_DIR)};
}

void ModuleLoader::setSearchPaths(const QStringList& folders) {
    platform::assertMainThread("ModuleLoader::setSearchPaths");
    state().folders = folders;
}

QObject* ModuleLoader::instance(const QString& name, QString* error) {
    platform::assertMainThread("ModuleLoader::instance");
    // A loaded plugin is returned before any folder is looked at, so setSearchPaths() has no
    // effect on it.
    if (QObject* root = state().loaded.value(name))
        return root;
    const QString file = fileNameOf(name);
    const QStringList folders = searchPaths();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).absoluteFilePath(file);
        if (!QFileInfo(path).isFile())
            continue;
        // The loader may go out of scope: destroying a QPluginLoader does not unload its plugin,
        // so root stays valid.
        QPluginLoader loader(path);
        QObject* root = loader.instance();
        // A file that exists but does not load ends the search; later folders are not tried.
        // Nothing is stored, so the next call tries again.
        if (!root) {
            if (error)
                *error = loader.errorString();
            return nullptr;
        }
        state().loaded.insert(name, root);
        return root;
    }
    if (error)
        *error = QStringLiteral("%1 was found in none of %2")
                     .arg(file, folders.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace platform
