/*
 * Lets the user change the administrator password: two masked fields, a note on the rules and a
 * submit button. A press on submit runs SettingAdminPassRules, sends both texts through m_api and
 * shows progress until one of the connection callbacks hides it. On success the new password may
 * also replace the saved one, and the page closes; on failure a toast appears and the page stays
 * open. m_sentPassword carries the new password from the submit to the answer. viewDidLoad must
 * have run before a submit, since it creates m_api and popView.
 */
#include "settings/SettingAdminPassVC.h"

#include "accounts/KivAccountForm.h"
#include "api/VuzAvuruzApi.h"
#include "core/Env.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/SettingAdminPassRules.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

constexpr double kCardGap = 20.0;
constexpr double kButtonGap = 30.0;
constexpr double kButtonHeight = 44.0;
constexpr double kNoteGap = 12.0;

} // namespace

SettingAdminPassVC::SettingAdminPassVC(QObject* parent)
    : ViewController(parent) {}

SettingAdminPassVC::~SettingAdminPassVC() = default;

void SettingAdminPassVC::loadView() {
    platform::View* root =
        settingkit::makeRoot(this, platform::localized("settings_admin_password_title"), nullptr,
                             [this] { onsettingAdminPwdToBack(); });
    // A tap on the page's background ends editing in whichever field is active.
    new platform::TapGestureRecognizer(
        root, [root](platform::GestureRecognizer*) { platform::endEditing(root); });
    const double width = platform::frame(root).width();
    const double inset = KivAccountForm::kSideInset;
    const double rowHeight = KivAccountForm::kRowHeight;
    const double cardWidth = width - 2 * inset;

    platform::View* card = KivAccountForm::makeCard(root);
    const double cardTop = platform::TitleBar::kHeight + kCardGap;
    // Two rows of equal height fill the card, the old password at 0 and the new one at rowHeight.
    // The rows' views are children of the card, so their frames start from its corner.
    platform::setFrame(card, QRectF(inset, cardTop, cardWidth, 2 * rowHeight));
    auto* oldRow = new platform::View(card);
    platform::setFrame(oldRow, QRectF(0, 0, cardWidth, rowHeight));
    const KivAccountForm::PasswordRow oldPwd = KivAccountForm::makePasswordRow(
        platform::localized("admin_pass_old_placeholder"), oldRow, cardWidth);
    platform::setFrame(KivAccountForm::makeSeparator(card),
                       QRectF(KivAccountForm::kFieldInset, rowHeight, cardWidth - 2 * 16, 1));
    auto* newRow = new platform::View(card);
    platform::setFrame(newRow, QRectF(0, rowHeight, cardWidth, rowHeight));
    const KivAccountForm::PasswordRow newPwd = KivAccountForm::makePasswordRow(
        platform::localized("admin_pass_new_placeholder"), newRow, cardWidth);
    oldPwdField = oldPwd.field;
    newPwdField = newPwd.field;
    showOldPwdBtn = oldPwd.eye;
    showNewPwdBtn = newPwd.eye;
    // Each eye button works on its own field, so one password can be shown while the other stays
    // masked.
    connect(showOldPwdBtn, &platform::Button::clicked, this, [this] { showOldPwdBtnPress(); });
    connect(showNewPwdBtn, &platform::Button::clicked, this, [this] { showNewPwdBtnPress(); });

    platform::Label* note =
        KivAccountForm::makeNote(platform::localized("admin_pass_rule_note"), root);
    const double noteTop = cardTop + 2 * rowHeight + kNoteGap;
    // The first frame gives the note its width, which getLabelHeight needs to find how the text
    // wraps; the second keeps that width and sets the measured height. The 20 is a placeholder.
    platform::setFrame(note, QRectF(inset, noteTop, cardWidth, 20));
    platform::setFrame(note, QRectF(inset, noteTop, cardWidth, XolUtils::getLabelHeight(note)));

    m_submit = new platform::Button(root);
    m_submit->setTitle(platform::localized("admin_pass_submit"));
    m_submit->setTitleFont(platform::systemFont(17));
    m_submit->setTitleColor(Qt::white);
    m_submit->setBackgroundColor(platform::theme::barColor());
    m_submit->setCornerRadius(6);
    // Placed from the note's measured bottom, so a translation that takes more lines pushes the
    // button down.
    platform::setFrame(m_submit, QRectF(inset, platform::frame(note).bottom() + kButtonGap,
                                        cardWidth, kButtonHeight));
    connect(m_submit, &platform::Button::clicked, this, [this] { changePaaswordBtnClick(); });

    // As their delegate, this object receives both fields' edits and return key, in
    // shouldChangeCharacters and textFieldShouldReturn.
    for (platform::TextField* field : {oldPwdField.get(), newPwdField.get()})
        field->setDelegate(this);
    setView(root);
}

