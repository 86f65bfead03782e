#pragma once

#include <QString>

// The application's root folder (the documents folder) joined with a path
// relative to it, one "/" between them; the empty text gives the root itself.
QString appFolderJoin(const QString& component);

// Removes the file or folder at fullPath, but only when it lies inside the
// signed-in account's download folder once links, "." and ".." are resolved
// (the folder itself excluded): the path comes from a stored record, and a
// record that names anything else must not take it with it. False when
// nothing was removed.
bool removeInsideDownloadFolder(const QString& fullPath);
