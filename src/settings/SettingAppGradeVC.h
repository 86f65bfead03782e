#pragma once

#include "api/ConnectionDelegate.h"
#include "api/records/KivAppGradeResp.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <optional>

class Dialog;
class VuzAvuruzApi;

// The installed phone application against the newest one in the store: its
// version, size and release notes, and the way to the store page. Without a
// record handed in it asks the store itself; its button asks again while no
// update is known.
class SettingAppGradeVC : public platform::ViewController, public ConnectionDelegate {
    Q_OBJECT
public:
    static constexpr int kAlertUpdate = 1001;
    // The error code whose text says the application is up to date.
    static constexpr const char* kUpToDateCode = "31056";

    explicit SettingAppGradeVC(QObject* parent = nullptr);
    ~SettingAppGradeVC() override;

    // The record the settings menu made from its own lookup, before the push.
    void setAppGrade(const std::optional<KivAppGradeResp>& grade) { appGrade = grade; }
    const std::optional<KivAppGradeResp>& getAppGrade() const { return appGrade; }
    bool getIsNeedUp() const { return isNeedUp; }

    // Actions.
    void onAppGradeViewBackPress();
    void onAppGradeViewGradeButtonPress();
    void openLogView();
    void closeLogView();

    platform::Label* currentVerLabel() const { return currentVerLbl; }
    platform::Label* newVersionCaption() const { return newVersionTxtLbl; }
    platform::Label* newVersionLabel() const { return newVerLbl; }
    platform::Label* sizeLabel() const { return newVerSizeLbl; }
    platform::ImageView* arrowImage() const { return turnRightImg; }
    platform::View* versionRow() const { return turnRightView; }
    platform::View* notesPanel() const { return logView; }
    platform::TextView* notesText() const { return contentView; }
    platform::Button* upgradeButton() const { return upgradeBtn; }
    double captionWidth() const { return newVersionTxtLblWidth; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* progress() const { return popView; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;

protected:
    void loadView() override;

private:
    void getAppInfo();
    void refreshVersionStatus();
    // The caption's text and its width, so the version follows it closely.
    void setCaption(const QString& text);

    std::optional<KivAppGradeResp> appGrade;
    bool isNeedUp = false;
    bool isCheck = false;
    VuzAvuruzApi* m_api = nullptr;
    Dialog* popView = nullptr;
    QString m_captionText;
    double newVersionTxtLblWidth = 0;

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::Label> currentVerLbl;
    QPointer<platform::Label> newVersionTxtLbl;
    QPointer<platform::Label> newVerLbl;
    QPointer<platform::Label> newVerSizeLbl;
    QPointer<platform::View> turnRightView;
    QPointer<platform::ImageView> turnRightImg;
    QPointer<platform::View> logView;
    QPointer<platform::TextView> contentView;
    QPointer<platform::Button> upgradeBtn;
};
