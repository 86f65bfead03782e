#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Moves a file that cannot serve out of the way, so that a new one can take
// its place while the old one stays beside it for a person to look at:
// "<file>.damaged-<UTC time>", numbered when that name is taken. Companion
// files ("<file><suffix>", such as a database's journal) move along under the
// new name with the same suffix, so the kept copy stays whole. Answers the
// new path, or a null text when the file could not be moved.
QString setFileAside(const QString& path, const QStringList& companionSuffixes = {});

} // namespace platform
