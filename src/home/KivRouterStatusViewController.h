#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// The router information page: the router's name (which the user may change)
// and twelve facts from its base information. It asks the router when its
// view loads and after each rename, stores the name and the abilities the
// answer reports, and shows the rest as a table. Made new for each visit;
// main thread only.
class KivRouterStatusViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public ConnectionDelegate,
                                      public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 40.0;

    explicit KivRouterStatusViewController(QObject* parent = nullptr);
    ~KivRouterStatusViewController() override;

    // ---- outlets ----
    QPointer<platform::TableView> statusTable;
    QPointer<platform::Label> routerNaneLbl;
    QPointer<platform::ImageView> inputBgImg;
    QPointer<platform::TextField> inputField;
    QPointer<platform::Button> editNameBtn;
    QPointer<platform::Button> saveNameBtn;
    double layoutConstraintForTop = 0;

    // ---- actions ----
    void onInfoViewEditBtnClick();
    void onInfoViewSaveBtnClick();
    void onStatusViewBackPress();

    // Fills the page from a base-information answer.
    void parseRespResult(const QVariantMap& answer);

    // What the page holds, for tests.
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    const QStringList& statusNames() const { return statusNameArray; }
    const QStringList& statusValues() const { return statusValueArray; }
    bool isEditingName() const;

    // ---- table ----
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override {
        return kRowHeight;
    }

    // ---- text field ----
    bool textFieldShouldReturn(platform::TextField* field) override;

    // ---- ConnectionDelegate ----
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // ---- life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void showStoredName();
    void setEditing(bool editing);
    void requestBaseInfo();
    void baseInfoAnswer(const platform::HttpRequest& request);

    Dialog* m_popView = nullptr;
    QStringList statusNameArray;
    QStringList statusValueArray;
    VuzAvuruzApi* m_api = nullptr;
};
