#pragma once

#include "platform/ui/View.h"

// The title bar every screen draws for itself: kHeight points including the
// 20-point status bar, a centred title, an optional left (back) button and an
// optional right button. Place it at the top of the screen's view:
//
//     auto* bar = new TitleBar(view(), localized("some_title"));
//     bar->showBackButton();
//     connect(bar, &TitleBar::leftClicked, this, [this] { ...pop... });

namespace platform {

class Button;
class Label;

class TitleBar : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 64.0;
    static constexpr double kBarHeight = 44.0;

    // Sized to the parent's width (kScreenWidth without one) and placed at its top.
    explicit TitleBar(QWidget* parent = nullptr, const QString& title = QString());

    void setTitle(const QString& title);
    QString title() const;
    // The image "nav_back" and an optional text.
    Button* showBackButton(const QString& text = QString());
    Button* setLeftButtonTitle(const QString& text);
    Button* setRightButtonTitle(const QString& text);
    Button* setRightButtonImage(const QImage& image);
    Button* leftButton() const { return m_left; }
    Button* rightButton() const { return m_right; }
    Label* titleLabel() const { return m_title; }

signals:
    void leftClicked();
    void rightClicked();

protected:
    void layoutSubviews() override;

private:
    Button* makeButton(bool left);

    Label* m_title = nullptr;
    Button* m_left = nullptr;
    Button* m_right = nullptr;
};

} // namespace platform
