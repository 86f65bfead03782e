#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"
#include "storage/KivFileUploadSelectViewDelegate.h"

#include <QRectF>

// The upload-type sheet over the folder browser: the browser dims and a light
// grey panel along its bottom offers an album, videos or the app's own files,
// and Cancel. A choice is told to the delegate, then the sheet removes itself;
// Cancel and a tap on the dimmed area remove it without a word.
class KivFileUploadSelectView : public platform::View {
    Q_OBJECT
public:
    static constexpr int kAlbumTag = 1001;
    static constexpr int kVideoTag = 1002;
    static constexpr int kOtherTag = 1003;
    static constexpr double kPanelHeight = 210.0;
    static constexpr double kButtonSide = 54.0;

    // Where the panel's views go in a sheet of width w and height h. The
    // button row keeps its uneven steps: the right margin is g - 12.
    struct Geometry {
        double g = 0;
        QRectF panel;
        QRectF title;
        QRectF buttons[3];
        QRectF labels[3];
        QRectF cancel;
    };
    static Geometry layout(double w, double h);

    explicit KivFileUploadSelectView(const QRectF& frame, QWidget* parent = nullptr);

    KivFileUploadSelectViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KivFileUploadSelectViewDelegate* delegate) { m_delegate = delegate; }

    // The type buttons' action (by the sender's tag) and that of Cancel and the
    // dimmed area.
    void onButtonClick(platform::Button* sender);
    void onBgButtonClick();

private:
    platform::DelegateRef<KivFileUploadSelectViewDelegate> m_delegate;
};
