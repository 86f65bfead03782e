#pragma once

#include <QString>
#include <QStringList>

// What a paste of waiting copy or move paths into the folder shown sends, and
// the body of a delete. Bodies are written by the JSON writer from the paths
// alone: locally the object {"list": [...]}, through the relay the bare list
// (the client puts it under "list" of its message).
class FilePasteRules {
public:
    enum Kind { Copy = 1, Move = 2 };

    struct Paste {
        // A path equal to the folder shown was the only one: nothing is sent
        // and the paste mode stays.
        bool refused = false;
        // Toasts to show: one per path equal to the folder shown.
        int samePathToasts = 0;
        // The text handed to the client; null when refused.
        QString body;
    };

    FilePasteRules() = delete;

    // The settings key that holds the waiting paths of a kind.
    static QString storedKey(Kind kind);
    // The toast shown for a path equal to the folder shown.
    static QString samePathMessage(Kind kind);
    // The waiting paths (in stored order) pasted into folder.
    static Paste paste(const QStringList& stored, const QString& folder, bool remote);
    // One {"path": p} item per path, in order.
    static QString deleteBody(const QStringList& paths, bool remote);
};
