#pragma once

#include <QObject>

// For the cold-start benchmark: with VUZ_FIRST_FRAME_REPORT set, the first
// frame the app paints prints one line to standard output (FirstFrameLine.h)
// and the app quits. Without the variable nothing is installed.
class FirstFrameReport : public QObject {
    Q_OBJECT
public:
    static void installIfAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool m_reported = false;
};
