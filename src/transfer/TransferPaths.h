#pragma once

#include <QString>

// The application's root folder (the documents folder) joined with a path
// relative to it, one "/" between them; the empty text gives the root itself.
QString appFolderJoin(const QString& component);
