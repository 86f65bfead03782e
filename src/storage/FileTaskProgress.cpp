/*
 * Turns a task's tag and the router's progress answers into what the screen shows. The tag of a
 * start answer gives the task type, and that type then picks the pause between queries and the
 * wording of each reading. No state is kept between answers, so the caller has to pass the type in
 * again with each one.
 */
#include "storage/FileTaskProgress.h"

#include "api/records/RecordValue.h"
#include "core/KivFileUtils.h"
#include "core/RequestTag.h"
#include "platform/ui/Localized.h"

#include <limits>

namespace {

QString verbKey(const QString& type) {
    if (type == FileTaskProgress::kCopy)
        return QStringLiteral("file_coping");
    if (type == FileTaskProgress::kMove)
        return QStringLiteral("file_moving");
    if (type == FileTaskProgress::kDelete)
        return QStringLiteral("file_deleting");
    return QString();
}

QString endKey(const QString& type) {
    if (type == FileTaskProgress::kCopy)
        return QStringLiteral("file_copy_success");
    if (type == FileTaskProgress::kMove)
        return QStringLiteral("file_move_success");
    if (type == FileTaskProgress::kDelete)
        return QStringLiteral("file_delete_success");
    return QString();
}

// A number the router sent, as the float the percentage and sizes are read
// in; beyond the float range it saturates instead of being converted.
float toFloat(double value) {
    // C++ leaves the conversion of a double beyond the float range undefined, so both ends are
    // tested before the cast.
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

} // namespace

QString FileTaskProgress::taskTypeForTag(qint64 tag) {
    switch (tag) {
    case RequestTag::kCopy.local:
    case RequestTag::kCopy.relayed:
        return kCopy;
    case RequestTag::kMove.local:
    case RequestTag::kMove.relayed:
        return kMove;
    case RequestTag::kDelete.local:
    case RequestTag::kDelete.relayed:
        return kDelete;
    default:
        return QString();
    }
}

int FileTaskProgress::pauseMs(const QString& taskType, bool remote) {
    // Deletion is tested first, so its 1500 ms pause holds in remote mode too.
    if (taskType == kDelete)
        return kDeletePauseMs;
    return remote ? kRemotePauseMs : kLocalPauseMs;
}

FileTaskProgress::Reading FileTaskProgress::read(const QJsonObject& answer,
                                                 const QString& taskType) {
    const QString p = records::plainTextAt(answer, QStringLiteral("progress"));
    const QString s = records::plainTextAt(answer, QStringLiteral("size"));
    const QString c = records::plainTextAt(answer, QStringLiteral("complete_size"));
    Reading r;
    const float percent = toFloat(records::leadingDouble(p));
    r.ring = double(percent) / 100.0;
    // A float holds 100 exactly, so the equality is met by "100", while "99.5" leaves the task
    // running with the ring at 0.995.
    if (percent == 100.0f) {
        r.ended = true;
        r.endMessage = endKey(taskType);
        return r;
    }
    const QString verb = verbKey(taskType);
    r.status = verb.isNull() ? QString() : platform::localized(verb);
    // Without both sizes the line is the verb alone. The percentage is the router's own text, not
    // the rounded float, and the three-argument arg() fills its markers in one pass, so a percent
    // sign inside a value is not taken for a marker.
    if (!s.isEmpty() && !c.isEmpty()) {
        r.status +=
            QStringLiteral("(%1/%2)%3%")
                .arg(KivFileUtils::handFileSizeKBValue(toFloat(records::leadingDouble(c))),
                     KivFileUtils::handFileSizeKBValue(toFloat(records::leadingDouble(s))), p);
    }
    return r;
}
