#pragma once

#include "platform/media/PhotoLibrary.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Which chosen album a library album is, and which of its photos are backed
// up already: the rules a pass, a count and the album chooser share.
//
// Albums are chosen by name, but the saved-photos group is the camera roll
// whatever the system calls it: the name chosen for it by default is the
// camera roll's text in the app's language of that day, which neither the
// system's name nor a later language need match.
//
// A photo is known by its file name, size and date: cameras start their
// numbering again, and a new photo under an old name is a new photo. Lists
// written before held bare names; such an entry still counts for every photo
// of that name.
class KivBackupAlbumRules {
public:
    // The names that choose the album: its own, then, for the saved-photos
    // group, the camera roll's text in each of the app's languages.
    static QStringList namesOf(const platform::AssetsGroup& group);
    // The first of those among the chosen names; null when none is.
    static QString chosenNameOf(const platform::AssetsGroup& group, const QStringList& chosen);

    // The done-list entry of a backed-up photo; date as photoDate() gives it.
    static QString doneEntry(const QString& fileName, quint64 size, const QString& date);
    static QString photoDate(const platform::Asset& photo);
    static QString doneEntryOf(const platform::Asset& photo);
    static bool isDone(const QSet<QString>& doneList, const platform::Asset& photo);
};
