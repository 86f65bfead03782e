#pragma once

#include "platform/system/Timing.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Drives widgets as a finger would: a touch goes to whatever view lies under
// the point, so covered controls are really covered.
namespace widgettest {

inline QWidget* viewAt(QWidget* root, QPoint point) {
    QWidget* hit = root->childAt(point);
    while (hit && hit->testAttribute(Qt::WA_TransparentForMouseEvents))
        hit = hit->parentWidget();
    return hit ? hit : root;
}

inline void tapAt(QWidget* root, QPoint point) {
    QWidget* target = viewAt(root, point);
    const QPoint local = target->mapFrom(root, point);
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseRelease(target, Qt::LeftButton, {}, local);
}

// Press at `from`, move in steps to `to` (each step `stepMs` apart), optionally
// rest there, then lift. The touch stays with the view first touched.
inline void dragOn(QWidget* root, QPoint from, QPoint to, int steps, int stepMs, int restMs) {
    QWidget* target = viewAt(root, from);
    auto local = [&](QPoint p) { return target->mapFrom(root, p); };
    QTest::mousePress(target, Qt::LeftButton, {}, local(from));
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(target, local(p), stepMs);
    }
    if (restMs > 0)
        QTest::mouseMove(target, local(to), restMs);
    QTest::mouseRelease(target, Qt::LeftButton, {}, local(to), 1);
}

// A phone-sized screen, shown and active.
class Screen : public QWidget {
public:
    Screen() {
        resize(int(platform::kScreenWidth), int(platform::kScreenHeight));
        setAutoFillBackground(true);
        setBackground(Qt::white);
    }
    void setBackground(const QColor& color) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, color);
        setPalette(pal);
    }
    bool showActive() {
        show();
        activateWindow();
        const bool active = QTest::qWaitForWindowActive(this);
        // No field takes the keyboard until the user touches one.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        return active;
    }
};

// The text reads whole, on one line, in the width (less a field's margins).
inline bool readsWhole(const QString& text, const QFont& font, double width) {
    return platform::Label::textSize(text, font).width() <= width;
}
inline bool placeholderReadsWhole(const platform::TextField* field) {
    return readsWhole(field->placeholderText(), field->font(), platform::frame(field).width() - 6);
}

// Runs every animation at once (its last step now, its end at the next turn).
inline void instantAnimations() {
    platform::Timing::setScale(0.0);
}

} // namespace widgettest
