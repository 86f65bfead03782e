/*
 * Shows a sheet that lets the user pick one of two picture sources and reports the pick to a
 * delegate. The sheet is its own table's data source and delegate: the table asks it for the
 * header, heights and cells, and didSelectRow turns the touched row into one callback. A full-size
 * button behind the table catches taps beside the list. Both ways out end in detaching the sheet
 * from its parent, not in deleting it, so an owner can keep it and add it again.
 */
#include "accounts/KivUploadUserIconView.h"

#include "core/XolUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"

namespace {

const QString kCellId = QStringLiteral("KivUploadUserIconViewCell");
const QColor kListGrey = platform::rgb(234, 234, 234);

} // namespace

KivUploadUserIconView::KivUploadUserIconView(const QRectF& frame) {
    platform::setFrame(this, frame);
    setBackgroundColor(Qt::transparent);
    const QRectF area(0, 0, frame.width(), frame.height());

    m_dimming = new platform::View(this);
    m_dimming->setBackgroundColor(platform::rgb(0, 0, 0, 0.5));
    platform::setFrame(m_dimming, area);

    // Made before the table, so it lies beneath it: taps on the list reach the table, and the rest
    // of the area closes the sheet.
    m_bgButton = new platform::Button(platform::Button::Type::Custom, m_dimming);
    m_bgButton->setAdjustsImageWhenHighlighted(false);
    platform::setFrame(m_bgButton, area);
    connect(m_bgButton, &platform::Button::touchUpInside, this, [this] { onBgButtonClick(); });

    m_table = new platform::TableView(platform::TableView::Style::Plain, m_dimming);
    platform::setBackgroundColor(m_table, kListGrey);
    m_table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_table->setShowsVerticalScrollIndicator(false);
    m_table->setShowsHorizontalScrollIndicator(false);
    // Nothing needs scrolling: a header of 40 and two rows of 50 fill the list height of 140
    // exactly. A third row would need a larger kListHeight.
    m_table->setScrollEnabled(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    layoutSubviews();
}

KivUploadUserIconView::~KivUploadUserIconView() = default;

void KivUploadUserIconView::layoutSubviews() {
    // Whatever the sheet's size, the list stands in its middle at a fixed height.
    const QRectF area = platform::bounds(this);
    // The tests cover a layout pass that runs while a child is not made yet or already gone; its
    // QPointer then reads null.
    if (m_dimming)
        platform::setFrame(m_dimming, area);
    if (m_bgButton)
        platform::setFrame(m_bgButton, area);
    if (m_table) {
        // The y of 0 is provisional, since setCenter moves the frame. On a 320 by 480 sheet the
        // list is 270 wide and ends up from y 170 to 310.
        platform::setFrame(m_table,
                           QRectF(kSideInset, 0, area.width() - 2 * kSideInset, kListHeight));
        platform::setCenter(m_table, area.center());
    }
}

void KivUploadUserIconView::onBgButtonClick() {
    platform::detachFromSuperview(this);
}

int KivUploadUserIconView::numberOfRows(platform::TableView*, int) {
    return 2;
}

double KivUploadUserIconView::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return kRowHeight;
}

double KivUploadUserIconView::heightForHeader(platform::TableView*, int) {
    return kHeaderHeight;
}

QWidget* KivUploadUserIconView::viewForHeader(platform::TableView* table, int) {
    auto* header = new platform::View;
    header->setBackgroundColor(platform::theme::barColor());
    platform::setFrame(header, QRectF(0, 0, platform::frame(table).width(), kHeaderHeight));
    auto* title = new platform::Label(
        platform::localized(QStringLiteral("prompt_please_choose_picture")), header);
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFont(platform::systemFont(16));
    title->setNumberOfLines(0);
    // As wide as the header allows: the title must not be cut in any language.
    platform::setFrame(title, QRectF(16, 10, platform::frame(header).width() - 32, 20));
    return header;
}

platform::TableViewCell* KivUploadUserIconView::cellForRow(platform::TableView* table,
                                                           const platform::IndexPath& ip) {
    auto* cell = table->dequeueReusableCell(kCellId);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, kCellId);
        cell->setBackgroundColor(kListGrey);
        cell->setSelectedBackgroundImage(XolUtils::imageWithColor(Qt::white));
        cell->textLabel()->setFont(platform::systemFont(16));
        auto* line =
            new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), cell);
        // The line lies at y 49 in the 50 high row. It is made once with the cell, so reuse does
        // not add a second one.
        platform::setFrame(line, QRectF(0, kRowHeight - 1, platform::frame(this).width(), 0.5));
    }
    // Set outside the creation block, because a reused cell may still carry the other row's title.
    cell->textLabel()->setText(
        platform::localized(ip.row == CameraRow ? QStringLiteral("prompt_take_a_picture")
                                                : QStringLiteral("prompt_select_from_album")));
    return cell;
}

void KivUploadUserIconView::didSelectRow(platform::TableView* table,
                                         const platform::IndexPath& ip) {
    table->deselectRow(ip, false);
    // The sheet may go with its owner inside the call: keep it alive until done.
    QPointer<KivUploadUserIconView> self(this);
    if (KivUploadUserIconViewDelegate* d = callBack.get()) {
        if (ip.row == CameraRow)
            d->onUploadUserIconViewCameraSeleted();
        else if (ip.row == AlbumRow)
            d->onUploadUserIconViewAlbumSeleted();
    }
    // Null if the callback destroyed the sheet, in which case there is nothing left to detach.
    if (self)
        platform::detachFromSuperview(self);
}
