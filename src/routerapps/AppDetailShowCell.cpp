/*
 * Builds a fixed-height row from the width it is given, with the marker at the left, the caption
 * beside it and the value against the right edge. Marker colour and both texts are left for the
 * page to set through the accessors.
 */
#include "routerapps/AppDetailShowCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"

AppDetailShowCell::AppDetailShowCell(double width, QWidget* parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* content = contentView();
    m_lineImg = new platform::View(content);
    m_lineImg->setCornerRadius(2);
    platform::setFrame(m_lineImg, QRectF(15, 13, 4, 18));
    m_fieldName = new platform::Label(content);
    m_fieldName->setFont(platform::systemFont(15));
    m_fieldName->setTextColor(Qt::black);
    // Caption and value meet at 55 percent of the width. At 320 points the caption runs from 27 to
    // 176 and the value from 176 to 305, leaving a 15-point margin.
    platform::setFrame(m_fieldName, QRectF(27, 0, width * 0.55 - 27, kRowHeight));
    m_fieldValue = new platform::Label(content);
    m_fieldValue->setFont(platform::systemFont(14));
    m_fieldValue->setTextColor(platform::theme::secondaryTextColor());
    m_fieldValue->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::setFrame(m_fieldValue, QRectF(width * 0.55, 0, width * 0.45 - 15, kRowHeight));
    auto* line = new platform::ImageView(platform::imageNamed("splite_line"), content);
    platform::setFrame(line, QRectF(0, kRowHeight - 0.5, width, 0.5));
}
