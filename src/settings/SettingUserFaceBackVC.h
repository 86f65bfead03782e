#pragma once

#include "api/ConnectionDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "settings/FeedBackTableCell.h"
#include "settings/FeedFackHeadView.h"
#include "settings/FeedbackHistory.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

class Dialog;
class FeedbackProblemTableCell;
class VuzAvuruzApi;

// Feedback: a problem reported under one of seven categories (page 0), and
// the user's earlier reports with the service's answers, ten at a time with
// pull-down refresh and pull-up load-more (page 1), in a horizontal pager.
// The tables are rebuilt each time the screen is shown; the history, its
// total, the page and the open category survive that. The page changes only
// when a swipe comes to rest; the tabs move the pager without storing it.
class SettingUserFaceBackVC : public platform::ViewController,
                              public ConnectionDelegate,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public FeedFackHeadViewDelegate,
                              public FeedBackTableCellDelegate {
    Q_OBJECT
public:
    static constexpr double kTabHeight = 44.0;
    // The badge: its side and its top, just inside the tab row.
    static constexpr double kBadgeSide = 18.0;
    static constexpr double kBadgeTop = 73.0;
    // The icon and title of a tab sit in a group this wide, centred in its half.
    static constexpr double kTabGroupWidth = 155.0;

    explicit SettingUserFaceBackVC(QObject* parent = nullptr);
    ~SettingUserFaceBackVC() override;

    // The settings menu's unread count, before the push (may be null).
    void setNoReadCount(const QString& count) { noReadCount = count; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void onFeedBackViewBackPress();
    void issueButtonAction();
    void historyButtonAction();
    void headerRereshing();
    void footerRereshing();

    // FeedFackHeadViewDelegate
    void selectedWith(FeedFackHeadView* header) override;
    // FeedBackTableCellDelegate
    void onFeedBackCellSubmitedIssue(const QString& text) override;
    void onFeedBackCellTextViewBeginEditing() override;
    void onFeedBackCellTextViewDidEndEditing() override;

    // ConnectionDelegate
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // Tables
    int numberOfSections(platform::TableView* table) override;
    int numberOfRows(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView* table,
                                        const platform::IndexPath& indexPath) override;
    double heightForRow(platform::TableView* table, const platform::IndexPath& indexPath) override;
    double heightForHeader(platform::TableView* table, int section) override;
    double heightForFooter(platform::TableView* table, int section) override;
    QWidget* viewForHeader(platform::TableView* table, int section) override;
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;
    // Pager
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;

    int currentPage() const { return m_currentPage; }
    qint64 currentSection() const { return m_currentSection; }
    const FeedbackHistory& history() const { return m_history; }
    const QStringList& cellNameArr() const { return m_cellNameArr; }
    FeedFackHeadView* header(int section) const { return m_headArray.value(section); }
    platform::TableView* issueTableView() const { return m_issueTableView; }
    platform::TableView* historyTableView() const { return m_historyTableView; }
    platform::ScrollView* nibScrollView() const { return m_nibScrollView; }
    platform::Button* issueButton() const { return m_issueButton; }
    platform::Button* historyButton() const { return m_historyButton; }
    platform::ImageView* issueImgView() const { return m_issueImgView; }
    platform::ImageView* historyImgView() const { return m_historyImgView; }
    platform::ImageView* newImg() const { return m_newImg; }
    platform::Label* newLbl() const { return m_newLbl; }
    platform::RefreshControl* refreshHeader() const { return m_header; }
    platform::RefreshControl* refreshFooter() const { return m_footer; }
    platform::TitleBar* titleBar() const { return m_titleBar; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }

protected:
    void loadView() override;

private:
    void initScrollView();
    void applyTabLook(int page);
    void btnActionShow();
    void hideBadge();
    platform::TableView* makeTable(platform::TableView::Style style, double x);
    void closeHeader(FeedFackHeadView* header);
    void openHeader(FeedFackHeadView* header);
    void reset();
    void setIssueTableHeight(double height);
    void fitIssueTableAboveKeyboard();
    void scrollOpenRowToTop();
    void endIndicators(FeedbackHistory::Ends ends);
    // Sends the query with what it asked for, for its answer to be read by.
    bool sendHistoryQuery(const FeedbackHistory::Query& query);
    void historyAnswered(const platform::HttpRequest& request);

    QPointer<platform::TableView> m_issueTableView;
    QPointer<platform::TableView> m_historyTableView;
    int m_currentPage = 0;
    QPointer<platform::ImageView> m_issueImgView;
    QPointer<platform::ImageView> m_historyImgView;
    QPointer<platform::Label> m_historyLbl;
    qint64 m_currentSection = -1;
    // The open category's box is being typed into.
    bool m_typing = false;
    QList<QPointer<FeedFackHeadView>> m_headArray;
    QStringList m_cellNameArr;
    Dialog* m_popView = nullptr;
    VuzAvuruzApi* m_api = nullptr;
    FeedbackHistory m_history;
    QPointer<platform::ImageView> m_newImg;
    QPointer<platform::Label> m_newLbl;
    int m_screenWidth = 0;
    QPointer<platform::Button> m_issueButton;
    QPointer<platform::Button> m_historyButton;
    QPointer<platform::ScrollView> m_nibScrollView;
    QString noReadCount;

    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::RefreshControl> m_header;
    QPointer<platform::RefreshControl> m_footer;
    // When the history last came fresh; invalid before the first time.
    QDateTime m_lastRefresh;
    // Measures history rows before the table lays them out.
    std::unique_ptr<FeedbackProblemTableCell> m_sizingCell;
};
