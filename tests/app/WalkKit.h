#pragma once

// A person in front of the app: finds what the key window shows (texts,
// titles, rows, toasts), taps and swipes through the window as a finger
// would, types on the keyboard, and waits while the app's clock runs on.
// Nothing here calls into a screen.

#include "platform/system/Timing.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DimmingOverlay.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/Window.h"
#include "shell/WidgetTestKit.h"
#include "support/TestMain.h"
#include "support/ToastRecorder.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace walk {

// The text of the default table for a key, in the phone's language.
inline QString loc(const char* key) {
    return platform::localized(key);
}

// Han characters (and the CJK punctuation that goes with them).
inline bool hasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}"
                                                       "\\x{FF00}-\\x{FFEF}]"));
    return han.match(text).hasMatch();
}

// The keys of every string table whose English text differs from the key:
// one of them on screen is a text that was never looked up. (Keys no table
// holds show themselves: platform::takeMissingKeys() hears of those.)
inline bool isTableKey(const QString& text) {
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        // The error codes' keys are numbers, which show as counts too.
        for (const char* table : {"Localizable", "SettingTitles", "commonlib"}) {
            QFile file(platform::resourcePath(QStringLiteral("strings/en/%1.json").arg(table)));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.value().toString() != it.key())
                    out.insert(it.key());
            }
        }
        return out;
    }();
    return keys.contains(text);
}

// The English texts of our tables that the Chinese tables say otherwise: one
// of them on a Chinese screen was never translated (peer data, which no table
// holds, passes).
inline bool isOurEnglishText(const QString& text) {
    static const QSet<QString> english = [] {
        QSet<QString> out;
        for (const char* table : {"Localizable", "SettingTitles", "commonlib", "ErrorCodes"}) {
            auto read = [table](const char* lang) {
                QFile file(
                    platform::resourcePath(QStringLiteral("strings/%1/%2.json")
                                               .arg(QLatin1String(lang), QLatin1String(table))));
                return file.open(QIODevice::ReadOnly)
                           ? QJsonDocument::fromJson(file.readAll()).object()
                           : QJsonObject();
            };
            const QJsonObject en = read("en");
            const QJsonObject zh = read("zh-Hans");
            for (auto it = en.begin(); it != en.end(); ++it) {
                const QString value = it.value().toString();
                if (zh.value(it.key()).toString() != value)
                    out.insert(value.trimmed());
            }
        }
        return out;
    }();
    return english.contains(text);
}

class Person {
public:
    explicit Person(std::function<QWidget*()> screen)
        : m_screen(std::move(screen)) {}

    QWidget* window() const { return m_screen(); }

    // ---- what shows ----

    // Shown, inside the window, and not covered at its centre: the topmost
    // view there is the widget or inside it. Views that let touches through
    // cover nothing (an empty layer over a list), except the widget itself
    // and what holds it (a caption drawn over a list).
    bool onScreen(QWidget* w) const {
        QWidget* win = window();
        if (!win || !w || !w->isVisible() || !win->isAncestorOf(w))
            return false;
        const QRect area = w->visibleRegion().boundingRect();
        if (area.isEmpty())
            return false;
        const QPoint centre = w->mapTo(win, area.center());
        if (!win->rect().contains(centre))
            return false;
        QWidget* hit = topmostAt(win, centre, w);
        return hit == w || (hit && w->isAncestorOf(hit));
    }

    // The text a view shows, if it shows one.
    static QString shownText(QWidget* w) {
        if (auto* label = qobject_cast<platform::Label*>(w))
            return label->text();
        if (auto* button = qobject_cast<platform::Button*>(w))
            return button->currentTitle();
        if (auto* field = qobject_cast<platform::TextField*>(w)) {
            if (field->text().isEmpty())
                return field->placeholderText();
            return field->isSecureTextEntry() ? QString() : field->text();
        }
        if (auto* box = qobject_cast<platform::TextView*>(w))
            return box->text();
        return QString();
    }

