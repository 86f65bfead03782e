#pragma once

#include "platform/ui/Localized.h"

#include <QList>
#include <QString>
#include <memory>

// The marks of a picker's entries (anything with an isSelect flag) and the
// select-all caption that follows them.
class KivUploadMarks {
public:
    KivUploadMarks() = delete;

    static inline const QString kSelectAll = QStringLiteral("file_select_all");
    static inline const QString kCancelSelectAll = QStringLiteral("file_cancel_select_all");

    template <typename T> static int countMarked(const QList<std::shared_ptr<T>>& entries) {
        int marked = 0;
        for (const auto& entry : entries)
            marked += entry && entry->isSelect ? 1 : 0;
        return marked;
    }

    // The caption's key after one entry changed: "cancel" once every entry is marked.
    static QString captionAfterMark(int marked, int total) {
        return total > 0 && marked == total ? kCancelSelectAll : kSelectAll;
    }

    // Select all: with every entry marked (none of none included) all are
    // unmarked, otherwise all are marked. Answers the caption's key.
    template <typename T> static QString toggleAll(const QList<std::shared_ptr<T>>& entries) {
        const bool unmark = countMarked(entries) == entries.size();
        for (const auto& entry : entries) {
            if (entry)
                entry->isSelect = !unmark;
        }
        return unmark ? kSelectAll : kCancelSelectAll;
    }

    // The upload question for so many marked entries: one entry has a
    // sentence of its own, not "the 1 chosen albums".
    static QString uploadQuestion(qint64 marked, const QString& oneKey, const QString& manyKey) {
        return marked == 1 ? platform::localized(oneKey) : platform::localized(manyKey).arg(marked);
    }

    template <typename T> static void clearAll(const QList<std::shared_ptr<T>>& entries) {
        for (const auto& entry : entries) {
            if (entry)
                entry->isSelect = false;
        }
    }
};
