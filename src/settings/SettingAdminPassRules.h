#pragma once

#include <QString>

// The administrator password screen's decisions, free of widgets: the
// password rules in their order, the submit checks and the reading of the
// router's answer. Lengths count UTF-16 code units.
class SettingAdminPassRules {
public:
    SettingAdminPassRules() = delete;

    static constexpr int kMinLength = 6;
    static constexpr int kMaxLength = 32;
    // Code units refused as Chinese characters; the range's own ends pass.
    static constexpr char16_t kFirstRefusedUnit = 19969;
    static constexpr char16_t kLastRefusedUnit = 40958;

    // The key of the first rule the text breaks; null when it passes.
    static QString passwordRejection(const QString& text);
    // The key that stops a submit: the old text's rules, the new text's, then
    // equal texts. Null when the change may be sent.
    static QString submitRejection(const QString& oldPwd, const QString& newPwd);

    // What the router's answer to the change means.
    struct Verdict {
        bool success = false;
        // The toast's text.
        QString toast;
    };
    // errorCode: the answer's "error_code" as text (null without one);
    // answer: the answer's JSON text. Only an HTTP 200 JSON object without an
    // error code is a success.
    static Verdict answerVerdict(int httpStatus, const QString& answer, const QString& errorCode);
};
