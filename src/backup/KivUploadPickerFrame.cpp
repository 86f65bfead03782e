/*
 * Builds the views that the picker screens share and connects their taps to the callbacks the
 * screen passes in. The object itself is only a builder: it holds plain pointers and deletes
 * nothing, so the screen must take over root, from which the title bar, bottom bar and empty state
 * hang. ask stands apart from this and needs no frame object.
 */
#include "backup/KivUploadPickerFrame.h"

#include "backup/KivUploadPickerBar.h"
#include "core/XolUtils.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "shell/widgets/ConfirmDialogView.h"

namespace {

constexpr double kEmptyIconSide = 96;

} // namespace

KivUploadPickerFrame::KivUploadPickerFrame(const Actions& actions) {
    m_root = new platform::View;
    m_root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    // The root needs its size before the bottom bar is created, because the bar places itself from
    // its parent's bounds.
    platform::setFrame(m_root, QRectF(0, 0, screen.width(), screen.height()));

    m_titleBar = new platform::TitleBar(m_root);
    m_titleBar->showBackButton();
    // With the context as receiver, the callbacks stop when that object is destroyed, so they may
    // capture it.
    QObject::connect(m_titleBar, &platform::TitleBar::leftClicked, actions.context, actions.back);

    m_bottomBar = new KivUploadPickerBar(m_root);
    QObject::connect(m_bottomBar, &KivUploadPickerBar::selectAllPressed, actions.context,
                     actions.selectAll);
    QObject::connect(m_bottomBar, &KivUploadPickerBar::uploadPressed, actions.context,
                     actions.upload);

    const double top = platform::TitleBar::kHeight;
    m_contentArea =
        QRectF(0, top, screen.width(), screen.height() - top - KivUploadPickerBar::kHeight);
}

KivUploadPickerFrame::EmptyState
KivUploadPickerFrame::addEmptyState(const QString& imageName) const {
    const double w = m_contentArea.width();
    const double side = kEmptyIconSide;
    // The icon ends 10 points above the middle of the area and the caption starts 4 below it. For
    // an area from 64 with height 558 the middle is 343: icon 237 to 333, caption from 347.
    const double iconTop = m_contentArea.top() + m_contentArea.height() / 2 - side - 10;
    EmptyState empty;
    empty.icon = new platform::ImageView(platform::imageNamed(imageName), m_root);
    platform::setFrame(empty.icon, QRectF((w - side) / 2, iconTop, side, side));
    empty.label = new platform::Label(m_root);
    empty.label->setFont(platform::systemFont(15));
    empty.label->setTextColor(platform::theme::secondaryTextColor());
    empty.label->setTextAlignment(Qt::AlignHCenter);
    empty.label->setNumberOfLines(2);
    platform::setFrame(empty.label, QRectF(20, iconTop + side + 14, w - 40, 40));
    platform::setHidden(empty.icon, true);
    platform::setHidden(empty.label, true);
    return empty;
}

ConfirmDialogView* KivUploadPickerFrame::ask(QWidget* over, ConfirmDialogViewDelegate* delegate,
                                             const QString& message) {
    auto* dialog = new ConfirmDialogView(over);
    dialog->setDelegate(delegate);
    // The order of the titles fixes the index the delegate receives; swapping them would make
    // cancel start the upload.
    dialog->setButtonTitles(
        {platform::localized("prompt_cancel_text"), platform::localized("prompt_confirm_text")});
    dialog->show(platform::localized("prompt_warm_text"), message);
    return dialog;
}