void SettingAdminPassVC::viewDidLoad() {
    // Both fields start masked; the eye buttons switch this through toggleMask.
    oldPwdField->setSecureTextEntry(true);
    newPwdField->setSecureTextEntry(true);
    popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    // Answers arrive through connectionSucessed, connectionFailed and networkNotAvailable.
    m_api->setCallBack(this);
}

void SettingAdminPassVC::viewWillDisappear(bool animated) {
    (void)animated;
    // m_api exists from viewDidLoad on; before that there is no request to cancel.
    if (!m_api)
        return;
    // The request may run under the local or the relayed tag, so both are cancelled. An answer
    // arriving later would otherwise bring up a toast or a pop for a page the user has left.
    m_api->cancelRequestWithTag(RequestTag::kAdminPassword.local);
    m_api->cancelRequestWithTag(RequestTag::kAdminPassword.relayed);
}

void SettingAdminPassVC::showOldPwdBtnPress() {
    KivAccountForm::toggleMask(oldPwdField, showOldPwdBtn);
}

void SettingAdminPassVC::showNewPwdBtnPress() {
    KivAccountForm::toggleMask(newPwdField, showNewPwdBtn);
}

bool SettingAdminPassVC::shouldChangeCharacters(platform::TextField* field,
                                                platform::TextRange range,
                                                const QString& replacement) {
    // Both fields share this path, and KivAccountForm's result goes back to the field unchanged.
    return KivAccountForm::applyMaskedEdit(field, range, replacement);
}

bool SettingAdminPassVC::textFieldShouldReturn(platform::TextField* field) {
    field->resignFirstResponder();
    return true;
}

bool SettingAdminPassVC::checkAccountPwd(const QString& password) {
    // True means the password was refused: changePaaswordBtnClick stops on the same result.
    return settingkit::toastRejection(SettingAdminPassRules::passwordRejection(password));
}

void SettingAdminPassVC::changePaaswordBtnClick() {
    const QString oldPwd = oldPwdField->text();
    const QString newPwd = newPwdField->text();
    // Nothing is sent when a rule is broken. With "secret1" in both fields each text passes by
    // itself, and the comparison then stops the submit.
    if (settingkit::toastRejection(SettingAdminPassRules::submitRejection(oldPwd, newPwd)))
        return;
    oldPwdField->resignFirstResponder();
    newPwdField->resignFirstResponder();
    // The password is remembered and progress shown just when the call returns true. The
    // connection callbacks are what hide the progress again.
    if (m_api->AdminUserchangePwdWithOldPwd(oldPwd, newPwd)) {
        // Kept apart from the field, whose text may have changed by the time the answer comes; the
        // password to save is the one that was sent.
        m_sentPassword = newPwd;
        popView->showProgress(this);
    }
}

void SettingAdminPassVC::onsettingAdminPwdToBack() {
    settingkit::popWithoutAnimation(this);
}

void SettingAdminPassVC::connectionSucessed(const platform::HttpRequest& request) {
    // Hidden before the tag is looked at, so an answer with another tag ends the progress too, but
    // does nothing more.
    popView->hideProgress();
    if (request.tag != RequestTag::kAdminPassword.local &&
        request.tag != RequestTag::kAdminPassword.relayed)
        return;
    const SettingAdminPassRules::Verdict verdict = SettingAdminPassRules::answerVerdict(
        request.statusCode, XolUtils::handleResponseString(request),
        XolUtils::getResponseError(request));
    KivRazAvIvUIOps::showToastMessage(verdict.toast);
    // After a refusal the fields keep their texts for another try, and the next request sent
    // overwrites m_sentPassword.
    if (!verdict.success)
        return;
    // The automatic sign-in uses the saved password: the old one would fail now.
    Env& env = Env::sharedEnv();
    // The saved password is replaced only for an administrator session, and an empty value never
    // overwrites it.
    if (env.isAdmin() && !m_sentPassword.isEmpty())
        env.updateObject(m_sentPassword, SettingsKeys::kCurrentLoginPassword);
    // Dropped once it has been used, so the password does not stay in this member after the
    // change.
    m_sentPassword.clear();
    onsettingAdminPwdToBack();
}

void SettingAdminPassVC::connectionFailed(const platform::HttpRequest& request) {
    (void)request;
    // The tag is not checked here: any failed request ends the progress and shows the same network
    // text. The fields are left as typed.
    popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingAdminPassVC::networkNotAvailable() {
    // popView is null until viewDidLoad has created it; the toast is shown either way.
    if (popView)
        popView->hideProgress();
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}
