#pragma once

#include "platform/ui/View.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include <QPointer>

class KivTermiHeadView;

// Hears the touches of a device's section header.
class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    // The left part was released inside, or the finger left it while pressed.
    virtual void selectedWith(KivTermiHeadView* header) = 0;
    virtual void onArrowBtnClick(KivTermiHeadView* header) = 0;
};

// The 55-point header of one device's section in the device list: logo, own-
// phone mark, name, current speeds and the open/closed arrow. It decides
// nothing: it reports its two touch areas and shows what the list sets.
class KivTermiHeadView : public platform::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 55.0;
    static constexpr int kNameTag = 1000;
    static constexpr int kUpTag = 1001;
    static constexpr int kDownTag = 1002;
    static constexpr int kArrowTag = 1003;

    // Parts are placed by the main screen's width; the table sizes the header.
    explicit KivTermiHeadView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void setNameLblText(const QString& text);
    void setUpValueLblText(const QString& text);
    void setDownValueLblText(const QString& text);

    void doSelectedOutside();
    void doSelectedInside();
    void onArrowBtnTouchUpInside();

    bool open = false;
    HeadViewDelegate* callback = nullptr;
    int section = 0;
    QPointer<platform::ImageView> arrowRightImg;
    QPointer<platform::ImageView> mineImgView;
    QPointer<platform::ImageView> logImgView;

    platform::Button* selectButton() const { return m_select; }
    platform::Button* arrowButton() const { return m_arrow; }
    platform::Label* label(int tag) const;

private:
    QPointer<platform::Button> m_select;
    QPointer<platform::Button> m_arrow;
};
