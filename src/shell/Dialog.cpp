#include "shell/Dialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::ProgressHud;

Dialog::Dialog(QObject* parent)
    : QObject(parent) {}

Dialog::~Dialog() {
    closeProgress();
}

ProgressHud* Dialog::progressView() const {
    return HUD;
}

ProgressHud* Dialog::makeOverlay(QWidget* target) {
    auto* hud = new ProgressHud(target);
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setAnimation(ProgressHud::Animation::Fade);
    hud->setMargin(kProgressMargin);
    hud->setTakesTouches(true);
    return hud;
}

void Dialog::hold(ProgressHud* hud) {
    // An overlay that is not answered before the next one goes at once, so
    // that none stays on the screen after its last hide.
    closeProgress();
    HUD = hud;
    QPointer<Dialog> self(this);
    connect(hud, &ProgressHud::wasHidden, hud, [self, hud] {
        // An older overlay's report never touches a newer one.
        if (self && self->HUD == hud)
            self->HUD = nullptr;
        platform::removeFromSuperview(hud);
    });
}

void Dialog::showProgress(platform::ViewController* controller) {
    showProgress(controller, QString());
}

void Dialog::showProgress(platform::ViewController* controller, const QString& label) {
    if (!controller)
        return;
    ProgressHud* hud = makeOverlay(controller->view());
    if (!label.isEmpty())
        hud->setLabelText(label);
    hold(hud);
    hud->show(true);
}

void Dialog::showProgressInView(QWidget* view) {
    if (!HUD) {
        if (!view)
            return;
        hold(makeOverlay(view));
    }
    HUD->show(true);
}

void Dialog::hideProgress() {
    if (HUD)
        HUD->hide(true);
}

void Dialog::closeProgress() {
    if (!HUD)
        return;
    ProgressHud* hud = HUD;
    HUD = nullptr;
    QObject::disconnect(hud, &ProgressHud::wasHidden, nullptr, nullptr);
    platform::removeFromSuperview(hud);
}

platform::Window* Dialog::keyWindow() {
    return platform::Application::shared().keyWindow();
}

ProgressHud* Dialog::makeToast(QWidget* target, const QString& text, double yOffset) {
    if (!target)
        return nullptr;
    auto* toast = new ProgressHud(target);
    if (auto* window = qobject_cast<platform::Window*>(target))
        window->addOverlay(toast); // stays above screens pushed or presented meanwhile
    toast->setMode(ProgressHud::Mode::Text);
    toast->setAnimation(ProgressHud::Animation::Zoom);
    toast->setTakesTouches(false);
    toast->setLabelText(text);
    toast->setMargin(kToastMargin);
    toast->setYOffset(yOffset);
    toast->setRemoveFromSuperViewOnHide(true);
    // Shown at once, never queued: a second toast stands over the first.
    toast->show(true);
    toast->hide(true, kToastSeconds);
    return toast;
}

ProgressHud* Dialog::toastCenter(const QString& text) {
    return makeToast(keyWindow(), text, kToastCenterOffset);
}

ProgressHud* Dialog::toast(platform::ViewController* controller, const QString& text) {
    if (!controller)
        return nullptr;
    return makeToast(controller->view(), text, kToastOnViewOffset);
}
