#pragma once

#include "platform/ui/View.h"

// The light bar along the bottom of the list screens that carries two
// actions side by side: a hair line on top and a short one between the halves.
class SplitBottomBar : public platform::View {
    Q_OBJECT
public:
    // Placed at frame in parent.
    SplitBottomBar(QWidget* parent, const QRectF& frame);
};
