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

namespace {
// The toast on screen now. Toasts stand at nearly the same place, so two at
// once would cover each other's text.
QPointer<ProgressHud> g_shownToast;
} // namespace

ProgressHud* Dialog::makeToast(QWidget* target, const QString& text, double yOffset) {
    if (!target)
        return nullptr;
    if (g_shownToast)
        platform::removeFromSuperview(g_shownToast);
    auto* toast = new ProgressHud(target);
    g_shownToast = toast;
    if (auto* window = qobject_cast<platform::Window*>(target))
        window->addOverlay(toast); // stays above screens pushed or presented meanwhile
    toast->setMode(ProgressHud::Mode::Text);
    toast->setAnimation(ProgressHud::Animation::Zoom);
    toast->setTakesTouches(false);
    toast->setLabelText(text);
    toast->setMargin(kToastMargin);
    toast->setYOffset(yOffset);
    toast->setRemoveFromSuperViewOnHide(true);
    // Shown at once, never queued: a newer toast takes the place of the one showing.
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
