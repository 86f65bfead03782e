#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <QImage>

// The light bar along the bottom of the list screens that carries two
// actions side by side: a hair line on top and a short one between the halves.
class SplitBottomBar : public platform::View {
    Q_OBJECT
public:
    // Placed at frame in parent.
    SplitBottomBar(QWidget* parent, const QRectF& frame);

    // An action for one half of such a bar: its picture beside its title, the
    // title in the body colour and in the tint while it is held.
    static platform::Button* makeButton(QWidget* bar, const QImage& image = QImage(),
                                        const QString& title = QString());
};
