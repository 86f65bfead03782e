/*
 * Takes over the log sink while it lives and keeps each line under a mutex, so writers on other
 * threads may log during a test.
 */
#pragma once

#include "core/WeLog.h"

#include <QMutex>
#include <QStringList>

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        WeLog::setSink([this](const QString& line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(line);
        });
    }
    // Leaves no sink behind; an earlier one is not restored.
    ~LogCapture() { WeLog::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    void clear() {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
