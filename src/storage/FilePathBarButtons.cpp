/*
 * Builds the row of level buttons and separators from frames computed beforehand, and routes each
 * tap to the caller's function.
 */
#include "storage/FilePathBarButtons.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

void FilePathBarButtons::add(QWidget* content, const QStringList& levels, const QFont& font,
                             const FilePathBar::Layout& layout, int tagBase, QObject* context,
                             const std::function<void(platform::Button*)>& tapped) {
    // The layout must come from these same levels, one width each, because at(i) requires a frame
    // for every index.
    for (int i = 0; i < levels.size(); ++i) {
        auto* button = new platform::Button(content);
        button->setBackgroundColor(Qt::white);
        button->setTitle(levels.at(i));
        button->setTitleColor(platform::theme::tintColor());
        button->setTitleFont(font);
        platform::setTag(button, tagBase + i);
        platform::setFrame(button, layout.buttons.at(i));
        // The lambda keeps its own copy of tapped, as the reference may not outlive this call. The
        // connection ends when context or button is destroyed.
        QObject::connect(button, &platform::Button::touchUpInside, context,
                         [tapped, button] { tapped(button); });
        const bool last = i == levels.size() - 1;
        auto* separator = new platform::ImageView(
            platform::imageNamed(last ? "file_splite3" : "file_splite2"), content);
        platform::setFrame(separator, layout.separators.at(i));
        platform::addSubview(content, button);
        platform::addSubview(content, separator);
    }
}
