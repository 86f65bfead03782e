#pragma once

#include <QString>

namespace platform {

// Folders of the app's home: documents, preferences and caches live below it.
// Every getter creates its folder when missing.
class AppPaths {
public:
    // VUZ_HOME when set, else the platform's app-data folder.
    static QString home();
    // home + "/Documents"
    static QString documents();
    // home + "/Library/Caches"
    static QString caches();
    // home + "/Library/Preferences"
    static QString preferences();
};

} // namespace platform
