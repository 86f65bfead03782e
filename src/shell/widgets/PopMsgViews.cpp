/*
 * Shows short messages, a busy indicator and alerts over a view. The showPopMsg() overloads lead
 * to the last one, which measures the text, places a box in the view and, unless it is to stay,
 * sets a timer that fades and drops it. m_popMsgView and m_activityView hold the one message and
 * the one indicator on show: a new message replaces the old, while a further showProgress() keeps
 * the indicator. An event filter on the parent view keeps the indicator centred. The alert methods
 * put their text together for showAlert().
 */
#include "shell/widgets/PopMsgViews.h"

#include "platform/system/Timing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {
constexpr double kFontSize = 17.0;
constexpr double kMinimumFontSize = 12.0;
constexpr double kInset = 20.0;
// Twice kLabelMargin, so that once the margins are taken off again the label is as wide as the
// measured text; a smaller padding would make it wrap into more lines.
constexpr double kPadding = 20.0;
constexpr double kWideLeastWidth = 300.0;
constexpr double kWideLeastHeight = 50.0;
constexpr double kCentreLeastWidth = 200.0;
constexpr double kCentreLeastHeight = 100.0;
constexpr double kTopMargin = 10.0;
constexpr double kBottomMargin = 50.0;
constexpr double kBottomLeastRise = 100.0;
constexpr double kDefaultSeconds = 1.0;
constexpr double kFadeSeconds = 0.5;
// As long as kFadeSeconds, so the box is dropped when the fade ends; change the two together.
constexpr int kRemovalDelayMs = 500;
// The background picture keeps its rounded corners: this many points at each
// edge are not stretched.
constexpr double kBackgroundCap = 10.0;
constexpr double kLabelMargin = 10.0;
const QString kCommonLib = QStringLiteral("commonlib");

QFont messageFont(double size) {
    return platform::systemFont(size);
}

// Widest line and total height of text wrapped at any character within width.
QSizeF wrappedExtent(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    // Each line needs its width set before its height and natural width mean anything, and
    // createLine() gives an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

// Height of text wrapped at any character within width.
double wrappedHeight(const QString& text, const QFont& font, double width) {
    return wrappedExtent(text, font, width).height();
}

// The same extent, rounded up to whole points.
QSizeF wrappedSize(const QString& text, const QFont& font, double width) {
    const QSizeF extent = wrappedExtent(text, font, width);
    return {std::ceil(extent.width()), std::ceil(extent.height())};
}

// The box's label: white, centred, wrapping at any character, its font
// shrinking from 17 towards 12 points until the text fits.
class PopMsgLabel : public QWidget {
public:
    explicit PopMsgLabel(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        platform::setTag(this, PopMsgViews::kMessageLabelTag);
    }
    void setText(const QString& text) {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_text.isEmpty())
            return;
        const QRectF area = platform::bounds(this);
        double size = kFontSize;
        // Steps down a point at a time and stops at 12 even if the text is still too high; the
        // clip below then cuts what is left over.
        while (size > kMinimumFontSize &&
               wrappedHeight(m_text, messageFont(size), area.width()) > area.height())
            size -= 1.0;
        const QFont font = messageFont(size);
        QTextLayout layout(m_text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        option.setAlignment(Qt::AlignHCenter);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        QPainter painter(this);
        painter.setPen(Qt::white);
        painter.setClipRect(area);
        // Text higher than the label starts at its top instead of above it, so the first lines
        // stay readable.
        layout.draw(&painter, QPointF(0, std::max(0.0, (area.height() - height) / 2)));
    }

private:
    QString m_text;
};

// The box's background picture, stretched between unstretched corners.
class PopMsgBackground : public QWidget {
public:
    explicit PopMsgBackground(QWidget* parent)
        : QWidget(parent)
        , m_image(platform::imageNamed(QStringLiteral("popmsg_bg"))) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF to = platform::bounds(this);
        const double scale = m_image.devicePixelRatio();
        const QRectF from(0, 0, m_image.width(), m_image.height());
        // A box narrower or lower than 20 gets smaller corners, so that they do not overlap. The
        // target is in points and the source in pixels: with a ratio of 2, a corner of 10 points
        // is taken from 20 pixels.
        const double cap = std::min({kBackgroundCap, to.width() / 2, to.height() / 2});
        const double sourceCap = cap * scale;
        const double xs[] = {to.left(), to.left() + cap, to.right() - cap, to.right()};
        const double ys[] = {to.top(), to.top() + cap, to.bottom() - cap, to.bottom()};
        const double sx[] = {from.left(), from.left() + sourceCap, from.right() - sourceCap,
                             from.right()};
        const double sy[] = {from.top(), from.top() + sourceCap, from.bottom() - sourceCap,
                             from.bottom()};
        // Nine pieces: the four corners keep their size, the edges stretch one way and the middle
        // both ways.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                painter.drawImage(
                    QRectF(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1])), m_image,
                    QRectF(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1])));
    }

