#pragma once

#include <QString>

// The router path of an upload: the target folder joined with one name from
// the phone (an album, a photo's file name, a local file's name). Such a name
// must stay one path component inside the target folder.
class KivUploadTargetPath {
public:
    KivUploadTargetPath() = delete;

    // False for "", "." and "..", and for a name holding "/", "\" or NUL.
    static bool isSafeName(const QString& name);
    // target + "/" + name (no doubled "/"); null, with a log line, for a name
    // that is not safe.
    static QString join(const QString& target, const QString& name);
    // Tells the user that none of the names chosen for an upload could be
    // used, so that nothing was queued (a picker that stays where it is).
    static void tellNamesRefused();
};
