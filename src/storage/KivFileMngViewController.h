#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "storage/PartitionGroups.h"

#include <QPointer>

class Dialog;
class VuzAvuruzApi;

// The entry to the router's storage: the partitions of the router's own disk
// and of its USB disk in two groups, each under a header with the group's
// space; a partition opens in the folder browser. The list is asked for each
// time the screen comes on screen. The USB header's eject button asks the
// router to detach the USB disk. Leaving by the back button forgets a copy or
// move the folder browser holds ready for pasting.
class KivFileMngViewController : public platform::ViewController,
                                 public ConnectionDelegate,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 46.0;

    explicit KivFileMngViewController(QObject* parent = nullptr);
    ~KivFileMngViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refeshNetDataBtnPress();
    void onFileMngViewBackPress();
    void unInstallBntPress();

    // ConnectionDelegate
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // AlertViewDelegate: the eject confirmation.
    void clickedButtonAtIndex(platform::AlertView* alertView, int index) override;

    // Table
    int numberOfSections(platform::TableView*) override;
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeader(platform::TableView*, int section) override;
    double heightForFooter(platform::TableView*, int section) override;
    QWidget* viewForHeader(platform::TableView*, int section) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath&) override;

    const PartitionGroups& partitions() const { return m_groups; }
    bool isLoading() const { return m_isLoading; }
    platform::TableView* diskInfoTable() const { return m_diskInfoTable; }
    platform::View* emptyView() const { return m_emptyView; }
    Dialog* popView() const { return m_popView; }
    VuzAvuruzApi* api() const { return m_api; }

protected:
    void loadView() override;

private:
    void partitionAnswer(const platform::HttpRequest& request);
    void ejectAnswer(const platform::HttpRequest& request);
    void showEmptyViewWhenEmpty();

    PartitionGroups m_groups;
    bool m_isLoading = false;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    QPointer<platform::TableView> m_diskInfoTable;
    QPointer<platform::View> m_emptyView;
};
