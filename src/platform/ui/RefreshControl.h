#pragma once

#include "platform/ui/View.h"

#include <QHash>
#include <QPointer>
#include <functional>

// Pull-to-refresh header and load-more footer of a scroll view (or table),
// made as a child of the scroll view.
// Pulling past kHeight shows the "release" text; letting go there starts
// refreshing: the control stays in view (the scroll view's inset grows), shows
// its spinner and the "refreshing" text, and calls the action. The owner calls
// endRefreshing() when its request has answered. Texts per state can be set;
// they default to localised texts from "commonlib". An optional second, smaller
// line under the text (a header's "last update" time, say) stays in every state.

namespace platform {

class ActivityIndicator;
class Label;
class ScrollView;

class RefreshControl : public View {
    Q_OBJECT
public:
    enum class Position { Header, Footer };
    enum class State { Idle, Pulling, Refreshing };
    static constexpr double kHeight = 60.0;

    RefreshControl(ScrollView* scrollView, Position position);

    void setTitle(State state, const QString& title);
    QString title(State state) const;
    // Empty: no second line.
    void setSubtitle(const QString& subtitle);
    QString subtitle() const;
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    // Starts refreshing as if pulled (calls the action too).
    void beginRefreshing();
    void endRefreshing();

signals:
    void refreshing();

protected:
    void layoutSubviews() override;

private:
    void scrolled();
    void dragEnded();
    void place();
    void setState(State state);
    double pulledDistance() const;

    QPointer<ScrollView> m_scroll;
    Position m_position;
    State m_state = State::Idle;
    QHash<int, QString> m_titles;
    std::function<void()> m_action;
    Label* m_label = nullptr;
    Label* m_subtitle = nullptr;
    ActivityIndicator* m_spinner = nullptr;
};

} // namespace platform
