#pragma once

#include "api/records/KivFileListResp.h"

#include <QList>
#include <QString>
#include <optional>

// The attributes dialog's title and text for the selected entries: location,
// size, entry count and time of one entry, or location, total size and time
// of several. Only what the listing already brought is shown.
class FileAttributeTexts {
public:
    struct Texts {
        QString title;
        QString text;
    };

    FileAttributeTexts() = delete;

    // Nothing for an empty selection. folder: the folder shown, the location
    // of several entries.
    static std::optional<Texts> attributes(const QList<KivFileListResp>& selected,
                                           const QString& folder);
    // The total size of several entries: a negative size is left out once a
    // positive total stands, while a total of 0 or less takes the next size
    // as it is (so -1 then 5 gives 5, and 0 then -1 gives -1).
    static qint64 totalSize(const QList<qint64>& sizes);
};
