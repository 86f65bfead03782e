#pragma once

#include "accounts/KivUploadUserIconView.h"
#include "api/ConnectionDelegate.h"
#include "api/records/UserInfoReq.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariantList>

class Dialog;
class VuzAvuruzApi;

// A signed-in cloud user's own page: the portrait (replaced from the photo
// album), the account and its nickname (edited in place), the routers bound
// to the account with a radio button that makes one of them the related
// router, and, on the network of a router the account does not list, a hint
// with a bind button. It reads the cloud's codes itself and shows its own
// texts: none of the app-wide reactions to a code run here.
class PersonalBindDeviceVC : public platform::ViewController,
                             public ConnectionDelegate,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::TextFieldDelegate,
                             public platform::ImagePickerDelegate,
                             public KivUploadUserIconViewDelegate {
    Q_OBJECT
public:
    static constexpr double kFoundRowHeight = 49.0;
    // The portrait's side per point of screen width.
    static constexpr double kPortraitScale = 0.155;
    static constexpr double kJpegQuality = 0.75;

    explicit PersonalBindDeviceVC(QObject* parent = nullptr);
    ~PersonalBindDeviceVC() override;

    QPointer<platform::Button> headIconBtn;
    QPointer<platform::Label> accountLbl;
    QPointer<platform::Label> nicknameLbl;
    QPointer<platform::View> nicknameLblModeView;
    QPointer<platform::TextField> nicknameField;
    QPointer<platform::View> nicknameEditModeView;
    QPointer<platform::Label> foundDeviceLbl;
    QPointer<platform::TableView> devicesTable;
    double cstForFoundDeviceViewHeight = 0;
    QPointer<platform::Label> nicknameTitleLbl;
    double cstForNicknameTitleWidth = 0;
    QPointer<KivUploadUserIconView> iconView;
    QPointer<platform::ImagePicker> imagePicker;
    UserInfoReq userInfo;
    QVariantList routerList;
    qint64 currentRelateIndex = -1;

    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }
    platform::Button* modifyButton() const { return m_modifyBtn; }
    platform::Button* saveButton() const { return m_saveBtn; }
    platform::Button* refreshButton() const { return m_refreshBtn; }
    platform::Button* bindButton() const { return m_bindBtn; }
    QWidget* foundDeviceView() const { return m_foundView; }

    void userIconBtnPress();
    void onModifyNicknamePress();
    void onSaveNicknamePress();
    void onRefreshDevicePress();
    void onBindDeviceBtnPress();
    void onPersonalBindDeviceToBack();
    void onRelateRouterPress(int row);
    // Shows a nickname in the label and the field, and keeps it.
    void setNickname(const QString& nickname);

    void onUploadUserIconViewCameraSeleted() override;
    void onUploadUserIconViewAlbumSeleted() override;
    void imagePickerDidFinishPicking(platform::ImagePicker* picker,
                                     const platform::PickedMedia& media) override;
    void imagePickerDidCancel(platform::ImagePicker* picker) override;

    bool textFieldShouldReturn(platform::TextField* field) override;

    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    bool shouldHighlightRow(platform::TableView*, const platform::IndexPath&) override {
        return false;
    }

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void layoutPage();
    void setNicknameEditing(bool editing);
    void showPortrait(const QImage& picture);
    void routerListAnswer(const platform::HttpRequest& request);
    void relateAnswer(const platform::HttpRequest& request);
    void uploadAnswer(const platform::HttpRequest& request);
    void profileAnswer(const platform::HttpRequest& request);
    void modifyAnswer(const platform::HttpRequest& request);

    QPointer<platform::View> m_card;
    QPointer<platform::Label> m_routersTitle;
    QPointer<platform::Button> m_modifyBtn;
    QPointer<platform::Button> m_saveBtn;
    QPointer<platform::Button> m_refreshBtn;
    QPointer<platform::View> m_foundView;
    QPointer<platform::Button> m_bindBtn;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
};
