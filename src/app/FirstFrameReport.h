#pragma once

#include <QObject>

// For the start benchmarks: with VUZ_FIRST_FRAME_REPORT set, one line goes to
// standard output (FirstFrameLine.h) and the app quits, at the first frame
// the app paints or, with the value "home", at the first frame that shows the
// home page with the router's state (a status answer's figures on it), as a
// person waits for it. Without the variable nothing is installed.
class FirstFrameReport : public QObject {
    Q_OBJECT
public:
    static void installIfAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Moment { FirstFrame, HomeWithRouterState };
    FirstFrameReport(Moment moment, QObject* parent);
    bool due(QObject* painted) const;

    Moment m_moment;
    bool m_reported = false;
};
