#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <QPointer>

class KivUploadUserIconViewDelegate {
public:
    virtual ~KivUploadUserIconViewDelegate() = default;
    virtual void onUploadUserIconViewCameraSeleted() = 0;
    virtual void onUploadUserIconViewAlbumSeleted() = 0;
};

// Where a new portrait comes from: a titled list of the camera and the photo
// album over the dimmed page. The owner adds it over its view; a choice or a
// tap beside the list takes it off again (the delegate hears the choice
// first). Neither showing nor closing is animated.
class KivUploadUserIconView : public platform::View,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kListHeight = 140.0;
    static constexpr double kSideInset = 25.0;
    static constexpr double kHeaderHeight = 40.0;
    static constexpr double kRowHeight = 50.0;
    enum Row { CameraRow = 0, AlbumRow = 1 };

    explicit KivUploadUserIconView(const QRectF& frame);
    ~KivUploadUserIconView() override;

    platform::DelegateRef<KivUploadUserIconViewDelegate> callBack;

    platform::TableView* table() const { return m_table; }
    platform::Button* backgroundButton() const { return m_bgButton; }
    void onBgButtonClick();

    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeader(platform::TableView*, int section) override;
    QWidget* viewForHeader(platform::TableView*, int section) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath& indexPath) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::View> m_dimming;
    QPointer<platform::Button> m_bgButton;
    QPointer<platform::TableView> m_table;
};
