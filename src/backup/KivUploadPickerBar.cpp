/*
 * Lays out two halves, each a button, and passes their taps on as signals. The sizes are worked
 * out once in the constructor; after that only the caption on the left is measured and placed
 * again when its text changes.
 */
#include "backup/KivUploadPickerBar.h"

#include "core/XolUtils.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"

KivUploadPickerBar::KivUploadPickerBar(QWidget* parent)
    : SplitBottomBar(parent, QRectF(0, platform::bounds(parent).height() - kHeight,
                                    platform::bounds(parent).width(), kHeight)) {
    // The parent must have its final size by now, since nothing here follows a later resize. With
    // w = 375 the left half ends at 187.5 and the right one starts at 188.
    const double w = platform::bounds(parent).width();

    m_selectAllButton = new platform::Button(this);
    platform::setFrame(m_selectAllButton, QRectF(0, 0.5, w / 2, kHeight - 0.5));
    connect(m_selectAllButton, &platform::Button::touchUpInside, this,
            &KivUploadPickerBar::selectAllPressed);
    m_allSelectedLbl = new platform::Label(m_selectAllButton);
    m_allSelectedLbl->setFont(platform::systemFont(15));
    m_allSelectedLbl->setTextColor(platform::theme::tintColor());
    // The label lies on top of the button and would otherwise keep taps from reaching it.
    platform::setUserInteractionEnabled(m_allSelectedLbl, false);

    m_uploadButton = makeButton(this, platform::imageNamed(QStringLiteral("file_up")),
                                platform::localized(QStringLiteral("file_up")));
    platform::setFrame(m_uploadButton, QRectF(w / 2 + 0.5, 0.5, w / 2 - 0.5, kHeight - 0.5));
    connect(m_uploadButton, &platform::Button::touchUpInside, this,
            &KivUploadPickerBar::uploadPressed);
}

void KivUploadPickerBar::setSelectAllText(const QString& text) {
    m_allSelectedLbl->setText(text);
    // Measured after setText, as the width depends on the new text.
    const double width = XolUtils::getLabelWidth(m_allSelectedLbl) + 3.0;
    const QRectF half = platform::bounds(m_selectAllButton);
    // Centred in the left half, as the upload button's content is in the right.
    platform::setFrame(m_allSelectedLbl,
                       QRectF((half.width() - width) / 2, 0, width, half.height()));
}
