/*
 * Shows a localised title with the given reason below it, both centred and wrapped, on a white
 * background; the constructor makes the labels and layoutSubviews places them.
 */
#include "platform/ui/MissingModuleView.h"

#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"

namespace platform {

MissingModuleView::MissingModuleView(const QString& reason, QWidget* parent)
    : View(parent) {
    setBackgroundColor(Qt::white);
    m_title = new Label(localized(QStringLiteral("module_missing")), this);
    m_title->setFont(boldSystemFont(15));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setNumberOfLines(0);
    m_reason = new Label(reason, this);
    m_reason->setFont(systemFont(11));
    m_reason->setTextColor(QColor(120, 120, 120));
    m_reason->setTextAlignment(Qt::AlignHCenter);
    m_reason->setNumberOfLines(0);
    if (parent)
        setFrame(this, bounds(parent));
}

QString MissingModuleView::reason() const {
    return m_reason->text();
}

void MissingModuleView::layoutSubviews() {
    const double w = width();
    // The block starts 60 above the middle: at height 480 the title spans 180 to 224 and the
    // reason 232 to 320. Below height 120 it starts at the top edge.
    const double top = std::max(0.0, height() / 2.0 - 60);
    setFrame(m_title, QRectF(20, top, w - 40, 44));
    setFrame(m_reason, QRectF(20, top + 52, w - 40, 88));
}

} // namespace platform
