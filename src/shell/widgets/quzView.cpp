#include "shell/widgets/quzView.h"

#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

#include <QPainter>

quzView::quzView(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void quzView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line is centred on the edge: only its inner half lies inside and shows.
    QPen pen(platform::theme::barColor(), kLineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(platform::bounds(this));
}
