#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>

class FeedFackHeadView;

class FeedFackHeadViewDelegate {
public:
    virtual ~FeedFackHeadViewDelegate() = default;
    virtual void selectedWith(FeedFackHeadView* header) = 0;
};

// The tappable header of one feedback category: icon, name and an arrow the
// screen draws open or closed. It only stores whether it is open; a tap is
// reported and the screen decides.
class FeedFackHeadView : public platform::View {
    Q_OBJECT
public:
    static constexpr int kNameTag = 1000;
    static constexpr double kHeight = 46.0;

    explicit FeedFackHeadView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~FeedFackHeadView() override;

    void setNameLblText(const QString& text);
    QString nameLblText() const;

    // Touch down highlights; the end of the touch, however it ends, restores
    // white and reports the header.
    void doSelectedOutside();
    void doSelectedInside();

    void setCallback(FeedFackHeadViewDelegate* callback) { m_callback = callback; }
    FeedFackHeadViewDelegate* callback() const { return m_callback.get(); }
    bool open() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    qint64 section() const { return m_section; }
    void setSection(qint64 section) { m_section = section; }
    platform::ImageView* arrowRightImg() const { return m_arrowRightImg; }
    platform::ImageView* logImgView() const { return m_logImgView; }
    platform::Button* touchArea() const { return m_button; }

private:
    platform::DelegateRef<FeedFackHeadViewDelegate> m_callback;
    QPointer<platform::ImageView> m_arrowRightImg;
    qint64 m_section = 0;
    bool m_open = false;
    QPointer<platform::ImageView> m_logImgView;
    QPointer<platform::Button> m_button;
};
