/*
 * Builds the widgets that settings screens have in common and leaves their behaviour to callbacks.
 * A screen takes a parentless root from makeRoot, fills it with form rows and fields or with
 * makeUpgradePage, and installs it as its view. No state is kept here: the update page comes back
 * as a struct of pointers to widgets that live in the root's tree, and the caller still supplies
 * texts and places some labels. slideNotes later moves the notes page that makeUpgradePage parks
 * beside the screen.
 */
#include "settings/SettingScreenKit.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "shell/KivRazAvIvUIOps.h"

namespace settingkit {

// The root has no parent, so the caller must take it over, as SettingUpGradeVC::loadView does with
// setView. bar may be null when the title bar is not needed afterwards.
platform::View* makeRoot(platform::ViewController* screen, const QString& title,
                         platform::TitleBar** bar, std::function<void()> back) {
    auto* root = new platform::View;
    root->setBackgroundColor(platform::theme::groupedBackgroundColor());
    platform::setFrame(root, QRectF(QPointF(0, 0), platform::mainScreenSize()));
    auto* titleBar = new platform::TitleBar(root, title);
    titleBar->showBackButton();
    // The screen is the context object of the connection, so Qt drops the connection when the
    // screen is destroyed, and a back function that captures the screen cannot run after that.
    QObject::connect(titleBar, &platform::TitleBar::leftClicked, screen, std::move(back));
    if (bar)
        *bar = titleBar;
    return root;
}

platform::View* makeFormRow(QWidget* parent, double top, double width, const QString& caption,
                            double captionWidth) {
    auto* row = new platform::View(parent);
    row->setBackgroundColor(Qt::white);
    platform::setFrame(row, QRectF(0, top, width, kFormRowHeight));
    // Only a null caption leaves the label out; an empty one that is not null still creates it.
    if (!caption.isNull()) {
        auto* label = new platform::Label(caption, row);
        label->setFont(platform::systemFont(15));
        label->setTextColor(platform::theme::textColor());
        platform::setFrame(label, QRectF(kFormInset, 0, captionWidth, kFormRowHeight));
    }
    // The hair line lies inside the row's own 50 points, from 49.5 to 50, so rows stacked 50 apart
    // do not cover it.
    auto* line = new platform::View(row);
    line->setBackgroundColor(platform::theme::separatorColor());
    platform::setFrame(line, QRectF(kFormInset, kFormRowHeight - 0.5, width - kFormInset, 0.5));
    return row;
}

// left counts from the row's edge, not from the caption's end, so the caller has to add kFormInset
// and the caption's width itself.
platform::TextField* makeFormField(QWidget* row, double left, double width) {
    auto* field = new platform::TextField(row);
    field->setFont(platform::systemFont(15));
    field->setTextColor(platform::theme::fieldTextColor());
    field->setAutocorrectionEnabled(false);
    platform::setFrame(field, QRectF(left, 0, width, kFormRowHeight));
    return field;
}

// A screen outside a navigation controller stays where it is.
void popWithoutAnimation(platform::ViewController* screen) {
    if (platform::NavigationController* nav = screen->navigationController())
        nav->popViewController(false);
}

// An empty key that is not null counts as a rejection too, so a rule that accepts must return a
// null QString.
bool toastRejection(const QString& key) {
    if (key.isNull())
        return false;
    KivRazAvIvUIOps::showToastForKey(key);
    return true;
}

// The current version's text, the button's title and the frames of the caption and value labels
// are left to the caller.
UpgradePage makeUpgradePage(platform::ViewController* screen, platform::View* root,
                            const QString& pictureName, const QString& captionKey,
                            const QString& notesTitleKey, UpgradeActions actions) {
    constexpr double kPictureSide = 80.0;
    constexpr double kPictureTop = 30.0;
    constexpr double kRowTop = 230.0;
    constexpr double kArrowWidth = 8.0;
    constexpr double kArrowHeight = 14.0;
    constexpr double kButtonTop = 310.0;
    constexpr double kButtonInset = 20.0;
    constexpr double kButtonHeight = 44.0;
    using P = UpgradePage;
    UpgradePage page;
    const QRectF area = platform::frame(root);
    const double width = area.width();
    const double top = platform::TitleBar::kHeight;

    auto* picture = new platform::ImageView(platform::imageNamed(pictureName), root);
    picture->setContentMode(platform::ImageView::ContentMode::AspectFit);
    // Centred: on a root 375 wide the left edge is (375 - 80) / 2 = 147.5. Picture and version
    // label are measured from the title bar's lower edge, while the row and the button below have
    // fixed tops in the root.
    platform::setFrame(
        picture, QRectF((width - kPictureSide) / 2, top + kPictureTop, kPictureSide, kPictureSide));

    page.currentVersion = new platform::Label(root);
    page.currentVersion->setFont(platform::systemFont(15));
    page.currentVersion->setTextColor(platform::theme::noteTextColor());
    page.currentVersion->setTextAlignment(Qt::AlignHCenter);
    platform::setFrame(page.currentVersion,
                       QRectF(0, top + kPictureTop + kPictureSide + 10, width, 22));

    page.versionRow = new platform::View(root);
    page.versionRow->setBackgroundColor(Qt::white);
    platform::setFrame(page.versionRow,
                       QRectF(0, kRowTop, width, P::kRowHeight + P::kSeparatorHeight));
    page.versionCaption = new platform::Label(platform::localized(captionKey), page.versionRow);
    page.versionCaption->setFont(platform::systemFont(15));
    page.versionCaption->setTextColor(platform::theme::textColor());
    page.versionValue = new platform::Label(page.versionRow);
    page.versionValue->setFont(platform::systemFont(15));
    page.versionValue->setTextColor(platform::theme::barColor());
    page.arrow = new platform::ImageView(platform::imageNamed(QStringLiteral("arrow_right")),
                                         page.versionRow);
    page.arrow->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(page.arrow,
                       QRectF(width - P::kRowInset - kArrowWidth,
                              (P::kRowHeight - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // The handler is moved into the recognizer's lambda and called without a check, so rowTapped
    // must hold a function; calling an empty std::function throws.
    new platform::TapGestureRecognizer(
        page.versionRow,
        [tapped = std::move(actions.rowTapped)](platform::GestureRecognizer*) { tapped(); });

    page.upgrade = new platform::Button(root);
    page.upgrade->setTitleFont(platform::systemFont(17));
    page.upgrade->setCornerRadius(6);
    platform::setFrame(page.upgrade,
                       QRectF(kButtonInset, kButtonTop, width - 2 * kButtonInset, kButtonHeight));
    QObject::connect(page.upgrade, &platform::Button::clicked, screen,
                     std::move(actions.upgradePressed));

    // The page starts with its left edge at the root's width, just outside the visible area. It is
    // created after the row and the button, so it lies above them when it slides in.
    page.notes = new platform::View(root);
    page.notes->setBackgroundColor(Qt::white);
    platform::setFrame(page.notes, QRectF(width, top, width, area.height() - top));
    auto* notesTitle = new platform::Label(platform::localized(notesTitleKey), page.notes);
    notesTitle->setFont(platform::boldSystemFont(16));
    notesTitle->setTextColor(platform::theme::textColor());
    platform::setFrame(notesTitle, QRectF(P::kRowInset, 0, width - 110, P::kNotesHeaderHeight));
    auto* close = new platform::Button(page.notes);
    close->setTitle(platform::localized(QStringLiteral("settings_update_notes_close")));
    close->setTitleFont(platform::systemFont(15));
    close->setTitleColor(platform::theme::barColor());
    close->setContentHorizontalAlignment(Qt::AlignRight);
    platform::setFrame(close, QRectF(width - 100, 0, 100 - P::kRowInset, P::kNotesHeaderHeight));
    QObject::connect(close, &platform::Button::clicked, screen, std::move(actions.notesClosed));
    return page;
}

// Only the left edge changes, and to an absolute position, so repeating a call leads to the same
// place. The closed position equals the starting one because makeRoot gives the root the screen's
// size.
void slideNotes(platform::View* notes, bool open) {
    QRectF f = platform::frame(notes);
    f.moveLeft(open ? 0 : platform::mainScreenSize().width());
    platform::animateFrame(notes, f, UpgradePage::kSlideSeconds);
}

} // namespace settingkit
