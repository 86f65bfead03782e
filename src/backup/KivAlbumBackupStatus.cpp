/*
 * Turns the engine's counts and switch into a state, that state into a line of text, and a step
 * number into a number of visible dots. No function here keeps anything between calls: the caller
 * passes the isBackuping flag of statusFor on to tick, and hands each tick the nextStep of the one
 * before.
 */
#include "backup/KivAlbumBackupStatus.h"

#include "platform/ui/Localized.h"

#include <algorithm>

KivAlbumBackupStatus::Status KivAlbumBackupStatus::statusFor(int done, int total, bool switchOn) {
    Status status;
    status.total = total;
    // Without photos the defaults stand: Advertisement, 0 of 0, dots at rest, whatever done and
    // the switch say.
    if (total == 0)
        return status;
    // A done count above the total (a success counted twice) reads as finished.
    status.done = std::min(done, total);
    if (status.done == total)
        status.kind = Kind::Finished;
    else if (!switchOn)
        status.kind = Kind::Paused;
    else
        status.kind = Kind::Running;
    status.isBackuping = status.kind == Kind::Running;
    return status;
}

QString KivAlbumBackupStatus::text(const Status& status) {
    const char* key = nullptr;
    switch (status.kind) {
    case Kind::Advertisement:
        return platform::localized(QStringLiteral("album_backup_Advertisement"));
    case Kind::Finished:
        key = "album_backup_finish_backup";
        break;
    case Kind::Paused:
        key = "album_backup_pause_backup";
        break;
    case Kind::Running:
        key = "album_backup_being_backup";
        break;
    }
    return QStringLiteral("%1   %2/%3")
        .arg(platform::localized(QLatin1String(key)))
        .arg(status.done)
        .arg(status.total);
}

KivAlbumBackupStatus::DotStep KivAlbumBackupStatus::tick(bool isBackuping, int step) {
    if (!isBackuping)
        return {kDots, kDots};
    // Step 5 shows five dots and returns 6, which becomes 0 here, so a cycle is six ticks: 0, 1,
    // 2, 3, 4, 5 dots.
    if (step > kDots || step < 0)
        step = 0;
    return {step, step + 1};
}
