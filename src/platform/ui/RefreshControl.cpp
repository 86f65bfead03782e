#include "platform/ui/RefreshControl.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Theme.h"

namespace platform {

RefreshControl::RefreshControl(ScrollView* scrollView, Position position)
    : View(scrollView)
    , m_scroll(scrollView)
    , m_position(position) {
    const bool header = position == Position::Header;
    const QString table = QStringLiteral("commonlib");
    m_titles.insert(
        int(State::Idle),
        header ? localized(QStringLiteral("refresh_pull"), table, "Pull down to refresh")
               : localized(QStringLiteral("load_more_pull"), table, "Pull up to load more"));
    m_titles.insert(
        int(State::Pulling),
        header ? localized(QStringLiteral("refresh_release"), table, "Release to refresh")
               : localized(QStringLiteral("load_more_release"), table, "Release to load more"));
    m_titles.insert(int(State::Refreshing), localized(QStringLiteral("refresh_loading"), table,
                                                      QStringLiteral("Loading…")));
    m_label = new Label(m_titles.value(int(State::Idle)), this);
    m_label->setFont(systemFont(13));
    m_label->setTextColor(theme::secondaryTextColor());
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_subtitle = new Label(this);
    m_subtitle->setFont(systemFont(11));
    m_subtitle->setTextColor(theme::secondaryTextColor());
    m_subtitle->setTextAlignment(Qt::AlignHCenter);
    m_subtitle->hide();
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::Gray, this);
    if (scrollView) {
        connect(scrollView, &ScrollView::didScroll, this, &RefreshControl::scrolled);
        connect(scrollView, &ScrollView::didEndDragging, this, &RefreshControl::dragEnded);
        connect(scrollView, &ScrollView::contentSizeChanged, this, &RefreshControl::place);
    }
    place();
    show();
}

void RefreshControl::setTitle(State state, const QString& title) {
    m_titles.insert(int(state), title);
    if (state == m_state)
        m_label->setText(title);
}

QString RefreshControl::title(State state) const {
    return m_titles.value(int(state));
}

void RefreshControl::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    layoutSubviews();
}

QString RefreshControl::subtitle() const {
    return m_subtitle->text();
}

void RefreshControl::place() {
    if (!m_scroll)
        return;
    // A child of the scroll view itself, following the content's edge: the
    // content view clips whatever lies outside the content.
    const double w = m_scroll->width();
    const double offset = m_scroll->contentOffset().y();
    double y = -offset - kHeight;
    if (m_position == Position::Footer)
        y = std::max(m_scroll->contentSize().height(),
                     m_scroll->height() - m_scroll->contentInset().top()) -
            offset;
    setFrame(this, QRectF(0, y, w, kHeight));
}

void RefreshControl::layoutSubviews() {
    const QRectF b = bounds(this);
    const QSizeF text = Label::textSize(m_label->text(), m_label->font());
    const double total = text.width() + (m_spinner->isVisible() ? 28 : 0);
    double x = (b.width() - total) / 2;
    // With a second line the two lines share the height, the spinner beside the first.
    const bool twoLines = !m_subtitle->isHidden();
    const QRectF first =
        twoLines ? QRectF(0, b.height() / 2 - 18, 0, 18) : QRectF(0, 0, 0, b.height());
    if (m_spinner->isVisible()) {
        m_spinner->move(int(x), int(first.center().y() - m_spinner->height() / 2.0));
        x += 28;
    }
    setFrame(m_label, QRectF(x, first.top(), text.width() + 2, first.height()));
    if (twoLines)
        setFrame(m_subtitle, QRectF(0, b.height() / 2 + 2, b.width(), 16));
}

double RefreshControl::pulledDistance() const {
    if (!m_scroll)
        return 0;
    const double y = m_scroll->contentOffset().y();
    const double insetTop = m_scroll->contentInset().top();
    if (m_position == Position::Header)
        return -(y + insetTop);
    const double visibleBottom = y + m_scroll->height() - m_scroll->contentInset().bottom();
    const double contentBottom =
        std::max(m_scroll->contentSize().height(), m_scroll->height() - insetTop);
    return visibleBottom - contentBottom;
}

void RefreshControl::setState(State state) {
    m_state = state;
    m_label->setText(m_titles.value(int(state)));
    if (state == State::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    layoutSubviews();
}

void RefreshControl::scrolled() {
    place();
    if (!m_scroll || m_state == State::Refreshing || !m_scroll->isDragging())
        return;
    const State wanted = pulledDistance() > kHeight ? State::Pulling : State::Idle;
    if (wanted != m_state)
        setState(wanted);
}

void RefreshControl::dragEnded() {
    if (m_state == State::Pulling)
        beginRefreshing();
}

void RefreshControl::beginRefreshing() {
    if (m_state == State::Refreshing || !m_scroll)
        return;
    setState(State::Refreshing);
    QMarginsF inset = m_scroll->contentInset();
    if (m_position == Position::Header)
        inset.setTop(inset.top() + kHeight);
    else
        inset.setBottom(inset.bottom() + kHeight);
    m_scroll->setContentInset(inset);
    QPointer<RefreshControl> guard(this);
    emit refreshing();
    if (guard && m_action)
        m_action();
}

void RefreshControl::endRefreshing() {
    if (m_state != State::Refreshing || !m_scroll)
        return;
    setState(State::Idle);
    QMarginsF inset = m_scroll->contentInset();
    if (m_position == Position::Header)
        inset.setTop(std::max(0.0, inset.top() - kHeight));
    else
        inset.setBottom(std::max(0.0, inset.bottom() - kHeight));
    m_scroll->setContentInset(inset);
    place();
}

} // namespace platform
