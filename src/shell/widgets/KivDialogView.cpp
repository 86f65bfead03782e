/*
 * Lays out a confirm-or-cancel dialog from fixed frames and wires its two buttons to the class's
 * own handlers. The constructor builds the whole tree once: a dimmed layer on the widget, the box
 * on that layer, and the labels, rules and buttons in the box. setTitle() then fills in the texts
 * and a type number the owner can read back. A press takes the dialog off its parent first, and a
 * confirm then goes on to the delegate.
 */
#include "shell/widgets/KivDialogView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace {
// The box is 283 by 162 and the frames below are in its coordinates. Two buttons of 141 with a
// rule of 1 between them fill the width (141 + 1 + 141 = 283), and a top of 110 plus a height of
// 52 reaches the bottom at 162. Changing one figure means changing the others and the rules placed
// in the constructor.
const QRectF kBoxFrame(18, 148, 283, 162);
const QRectF kConfirmFrame(0, 110, 141, 52);
const QRectF kConfirmAloneFrame(92, 110, 141, 52);
const QRectF kCancelFrame(142, 110, 141, 52);

// The light box: rounded, and cutting what it holds at its rounded outline.
class DialogBox : public platform::View {
public:
    DialogBox(const QRectF& frame, QWidget* parent)
        : platform::View(frame, parent) {
        setBackgroundColor(platform::rgb(248, 248, 248));
        setCornerRadius(kBoxCornerRadius);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        platform::View::resizeEvent(event);
        // A widget's mask clips its children too, which keeps the buttons in the lower corners
        // inside the rounded outline. The bitmap has a fixed size, so it is made again on each
        // resize.
        QBitmap outline(size());
        outline.fill(Qt::color0);
        QPainter painter(&outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kBoxCornerRadius, kBoxCornerRadius);
        painter.drawPath(path);
        // The painter must let go of the bitmap before it is used as the mask.
        painter.end();
        setMask(outline);
    }

private:
    static constexpr double kBoxCornerRadius = 5.0;
};

platform::Button* dialogButton(const QString& title, const QString& face, const QString& pressed,
                               QWidget* box) {
    platform::Button* button = platform::makeTitleButton(box, title, platform::systemFont(17),
                                                         platform::theme::tintColor());
    button->setBackgroundImage(platform::imageNamed(face), platform::Button::Normal);
    button->setBackgroundImage(platform::imageNamed(pressed), platform::Button::Highlighted);
    return button;
}

QWidget* rule(const QRectF& frame, QWidget* box) {
    auto* line =
        new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line.png")), box);
    platform::setFrame(line, frame);
    return line;
}
} // namespace

KivDialogView::KivDialogView(const QRectF& frame, QWidget* parent)
    : QWidget(parent) {
    platform::setFrame(this, frame);

    auto* dimmed = new platform::View(frame, this);
    dimmed->setBackgroundColor(platform::rgb(0, 0, 0, 0.5));

    m_boxView = new DialogBox(kBoxFrame, dimmed);

    m_titleLabel = new platform::Label(m_boxView);
    platform::setFrame(m_titleLabel, QRectF(40, 17, 203, 17.5));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setTextColor(platform::theme::tintColor());
    m_titleLabel->setFont(platform::systemFont(20));

    // The text hangs from the title's frame: 17 + 17.5 + 18 puts its top at 52.5, and moving the
    // title moves it along.
    const QRectF title = platform::frame(m_titleLabel);
    m_textLabel = new platform::Label(m_boxView);
    platform::setFrame(m_textLabel, QRectF(20, title.bottom() + 18, 200, 16));
    m_textLabel->setTextAlignment(Qt::AlignLeft);
    m_textLabel->setTextColor(Qt::black);
    m_textLabel->setFont(platform::systemFont(15));

    rule(QRectF(0, 109, 283, 1), m_boxView);

    m_confirmBnt =
        dialogButton(platform::localized("prompt_confirm_text"), QStringLiteral("ic_确定.png"),
                     QStringLiteral("ic_queding_pressed.png"), m_boxView);
    platform::setFrame(m_confirmBnt, kConfirmFrame);
    connect(m_confirmBnt, &platform::Button::touchUpInside, this, &KivDialogView::confirmBntPress);

    m_verticalRule = rule(QRectF(141, 110, 1, 52), m_boxView);

    m_cancelBnt =
        dialogButton(platform::localized("prompt_cancel_text"), QStringLiteral("ic_取消.png"),
                     QStringLiteral("ic_quxiao_pressed.png"), m_boxView);
    platform::setFrame(m_cancelBnt, kCancelFrame);
    connect(m_cancelBnt, &platform::Button::touchUpInside, this, &KivDialogView::cancelBntPress);
}

void KivDialogView::setTitle(const QString& title, const QString& text, int type, bool isNoCancel) {
    m_titleLabel->setText(title);
    m_textLabel->setText(text);
    m_operType = type;
    if (isNoCancel) {
        m_cancelBnt->hide();
        platform::setFrame(m_confirmBnt, kConfirmAloneFrame);
    } else {
        m_cancelBnt->show();
    }
}

void KivDialogView::confirmBntPress() {
    platform::removeFromSuperview(this);
    // With no delegate set, a confirm just closes the dialog. The delegate gets the dialog itself,
    // so it can tell several apart by operType().
    if (KivDialogViewDelegate* callBack = m_callBack.get())
        callBack->confirmButtonClickOnKivDialogView(this);
}

void KivDialogView::cancelBntPress() {
    platform::removeFromSuperview(this);
}
