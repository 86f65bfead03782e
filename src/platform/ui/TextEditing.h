#pragma once

#include <QString>

// What a user edit did to a text: the range it replaced (in UTF-16 code
// units, as QString indexes) and the text it put there.

namespace platform {

struct TextRange {
    int location = 0;
    int length = 0;
    bool operator==(const TextRange& o) const = default;
};

struct TextEdit {
    TextRange range;
    QString replacement;
};

// The smallest edit turning before into after that starts no later than
// editStart (where the caret or selection began), so that typing a letter
// next to the same letter is reported where the caret was.
TextEdit computeEdit(const QString& before, const QString& after, int editStart);

// before with range replaced by replacement (range clamped to the text).
QString applyEdit(const QString& before, const TextRange& range, const QString& replacement);

} // namespace platform
