#include "shell/Dialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ProgressHudView.h"

Dialog::Dialog(QObject* parent)
    : QObject(parent) {}

Dialog::~Dialog() {
    closeProgress();
}

ProgressHudView* Dialog::progressView() const {
    return HUD;
}

void Dialog::hold(ProgressHudView* hud) {
    // An overlay that is not answered before the next one goes at once, so
    // that none stays on the screen after its last hide.
    closeProgress();
    HUD = hud;
    QPointer<Dialog> self(this);
    hud->setHiddenCallback([self](ProgressHudView* hidden) {
        // An older overlay's report never touches a newer one.
        if (self && self->HUD == hidden)
            self->HUD = nullptr;
        hidden->deleteLater();
        hidden->setParent(nullptr);
    });
}

void Dialog::showProgress(platform::ViewController* controller) {
    showProgress(controller, QString());
}

void Dialog::showProgress(platform::ViewController* controller, const QString& label) {
    if (!controller)
        return;
    auto* hud = new ProgressHudView(controller->view(), ProgressHudView::Mode::Progress);
    if (!label.isEmpty())
        hud->setLabelText(label);
    hold(hud);
    hud->appear(true);
}

void Dialog::showProgressInView(QWidget* view) {
    if (!HUD) {
        if (!view)
            return;
        hold(new ProgressHudView(view, ProgressHudView::Mode::Progress));
    }
    HUD->appear(true);
}

void Dialog::hideProgress() {
    if (HUD)
        HUD->disappear(true);
}

void Dialog::closeProgress() {
    if (!HUD)
        return;
    ProgressHudView* hud = HUD;
    HUD = nullptr;
    hud->setHiddenCallback({});
    hud->QWidget::hide();
    hud->setParent(nullptr);
    hud->deleteLater();
}

platform::Window* Dialog::keyWindow() {
    return platform::Application::shared().keyWindow();
}

ProgressHudView* Dialog::makeToast(QWidget* target, const QString& text, double yOffset,
                                   bool asWindowOverlay) {
    if (!target)
        return nullptr;
    auto* toast = new ProgressHudView(target, ProgressHudView::Mode::Text);
    if (asWindowOverlay)
        if (auto* window = qobject_cast<platform::Window*>(target))
            window->addOverlay(toast);
    toast->setAnimation(ProgressHudView::Animation::Zoom);
    toast->setLabelText(text);
    toast->setMargin(ProgressHudView::kTextMargin);
    toast->setYOffset(yOffset);
    toast->setHiddenCallback([](ProgressHudView* hidden) {
        hidden->setParent(nullptr);
        hidden->deleteLater();
    });
    toast->appear(true);
    toast->disappearAfter(true, kToastMs);
    return toast;
}

ProgressHudView* Dialog::toastCenter(const QString& text) {
    return makeToast(keyWindow(), text, kToastCenterOffset, true);
}

ProgressHudView* Dialog::toast(platform::ViewController* controller, const QString& text) {
    if (!controller)
        return nullptr;
    return makeToast(controller->view(), text, kToastOnViewOffset, false);
}
