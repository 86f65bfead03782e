/*
 * Decides by string comparison alone and keeps no state. An entry is found again only if it was
 * built from the same name, size and date format, so writers and isDone must share doneEntry and
 * photoDate.
 */
#include "backup/KivBackupAlbumRules.h"

#include "platform/ui/Localized.h"

QStringList KivBackupAlbumRules::namesOf(const platform::AssetsGroup& group) {
    QStringList names{group.name()};
    if (group.type() == platform::GroupType::SavedPhotos) {
        for (const QString& roll :
             platform::localizedInEveryLanguage(QStringLiteral("album_backup_camera_film"))) {
            // Several languages may share one text, or it may equal the album's own name; each
            // name is kept once.
            if (!names.contains(roll))
                names.append(roll);
        }
    }
    return names;
}

QString KivBackupAlbumRules::chosenNameOf(const platform::AssetsGroup& group,
                                          const QStringList& chosen) {
    // The order of namesOf decides, not that of the chosen list: names A, B against chosen B, A
    // give A.
    for (const QString& name : namesOf(group)) {
        if (chosen.contains(name))
            return name;
    }
    return QString();
}

// "/" parts the fields: no file name holds one.
QString KivBackupAlbumRules::doneEntry(const QString& fileName, quint64 size, const QString& date) {
    return fileName + u'/' + QString::number(size) + u'/' + date;
}

QString KivBackupAlbumRules::photoDate(const platform::Asset& photo) {
    // UTC keeps the entry the same when the phone changes its time zone.
    return photo.date().toUTC().toString(Qt::ISODate);
}

QString KivBackupAlbumRules::doneEntryOf(const platform::Asset& photo) {
    const platform::AssetRepresentation& file = photo.defaultRepresentation();
    return doneEntry(file.filename(), file.size(), photoDate(photo));
}

bool KivBackupAlbumRules::isDone(const QSet<QString>& doneList, const platform::Asset& photo) {
    return doneList.contains(doneEntryOf(photo)) ||
           doneList.contains(photo.defaultRepresentation().filename());
}
