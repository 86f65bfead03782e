#pragma once

#include <QJsonObject>
#include <QString>

// The router's copy, move and delete tasks as the folder browser follows them:
// which task a start answer begins, how often its progress is asked for, and
// what one progress answer means for the ring, the status line and the end.
class FileTaskProgress {
public:
    static inline const QString kCopy = QStringLiteral("fileCopy");
    static inline const QString kMove = QStringLiteral("fileMove");
    static inline const QString kDelete = QStringLiteral("fileDelete");
    // The key under which a query carries its task type back (never sent).
    static inline const QString kTaskTypeKey = QStringLiteral("task_type");

    static constexpr int kDeletePauseMs = 1500;
    static constexpr int kLocalPauseMs = 3000;
    static constexpr int kRemotePauseMs = 10000;

    struct Reading {
        // The ring's value, progress / 100.
        double ring = 0;
        // The task has ended (progress exactly 100).
        bool ended = false;
        // The end message key, for a known task type that ended; else null.
        QString endMessage;
        // The status line while the task runs.
        QString status;
    };

    FileTaskProgress() = delete;

    // The task type a start answer's tag begins; null for other tags.
    static QString taskTypeForTag(qint64 tag);
    // The pause before the next progress query.
    static int pauseMs(const QString& taskType, bool remote);
    // One decoded progress answer ("progress", "size" and "complete_size",
    // each a number or a text) for a task of the type.
    static Reading read(const QJsonObject& answer, const QString& taskType);
};
