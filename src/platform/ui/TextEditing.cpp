/*
 * Finds the single replacement that turns one text into another, and applies such a replacement.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace platform {

// For "aa" to "aaa" with the caret at 1, the cap stops the prefix at 1, so the insertion is
// reported at 1, not 2.
TextEdit computeEdit(const QString& before, const QString& after, int editStart) {
    const int maxPrefix = int(std::min(before.size(), after.size()));
    const int cap = std::clamp(editStart, 0, maxPrefix);
    int prefix = 0;
    while (prefix < cap && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    // Leaves out the prefix so that no character is counted twice.
    const int maxSuffix = int(std::min(before.size(), after.size())) - prefix;
    while (suffix < maxSuffix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    TextEdit edit;
    edit.range = {prefix, int(before.size()) - prefix - suffix};
    edit.replacement = after.mid(prefix, after.size() - prefix - suffix);
    return edit;
}

QString applyEdit(const QString& before, const TextRange& range, const QString& replacement) {
    const int start = std::clamp(range.location, 0, int(before.size()));
    // Depends on the clamped start, so the range cannot pass the end.
    const int length = std::clamp(range.length, 0, int(before.size()) - start);
    QString out = before;
    out.replace(start, length, replacement);
    return out;
}

} // namespace platform
