#pragma once

#include <QString>

// Who is signed in, as the top of the home page shows it: the label, the
// head picture or portrait, the bind label and the remote mark, and which
// profile or portrait requests the page must send. No widgets.
class KivUserMark {
public:
    struct Input {
        bool logined = false;
        bool admin = false;
        bool remote = false;
        // SettingsKeys::kRidIrurNickname; null when missing.
        QString nickname;
        // SettingsKeys::kCurrentLoginAccount.
        QString account;
        // SettingsKeys::kRidIrurPortraitId; null when missing.
        QString portraitId;
        // The status code the bind label follows (the page gives it again
        // from the scene pass that follows the mark).
        int previousCode = 0;

        static Input fromEnv(int previousCode);
    };

    bool iconEnabled = true;
    // The head picture; for the administrator it is the disabled state's.
    QString headPicture;
    bool headIsDisabledState = false;
    QString labelText;
    // Vertical offset of the label in the bar: one line alone, or above the bind label.
    int labelOffset = kOffsetAlone;
    bool bindShown = false;
    QString bindText;
    bool remoteShown = false;
    // No nickname is stored: ask for the profile once, and store a single
    // blank meanwhile so that the next passes do not ask again.
    bool askProfile = false;
    // A portrait to look up in the image cache under this key (the whole id);
    // when it is not there, ask for it with portraitRequestId.
    QString portraitKey;
    QString portraitRequestId;

    static constexpr int kOffsetAlone = 12;
    static constexpr int kOffsetAboveBind = 7;
    static constexpr const char* kNicknamePlaceholder = " ";

    static KivUserMark evaluate(const Input& input);
    // The bind label's text for a router status code: unbound for code 8.
    static QString bindTextFor(int statusCode);
};
