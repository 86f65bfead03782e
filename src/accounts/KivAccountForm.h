#pragma once

#include "platform/ui/TextEditing.h"
#include "platform/ui/View.h"
#include "shell/KivGuideScene.h"

class QString;

namespace platform {
class Button;
class Label;
class TextField;
class View;
} // namespace platform

// The pieces the account screens share: their backdrop, the white card that
// holds their fields, the fields themselves and the password field's eye.
namespace KivAccountForm {

// The top offset of a screen's content: on current systems the status bar
// lies over it.
constexpr double kContentTop = platform::kSystemVersion >= 7.0 ? platform::kStatusBarHeight : 0.0;
// Space between the cards and the screen's sides.
constexpr double kSideInset = 20.0;
// One field row of a card.
constexpr double kRowHeight = 46.0;
// Where a field starts inside its row, and the room a row keeps on its right
// for the field's clear button.
constexpr double kFieldInset = 16.0;
constexpr double kClearButtonRoom = 28.0;
constexpr double kEyeSize = 28.0;

// The guides' backdrop; a touch on it (not on a control) ends all editing.
class Backdrop : public KivGuideScene::Backdrop {
public:
    using KivGuideScene::Backdrop::Backdrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A white, rounded card with a faint rim.
platform::View* makeCard(QWidget* parent);
// A hair line across a card, between two rows.
platform::View* makeSeparator(QWidget* parent);
// A borderless field with its placeholder, as the cards hold them.
platform::TextField* makeField(const QString& placeholder, QWidget* parent);
// The field's font at the size at which its placeholder reads whole in the
// field (what is typed there takes that size too), never below kSmallestFieldFont.
constexpr int kSmallestFieldFont = 12;
void fitToPlaceholder(platform::TextField* field);
// A centred, wrapping explanation in the screens' grey.
platform::Label* makeNote(const QString& text, QWidget* parent);

// A password field, masked, and its eye button (showing "eye_off" while the
// text is masked), both in a row of kRowHeight and the given width.
struct PasswordRow {
    platform::TextField* field = nullptr;
    platform::Button* eye = nullptr;
};
PasswordRow makePasswordRow(const QString& placeholder, QWidget* row, double width);

// Shows or masks the text, puts the matching eye on the button ("eye_on"
// while the text shows) and takes the keyboard away from the field.
void toggleMask(platform::TextField* field, platform::Button* eye);

// While the field masks its text the screen applies each edit itself: the
// range is replaced and the result set as the field's text (the caret goes to
// the end), so text typed into a masked field that already holds some is kept.
// Answers whether the field should apply the edit on its own (unmasked only).
bool applyMaskedEdit(platform::TextField* field, platform::TextRange range,
                     const QString& replacement);

} // namespace KivAccountForm
