/*
 * Turns the stored sign-in values into a plain description of the top of the home page. fromEnv
 * takes one snapshot of Env, and evaluate works from that snapshot, so the same input gives the
 * same mark in a given language. Signed out is tested first, then administrator, then the ordinary
 * account.
 */
#include "home/KivUserMark.h"

#include "core/Env.h"
#include "core/SettingsKeys.h"
#include "home/KivHomeAnswers.h"
#include "home/KivStatusScene.h"
#include "platform/ui/Localized.h"

KivUserMark::Input KivUserMark::Input::fromEnv(int previousCode) {
    Env& env = Env::sharedEnv();
    Input in;
    in.logined = env.isLogined();
    in.admin = env.isAdmin();
    in.remote = env.isRemoteMode();
    in.nickname = Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurNickname);
    in.account = Env::sharedEnv().getTextForKey(SettingsKeys::kCurrentLoginAccount);
    in.portraitId = Env::sharedEnv().getTextForKey(SettingsKeys::kRidIrurPortraitId);
    in.previousCode = previousCode;
    return in;
}

KivUserMark KivUserMark::evaluate(const Input& in) {
    KivUserMark m;
    if (!in.logined) {
        m.labelText = platform::localized(QStringLiteral("user_please_login"));
        m.headPicture = QStringLiteral("main_top_head_gray");
        return m;
    }
    // Set after the signed-out return, so without a login the remote mark stays off.
    m.remoteShown = in.remote;
    if (in.admin) {
        m.iconEnabled = false;
        m.labelText = QStringLiteral("admin");
        m.headPicture = QStringLiteral("main_top_head_blue");
        m.headIsDisabledState = true;
        return m;
    }

    // A stored " " is not empty, so no profile is asked for, yet it strips to nothing below and
    // the label shows the account.
    m.askProfile = in.nickname.isEmpty();
    QString withoutBlanks = in.nickname;
    withoutBlanks.remove(QLatin1Char(' '));
    m.labelText = withoutBlanks.isEmpty() ? in.account : in.nickname;
    m.bindShown = true;
    m.headPicture = QStringLiteral("main_top_head_blue");
    // For "12_34" the key is "12_34" and the request id "12"; an id without an underscore is used
    // whole for both.
    if (!in.portraitId.isNull()) {
        m.portraitKey = in.portraitId;
        // The cloud knows the portrait by the id's first part.
        m.portraitRequestId = in.portraitId.section(QLatin1Char('_'), 0, 0);
    }
    m.labelOffset = kOffsetAboveBind;
    m.bindText = bindTextFor(in.previousCode);
    return m;
}

QString KivUserMark::bindTextFor(int statusCode) {
    return platform::localized(statusCode == KivStatusScene::NotBound
                                   ? QStringLiteral("status_router_unbound")
                                   : QStringLiteral("status_router_already_bind"));
}
