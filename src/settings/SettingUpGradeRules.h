#pragma once

#include <QString>

// The firmware upgrade screen's decisions, free of widgets: what the stored
// versions show, and the reading of the router's firmware and download
// progress answers.
class SettingUpGradeRules {
public:
    SettingUpGradeRules() = delete;

    struct VersionStatus {
        // The current version's line; null leaves the label as it is.
        QString currentLine;
        // The newest version shown (the current one, or "0", when none is known).
        QString newest;
        // A newer firmware than the current one is known.
        bool isNeedUp = false;
    };
    static VersionStatus versionStatus(const QString& current, const QString& newest);

    // A "get_firmware_info" answer: the change log ("" when missing) and the
    // version (null when missing or empty, which leaves the stored one).
    struct FirmwareInfo {
        QString changeLog;
        QString version;
    };
    static FirmwareInfo parseFirmwareInfo(const QString& answer);

    // A "fw_download_progress" answer's "percent": its text form (a number
    // in decimal) and that text read as a single-precision number, its
    // leading numeric part only (0 when there is none).
    struct Progress {
        QString text;
        float value = 0.0f;
    };
    static Progress parseProgress(const QString& answer);
    // The leading number of a text, as the percentage is read.
    static float leadingFloat(const QString& text);
    // Only exactly 100 percent installs; a value above it never does.
    static bool isComplete(float value) { return value == 100.0f; }
};