private:
    QImage m_image;
};

platform::ActivityIndicator::Style defaultIndicatorStyle() {
    return platform::ActivityIndicator::Style::Gray;
}

void showAlert(const QString& title, const QString& message,
               platform::AlertViewDelegate* delegate) {
    auto* alert = new platform::AlertView(
        title, message, delegate, platform::localized(QStringLiteral("button.ok"), kCommonLib, ""));
    alert->show();
    // Without a key window nothing shows, and an alert never shown is its creator's.
    if (!alert->isShown())
        delete alert;
}
} // namespace

PopMsgViews::PopMsgViews(platform::ViewController* viewController, QObject* parent)
    : QObject(parent)
    , m_parentViewCtl(viewController)
    , m_parentView(viewController ? viewController->view() : nullptr) {
    if (m_parentView)
        m_parentView->installEventFilter(this);
}

PopMsgViews::PopMsgViews(QWidget* parentView, QObject* parent)
    : QObject(parent)
    , m_parentView(parentView) {
    if (m_parentView)
        m_parentView->installEventFilter(this);
}

// Whatever is on show goes at once, without a fade, so that it does not stay on the parent view
// after this object.
PopMsgViews::~PopMsgViews() {
    if (m_parentView)
        m_parentView->removeEventFilter(this);
    m_parentViewCtl = nullptr;
    m_parentView = nullptr;
    dropPopMsgView();
    if (m_activityView)
        platform::removeFromSuperview(m_activityView);
}

void PopMsgViews::showPopMsg(const QString& text) {
    showPopMsg(text, float(kDefaultSeconds), kCentre);
}

void PopMsgViews::showPopMsg(const QString& text, float seconds, int position) {
    showPopMsg(text, seconds, position, m_parentView);
}

void PopMsgViews::showPopMsg(const QString& text, float seconds, int position, QWidget* view) {
    // This check comes before the drop, so an empty text leaves an earlier message on show.
    if (text.isEmpty() || !view)
        return;
    dropPopMsgView();

    const QSizeF bounds = platform::bounds(view).size();
    const double w = bounds.width();
    const double h = bounds.height();
    const QRectF inset(kInset, kInset, std::max(0.0, w - 2 * kInset),
                       std::max(0.0, h - 2 * kInset));
    // In a view of 320 by 480 the text wraps within 280. A line of 150 by 21 gives a box of 170 by
    // 41, and the height is held to 440.
    QSizeF size = wrappedSize(text, messageFont(kFontSize), inset.width());
    size += QSizeF(kPadding, kPadding);
    size.setHeight(std::min(size.height(), inset.height()));

    QRectF frame;
    if (position == kTop || position == kBottom) {
        // The least size is itself held to the view. In a view of 320 by 480, a box 50 high gets y
        // 10 at the top and 480 - 100 = 380 at the bottom; one 120 high gets 480 - 170 = 310 at
        // the bottom, and both of these end 50 above the edge. In a low view the top margin
        // shrinks to half the free height.
        size = size.expandedTo(QSizeF(std::min(kWideLeastWidth, w), std::min(kWideLeastHeight, h)));
        const double x = std::trunc((w - size.width()) / 2);
        const double y =
            position == kTop
                ? std::trunc(std::max(0.0, std::min(kTopMargin, (h - size.height()) / 2)))
                : std::trunc(
                      std::max(0.0, h - std::max(kBottomLeastRise, size.height() + kBottomMargin)));
        frame = QRectF(QPointF(x, y), size);
    } else {
        // Any other position value counts as the centre: in the same view a box of 170 by 41 grows
        // to 200 by 100 and lands at 60, 190.
        size = size.expandedTo(
            QSizeF(std::min(kCentreLeastWidth, w), std::min(kCentreLeastHeight, h)));
        frame = QRectF(QPointF((w - size.width()) / 2, (h - size.height()) / 2), size);
    }

    auto* box = new QWidget;
    platform::setFrame(box, frame);
    auto* background = new PopMsgBackground(box);
    platform::setFrame(background, QRectF(QPointF(0, 0), frame.size()));
    auto* label = new PopMsgLabel(box);
    platform::setFrame(label,
                       QRectF(QPointF(0, 0), frame.size())
                           .adjusted(kLabelMargin, kLabelMargin, -kLabelMargin, -kLabelMargin));
    label->setText(text);
    platform::addSubview(view, box);
    m_popMsgView = box;

    if (seconds == kForever)
        return;
    // Another message may take this one's place before the timer fires. The pointer turns null if
    // the box is deleted, and the comparison with m_popMsgView stops an old timer from removing a
    // newer box. The second timer checks again, as the box can also be replaced during the fade.
    QPointer<QWidget> shown = box;
    platform::runAfter(int(std::lround(double(seconds) * 1000.0)), this, [this, shown] {
        if (!shown || shown != m_popMsgView)
            return;
        platform::animateAlpha(shown, 0.0, kFadeSeconds);
        platform::runAfter(kRemovalDelayMs, this, [this, shown] {
            if (shown && shown == m_popMsgView)
                dropPopMsgView();
        });
    });
}

