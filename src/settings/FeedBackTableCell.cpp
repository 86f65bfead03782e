/*
 * Lays out a feedback box with a prompt, a character counter and a submit button, and passes the
 * user's actions to a delegate. The cell is the text view's own delegate: each edit is first
 * allowed or refused by its position, then the resulting text is cut to the limit and counted.
 * Submitting hands over the trimmed text and drops the focus. The limit and the counter's wording
 * come from FeedbackRules.
 */
#include "settings/FeedBackTableCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/Theme.h"
#include "platform/ui/View.h"
#include "settings/FeedbackRules.h"
#include "shell/KivRazAvIvUIOps.h"

namespace {

const QColor kBox = platform::rgb(231, 235, 244);
// The prompt is drawn as a disabled label: greyed enough to read on the box.
const QColor kPrompt = platform::rgb(160, 160, 160);
constexpr double kInset = 10.0;
constexpr double kTextTop = 8.0;
constexpr double kTextHeight = 72.0;
constexpr double kCounterHeight = 22.0;
constexpr double kButtonWidth = 96.0;
constexpr double kButtonHeight = 30.0;

QString prompt() {
    return platform::localized(QStringLiteral("feedback_prompt_advice_text"));
}

} // namespace

FeedBackTableCell::FeedBackTableCell(QWidget* parent)
    : TableViewCell(Style::Default, QLatin1String(kReuseIdentifier), parent) {
    setBackgroundColor(platform::rgb(246, 246, 246));
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();

    m_textInputView = new platform::TextView(content);
    m_textInputView->setDelegate(this);
    m_textInputView->setTextColor(Qt::black);
    m_textInputView->setFont(platform::systemFont(14));
    m_textInputView->setFrameShape(QFrame::NoFrame);
    // The background is set through a style sheet, using the same colour as the counter strip so
    // that the two look like one box.
    m_textInputView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; }").arg(kBox.name()));

    m_sumLblBg = new platform::View(content);
    m_sumLblBg->setBackgroundColor(kBox);
    m_sumLbl = new platform::Label(FeedbackRules::counterText(0), content);
    m_sumLbl->setFont(platform::systemFont(16));
    m_sumLbl->setTextColor(Qt::black);
    m_sumLbl->setTextAlignment(Qt::AlignRight);

    // Over the text box, letting touches through to it.
    m_promtyLbl = new platform::Label(prompt(), content);
    m_promtyLbl->setFont(platform::systemFont(14));
    m_promtyLbl->setTextColor(kPrompt);
    // Otherwise the label would take the taps meant for the text view beneath it.
    platform::setUserInteractionEnabled(m_promtyLbl, false);

    m_submitBtn = new platform::Button(content);
    m_submitBtn->setTitle(platform::localized(QStringLiteral("feedback_submit")));
    m_submitBtn->setTitleFont(platform::systemFont(15));
    m_submitBtn->setTitleColor(Qt::white);
    m_submitBtn->setBackgroundColor(platform::theme::barColor());
    m_submitBtn->setCornerRadius(4);
    connect(m_submitBtn, &platform::Button::touchUpInside, this, [this] { doSelectedInside(); });
}

FeedBackTableCell::~FeedBackTableCell() {
    m_callback = nullptr;
}

void FeedBackTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = platform::bounds(this).width();
    // At a width of 320 the box spans x 10 to 310 and y 8 to 80. The counter follows down to 102,
    // and the button sits at x 214, y 108 to 138, so the row must be taller than that.
    const QRectF box(kInset, kTextTop, w - 2 * kInset, kTextHeight);
    platform::setFrame(m_textInputView, box);
    platform::setFrame(m_promtyLbl, QRectF(box.left() + 6, box.top() + 5, box.width() - 12, 20));
    const QRectF counter(box.left(), box.bottom(), box.width(), kCounterHeight);
    platform::setFrame(m_sumLblBg, counter);
    platform::setFrame(m_sumLbl, counter.adjusted(6, 0, -8, 0));
    platform::setFrame(m_submitBtn, QRectF(w - kInset - kButtonWidth, counter.bottom() + 6,
                                           kButtonWidth, kButtonHeight));
}

void FeedBackTableCell::doSelectedInside() {
    const QString text = m_textInputView->text();
    // Empty text ends here with a toast, and the delegate hears nothing.
    if (text.isEmpty()) {
        KivRazAvIvUIOps::showToastForKey("feedback_problem_is_no_null");
        return;
    }
    if (FeedBackTableCellDelegate* callback = m_callback.get())
        callback->onFeedBackCellSubmitedIssue(FeedbackRules::trimmed(text));
    // Tested after the callback, because the delegate's own code has run in between.
    if (m_textInputView)
        m_textInputView->clearFocus();
}

void FeedBackTableCell::textViewDidBeginEditing(platform::TextView*) {
    if (FeedBackTableCellDelegate* callback = m_callback.get())
        callback->onFeedBackCellTextViewBeginEditing();
}

void FeedBackTableCell::textViewDidEndEditing(platform::TextView*) {
    if (FeedBackTableCellDelegate* callback = m_callback.get())
        callback->onFeedBackCellTextViewDidEndEditing();
    if (m_textInputView)
        m_textInputView->clearFocus();
}

bool FeedBackTableCell::shouldChangeText(platform::TextView*, platform::TextRange range,
                                         const QString&) {
    // Only the start of the edit is judged, not the length of the new text. A long paste can
    // therefore get past this point and is shortened in textViewDidChange.
    return FeedbackRules::allowsEdit(range.location);
}

void FeedBackTableCell::textViewDidChange(platform::TextView*) {
    QString text = m_textInputView->text();
    // The prompt is emptied rather than hidden, and comes back once the text is deleted.
    m_promtyLbl->setText(text.isEmpty() ? prompt() : QString());
    const QString cut = FeedbackRules::cutToLimit(text);
    // Text is written back only when something was cut, so ordinary typing leaves the cursor where
    // it is.
    if (cut.size() != text.size()) {
        m_textInputView->setText(cut);
        // After the replacement the cursor goes to the end, so that typing continues behind the
        // kept text.
        m_textInputView->moveCursor(QTextCursor::End);
        // The counter below must show the length that was kept, not the length before the cut.
        text = cut;
    }
    m_sumLbl->setText(FeedbackRules::counterText(text.size()));
}
