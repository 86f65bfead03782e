#pragma once

#include "storage/FilePathBar.h"

#include <QFont>
#include <functional>

class QObject;
class QWidget;

namespace platform {
class Button;
}

// The views of the path bar's levels, for the folder browser and the local
// file picker alike: a button a level with the separator after it.
class FilePathBarButtons {
public:
    FilePathBarButtons() = delete;

    // Adds level i's button (tagged tagBase + i) and separator to content at
    // the places layout gives them; tapped runs in context with the button.
    static void add(QWidget* content, const QStringList& levels, const QFont& font,
                    const FilePathBar::Layout& layout, int tagBase, QObject* context,
                    const std::function<void(platform::Button*)>& tapped);
};