// Only the text changes: the box keeps its size and its timer, and the label draws a longer text
// smaller to fit.
void PopMsgViews::updatePopMsgText(const QString& text) {
    if (!m_popMsgView)
        return;
    if (auto* label =
            dynamic_cast<PopMsgLabel*>(platform::viewWithTag(m_popMsgView, kMessageLabelTag)))
        label->setText(text);
}

void PopMsgViews::dropPopMsgView() {
    if (m_popMsgView)
        platform::removeFromSuperview(m_popMsgView);
    m_popMsgView = nullptr;
}

void PopMsgViews::showProgress() {
    showProgress(defaultIndicatorStyle());
}

// The style counts only when a new indicator is made; one that exists keeps its own until
// hideProgress().
void PopMsgViews::showProgress(platform::ActivityIndicator::Style style) {
    if (!m_activityView) {
        m_activityView = new platform::ActivityIndicator(style);
        m_activityView->startAnimating();
    }
    if (m_parentView && m_activityView->parentWidget() != m_parentView) {
        layoutSubviews();
        platform::addSubview(m_parentView, m_activityView);
    }
}

// Calls are not counted: one hide ends the progress however often it was shown.
void PopMsgViews::hideProgress() {
    if (m_activityView)
        platform::removeFromSuperview(m_activityView);
    m_activityView = nullptr;
}

// Only the indicator is placed again; a message box keeps the frame worked out when it was shown.
void PopMsgViews::layoutSubviews() {
    if (m_activityView && m_parentView)
        platform::setCenter(m_activityView, platform::bounds(m_parentView).center());
}

bool PopMsgViews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_parentView && event->type() == QEvent::Resize)
        layoutSubviews();
    return QObject::eventFilter(watched, event);
}

// The msg entry wins over the description even when it is an empty string; showErrorAlertErrStr()
// then adds no colon.
QString PopMsgViews::formatErrMsg(const Error& error) {
    const QVariant message = error.userInfo.value(QStringLiteral("msg"));
    if (message.isValid() && !message.isNull())
        return message.toString();
    return error.localizedDescription;
}

void PopMsgViews::showErrorAlert(const std::optional<Error>& error, const QString& text,
                                 platform::AlertViewDelegate* delegate) {
    // A cancelled operation brings up no alert, while a call without an error still shows its
    // text.
    if (error && error->code == kCancelledErrorCode)
        return;
    showErrorAlertErrStr(error ? formatErrMsg(*error) : QString(), text, delegate);
}

void PopMsgViews::showErrorAlertErrStr(const QString& errorText, const QString& text,
                                       platform::AlertViewDelegate* delegate) {
    QString message = text;
    if (!errorText.isEmpty())
        message += QStringLiteral(":") + errorText;
    showAlert(platform::localized(QStringLiteral("title.error.general"), kCommonLib, ""), message,
              delegate);
}

void PopMsgViews::showErrorAlertMsg(const QString& text, const QString& answerMessage,
                                    const QString& answerStatus) {
    // The colon is there even if both answers are null. "Login", "denied" and "403" give
    // "Login:denied(403)"; an empty status that is not null still adds its brackets.
    QString message = text + QStringLiteral(":");
    if (!answerMessage.isNull())
        message += answerMessage;
    if (!answerStatus.isNull())
        message += QStringLiteral("(%1)").arg(answerStatus);
    showAlert(platform::localized(QStringLiteral("title.error.general"), kCommonLib, ""), message,
              nullptr);
}

void PopMsgViews::showInfoAlert(const QString& text) {
    // The typed null picks the overload with a delegate, not the one with a title.
    showInfoAlert(text, static_cast<platform::AlertViewDelegate*>(nullptr));
}

void PopMsgViews::showInfoAlert(const QString& text, platform::AlertViewDelegate* delegate) {
    showAlert(QString(), text, delegate);
}

void PopMsgViews::showInfoAlert(const QString& text, const QString& title) {
    // The title comes second here but first in showAlert(); as both are strings, a swap would
    // compile unnoticed.
    showAlert(title, text, nullptr);
}