    // Every text on screen, toasts and alerts included, top to bottom.
    QStringList texts() const {
        QStringList out;
        QWidget* win = window();
        if (!win)
            return out;
        QList<QPair<QPoint, QString>> found;
        for (QWidget* w : win->findChildren<QWidget*>()) {
            const QString text = shownText(w).trimmed();
            if (!text.isEmpty() && onScreen(w))
                found.append({w->mapTo(win, QPoint(0, 0)), text});
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y()
                                              : a.first.x() < b.first.x();
        });
        for (const auto& f : found)
            out << f.second;
        for (auto* hud : win->findChildren<platform::ProgressHud*>()) {
            if (hud->isVisible() && !hud->labelText().isEmpty())
                out << hud->labelText();
        }
        return out;
    }

    bool sees(const QString& text) const { return texts().contains(text); }

    // The widget on screen showing exactly this text (the topmost when several do).
    QWidget* find(const QString& text) const {
        QWidget* best = nullptr;
        QWidget* win = window();
        if (!win)
            return nullptr;
        for (QWidget* w : win->findChildren<QWidget*>()) {
            if (shownText(w) == text && onScreen(w))
                best = w;
        }
        return best;
    }

    // The button on screen that shows this picture (a bundle image's name).
    platform::Button* findImage(const QString& image) const {
        const QImage wanted = platform::imageNamed(image);
        platform::Button* best = nullptr;
        QWidget* win = window();
        for (auto* button :
             win ? win->findChildren<platform::Button*>() : QList<platform::Button*>()) {
            if ((button->currentImage() == wanted || button->currentBackgroundImage() == wanted) &&
                onScreen(button))
                best = button;
        }
        return best;
    }

    // The widget on screen whose text begins so ("Holiday" for "Holiday (1)").
    QWidget* findStarting(const QString& text) const {
        QWidget* best = nullptr;
        QWidget* win = window();
        for (QWidget* w : win ? win->findChildren<QWidget*>() : QList<QWidget*>()) {
            if (shownText(w).startsWith(text) && onScreen(w))
                best = w;
        }
        return best;
    }

    // Waits until the text shows.
    QWidget* waitFor(const QString& text, int timeoutMs = 10000) const {
        QWidget* w = nullptr;
        (void)waitUntil([&] { return (w = find(text)) != nullptr; }, timeoutMs);
        return w;
    }

    // The title of the screen in front: the topmost title bar on screen.
    QString title() const {
        QString out;
        QWidget* win = window();
        for (auto* bar :
             win ? win->findChildren<platform::TitleBar*>() : QList<platform::TitleBar*>())
            if (onScreen(bar))
                out = bar->title();
        return out;
    }

    // The rows of the tables on screen, each as its texts joined by " | ".
    QStringList rows() const {
        QStringList out;
        QWidget* win = window();
        if (!win)
            return out;
        QList<QPair<QPoint, QString>> found;
        for (auto* cell : win->findChildren<platform::TableViewCell*>()) {
            if (!onScreen(cell))
                continue;
            QStringList parts;
            for (QWidget* w : cell->findChildren<QWidget*>()) {
                const QString text = shownText(w).trimmed();
                if (!text.isEmpty() && w->isVisible() && !w->visibleRegion().isEmpty())
                    parts << text;
            }
            found.append({cell->mapTo(win, QPoint(0, 0)), parts.join(QStringLiteral(" | "))});
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first.y() < b.first.y(); });
        for (const auto& f : found)
            out << f.second;
        return out;
    }

    // ---- what a finger does ----

    // The phone has one window, always in front: a touch finds it active.
    void tapAt(QPoint inWindow) const {
        QWidget* win = window();
        if (!win->isActiveWindow()) {
            win->activateWindow();
            (void)QTest::qWaitForWindowActive(win, 1000);
        }
        widgettest::tapAt(win, inWindow);
    }

    // A tap on the middle of what shows of the widget, once a finger would
    // reach it there (a loading overlay takes touches until it goes).
    void tap(QWidget* w) const {
        QVERIFY2(w && onScreen(w), "nothing to tap there");
        const QPoint at = w->mapTo(window(), w->visibleRegion().boundingRect().center());
        QPointer<QWidget> target(w);
        QVERIFY2(waitUntil([&] { return target && !blockedAt(at, target); }),
                 "an overlay keeps covering it");
        tapAt(at);
        // The moment a finger takes: what the tap starts runs meanwhile, and
        // the screen comes to rest.
        wait(100);
        untilStill();
    }

    // Waits (on real time) until nothing on screen slides or fades.
    void untilStill() const {
        (void)QTest::qWaitFor(
            [this] {
                QWidget* win = window();
                for (auto* a :
                     win ? win->findChildren<QAbstractAnimation*>() : QList<QAbstractAnimation*>())
                    if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1)
                        return false;
                return true;
            },
            3000);
        settle();
    }

    // Finds the text on screen and taps it.
    bool tap(const QString& text, int timeoutMs = 10000) const {
        QWidget* w = waitFor(text, timeoutMs);
        if (!w)
            return false;
        tap(w);
        return true;
    }

    // The back arrow of the screen in front.
    bool back() const {
        platform::Button* arrow = nullptr;
        QWidget* win = window();
        for (auto* bar :
             win ? win->findChildren<platform::TitleBar*>() : QList<platform::TitleBar*>())
            if (onScreen(bar) && bar->leftButton() && onScreen(bar->leftButton()))
                arrow = bar->leftButton();
        if (!arrow)
            return false;
        tap(arrow);
        return true;
    }

    // Taps the field that asks for this (its placeholder), filled or not.
    bool tapField(const QString& placeholder) const {
        QWidget* win = window();
        platform::TextField* field = nullptr;
        for (auto* f :
             win ? win->findChildren<platform::TextField*>() : QList<platform::TextField*>())
            if (f->placeholderText() == placeholder && onScreen(f))
                field = f;
        if (!field)
            return false;
        tap(field);
        return QApplication::focusWidget() == field;
    }

    // A finger drawn across the screen, lifted at the end.
    void swipe(QPoint from, QPoint to) const {
        widgettest::dragOn(window(), from, to, 8, 10, 0);
        wait(100);
        untilStill();
    }

    // Types into whatever has the keyboard.
    static void type(const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused, "no field has the keyboard");
        QTest::keyClicks(focused, text);
    }
    static void clearField() {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused, "no field has the keyboard");
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Backspace);
    }

    // The person waits: the app's clock moves on by the given time.
    static void wait(int ms) {
        platform::Timing::advance(ms);
        settle();
    }

    // The person waits, a quarter second at a time, until what they look for
    // shows (answers come on real time, polls on the app's clock).
    static bool waitUntil(const std::function<bool()>& shown, int maxMs = 15000) {
        for (int waited = 0;; waited += 250) {
            if (QTest::qWaitFor(shown, 100))
                return true;
            if (waited >= maxMs)
                return false;
            wait(250);
        }
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private:
    // A loading overlay or a dialog's dimming takes the touch there (unless
    // the widget is part of it).
    bool blockedAt(QPoint at, QWidget* target) const {
        for (QWidget* w = widgettest::viewAt(window(), at); w; w = w->parentWidget()) {
            const bool overlay = qobject_cast<platform::ProgressHud*>(w) ||
                                 qobject_cast<platform::DimmingOverlay*>(w);
            if (overlay)
                return !w->isAncestorOf(target);
        }
        return false;
    }

public:
    static QWidget* topmostAt(QWidget* parent, QPoint p, QWidget* target) {
        const QObjectList kids = parent->children();
        for (qsizetype i = kids.size() - 1; i >= 0; --i) {
            auto* child = qobject_cast<QWidget*>(kids.at(i));
            if (!child || child->isWindow() || !child->isVisible() ||
                !child->geometry().contains(p))
                continue;
            const bool holdsTarget = child == target || child->isAncestorOf(target);
            if (child->testAttribute(Qt::WA_TransparentForMouseEvents) && !holdsTarget)
                continue;
            QWidget* deeper = topmostAt(child, p - child->pos(), target);
            if (deeper)
                return deeper;
            // A layer that draws nothing there (a touch area over a row)
            // hides nothing.
            if (!holdsTarget && drawsNothingAt(child, p - child->pos()))
                continue;
            return child;
        }
        return nullptr;
    }

    static bool drawsNothingAt(QWidget* w, QPoint local) {
        if (w->autoFillBackground())
            return false;
        QImage pixels(w->size(), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        w->render(&pixels, QPoint(), QRegion(), QWidget::RenderFlags());
        return qAlpha(pixels.pixel(local)) == 0;
    }

private:
    std::function<QWidget*()> m_screen;
};

} // namespace walk
