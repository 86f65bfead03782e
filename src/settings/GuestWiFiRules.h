#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The guest Wi-Fi screen's decisions, free of widgets: the duration field's
// filter, the save checks, the request body, and the reading of the router's
// answers.
class GuestWiFiRules {
public:
    GuestWiFiRules() = delete;

    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMinHours = 1;
    static constexpr int kMaxHours = 72;
    // The protection choices as the router names them.
    static constexpr const char* kEncrypted = "0";
    static constexpr const char* kOpen = "1";

    // True when every character is an ASCII digit (also for no text).
    static bool validateNumber(const QString& text);
    // The duration's value, read as a leading whole number (spaces, a sign
    // and digits; anything after them is ignored, no digits read 0). Values
    // beyond the int range saturate instead of wrapping.
    static qint64 durationValue(const QString& text);
    // The key of the first check the save fails; null when it may be sent.
    static QString saveRejection(const QString& cryptType, const QString& password,
                                 const QString& duration);
    // The "set_guest_wifi" body: always its four keys.
    static QVariantMap saveBody(bool enabled, const QString& password, const QString& duration,
                                const QString& cryptType);

    // A "get_guest_wifi" answer, each value in its text form.
    struct Info {
        // Null when the answer has no name: the label keeps its text.
        QString name;
        QString password;
        QString duration;
        bool open = false;
        bool enabled = false;
    };
    // Null for anything but a JSON object.
    static std::optional<Info> parseInfo(const QString& answer);

    // What a "set_guest_wifi" answer means.
    struct SaveVerdict {
        bool success = false;
        // The router restarts its network to apply the change.
        bool restartsNetwork = false;
        // The error's text (empty on success).
        QString toast;
    };
    // errorCode: the answer's "error_code" as text, null without one.
    static SaveVerdict saveVerdict(int httpStatus, const QString& answer, const QString& errorCode);
};
