/*
 * Runs the feedback screen as a two-page pager: category headers that open to a typing row on page
 * 0, past reports on page 1. loadView lays out the fixed views, viewDidLoad makes what outlives
 * the tables, and viewWillAppear rebuilds both tables through initScrollView. One object answers
 * for both tables, so answers that differ compare the asking table with m_issueTableView. Row
 * counts come from the headers' open flags and from m_history, so both must be up to date before a
 * reload. Requests leave through m_api and come back to the connection callbacks, told apart by
 * tag.
 */
#include "settings/SettingUserFaceBackVC.h"

#include "api/VuzAvuruzApi.h"
#include "core/RequestTag.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "settings/FeedbackProblemTableCell.h"
#include "settings/FeedbackRules.h"
#include "settings/KivSettingMenuRules.h"
#include "settings/SettingScreenKit.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"

#include <cmath>

namespace {

using Rules = FeedbackRules;
using platform::RefreshControl;

const QColor kSelectedTab = platform::theme::tintColor();
const QColor kOtherTab = platform::theme::barColor();
// Icon and title places inside a tab's group.
constexpr double kTabIconX = 24.0;
constexpr double kTabIconSide = 22.0;
constexpr double kTabTitleX = 52.0;
constexpr double kTabFont = 14.0;

} // namespace

SettingUserFaceBackVC::SettingUserFaceBackVC(QObject* parent)
    : ViewController(parent) {}

// Defined here, where FeedbackProblemTableCell is complete: the header only forward-declares it,
// and unique_ptr needs the full type to delete m_sizingCell.
SettingUserFaceBackVC::~SettingUserFaceBackVC() = default;

void SettingUserFaceBackVC::loadView() {
    platform::TitleBar* bar = nullptr;
    platform::View* root = settingkit::makeRoot(this, platform::localized("screen_feedback"), &bar,
                                                [this] { onFeedBackViewBackPress(); });
    m_titleBar = bar;
    root->setBackgroundColor(Qt::white);
    const QSizeF screen = platform::mainScreenSize();
    const double top = platform::TitleBar::kHeight;
    const double half = screen.width() / 2;
    // Left margin that centres the group in its half. On a 375-wide screen the half is 187.5 and
    // the margin (187.5 - 155) / 2 = 16.25; below a width of 310 it would turn negative.
    const double groupX = (half - kTabGroupWidth) / 2;

    // Makes one tab from a button filling half the row and an icon laid over it as a sibling, both
    // children of root. The title is pushed in by groupX + 52, while the icon spans groupX + 24 to
    // groupX + 46, which leaves a gap of 6 between them.
    auto tab = [&](double x, const char* title) {
        auto* button = new platform::Button(root);
        button->setTitle(platform::localized(title));
        button->setTitleFont(platform::systemFont(kTabFont));
        button->setContentHorizontalAlignment(Qt::AlignLeft);
        button->setContentEdgeInsets(QMarginsF(groupX + kTabTitleX, 0, 0, 0));
        platform::setFrame(button, QRectF(x, top, half, kTabHeight));
        auto* image = new platform::ImageView(root);
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
        platform::setFrame(image,
                           QRectF(x + groupX + kTabIconX, top + (kTabHeight - kTabIconSide) / 2,
                                  kTabIconSide, kTabIconSide));
        // The icon lies on top of the button, so it must not take the touches meant for the tab.
        platform::setUserInteractionEnabled(image, false);
        return std::pair{button, image};
    };
    std::tie(m_issueButton, m_issueImgView) = tab(0, "feedback_tab_submit");
    std::tie(m_historyButton, m_historyImgView) = tab(half, "feedback_tab_history");
    // Where the history tab's title stands inside its group; the badge follows it.
    m_historyLbl = new platform::Label(platform::localized("feedback_tab_history"), root);
    m_historyLbl->setFont(platform::systemFont(kTabFont));
    // This x is counted from the group's left edge, not the screen's; viewDidLoad adds the rest
    // when it places the badge.
    platform::setFrame(m_historyLbl,
                       QRectF(kTabTitleX, top, kTabGroupWidth - kTabTitleX, kTabHeight));
    // Kept hidden because the button already draws this title. The label serves for measuring:
    // viewDidLoad reads its x and its text width.
    platform::setHidden(m_historyLbl, true);

    auto* line = new platform::ImageView(platform::imageNamed(QStringLiteral("splite_line")), root);
    platform::setFrame(line, QRectF(0, top + kTabHeight - 0.5, screen.width(), 0.5));

    m_nibScrollView = new platform::ScrollView(root);
    platform::setFrame(m_nibScrollView, QRectF(0, top + kTabHeight, screen.width(),
                                               screen.height() - top - kTabHeight));
    setView(root);
}

void SettingUserFaceBackVC::viewDidLoad() {
    m_currentPage = 0;
    m_history = FeedbackHistory();
    // Cut to a whole number, and used from here on as the page width for the content size, the
    // offsets and the table frames, so these agree with each other.
    m_screenWidth = int(platform::mainScreenSize().width());
    m_headArray.clear();
    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    connect(m_issueButton, &platform::Button::touchUpInside, this, [this] { issueButtonAction(); });
    connect(m_historyButton, &platform::Button::touchUpInside, this,
            [this] { historyButtonAction(); });

    // Filled in the order of Rules::categories(), so one index serves for the category, its title
    // here, its header in m_headArray and its table section.
    m_cellNameArr.clear();
    for (const Rules::Category& category : Rules::categories())
        m_cellNameArr.append(platform::localized(category.titleKey));
    for (int i = 0; i < Rules::kCategoryCount; ++i) {
        // Kept by the screen and lent to each new table.
        auto* header = new FeedFackHeadView(QRectF(), view());
        platform::setHidden(header, true);
        header->setOpen(false);
        header->setSection(i);
        header->logImgView()->setImage(
            platform::imageNamed(QLatin1String(Rules::categories()[i].icon)));
        header->setNameLblText(m_cellNameArr[i]);
        header->setCallback(this);
        m_headArray.append(header);
    }
    m_sizingCell = std::make_unique<FeedbackProblemTableCell>();
    // A keyboard that comes or goes while the box is typed into moves the
    // table as one that was there from the start would.
    connect(&platform::Keyboard::instance(), &platform::Keyboard::shownChanged, this,
            [this](bool shown) {
                // Outside typing, or with no category open, the keyboard has no bearing on the
                // issue table and its height is left alone.
                if (!m_typing || m_currentSection < 0)
                    return;
                if (shown)
                    fitIssueTableAboveKeyboard();
                else
                    setIssueTableHeight(platform::frame(m_nibScrollView).height());
            });

    const double w = m_screenWidth;
    // Screen x of the badge: start of the right half, plus the group's margin, the title's width
    // and a gap of 2, cut to a whole number, plus the label's x of 52. With w = 375 and a title 60
    // wide: 187.5 + 16.25 + 60 + 2 = 265.75, cut to 265, giving 317.
    const double x =
        platform::frame(m_historyLbl).x() + std::trunc(w / 2 + (w / 2 - kTabGroupWidth) / 2 +
                                                       XolUtils::getLabelWidth(m_historyLbl) + 2);
    const QRectF badge(x, kBadgeTop, kBadgeSide, kBadgeSide);
    m_newImg =
        new platform::ImageView(platform::imageNamed(QStringLiteral("count_tips.png")), view());
    platform::setFrame(m_newImg, badge);
    m_newLbl = new platform::Label(view());
    m_newLbl->setTextColor(Qt::white);
    m_newLbl->setTextAlignment(Qt::AlignHCenter);
    m_newLbl->setFont(platform::systemFont(10));
    platform::setFrame(m_newLbl, badge);
    // The badge lies over the history tab, so its image and its label both let touches through.
    platform::setUserInteractionEnabled(m_newImg, false);
    platform::setUserInteractionEnabled(m_newLbl, false);
    // The count is read once, here, so setNoReadCount has to be called before the view loads.
    if (KivSettingMenuRules::showsUnreadCount(noReadCount)) {
        m_newLbl->setText(noReadCount);
        platform::setHidden(m_newImg, false);
        platform::setHidden(m_newLbl, false);
    } else {
        hideBadge();
    }
}

void SettingUserFaceBackVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    initScrollView();
}

void SettingUserFaceBackVC::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Both kinds of request are dropped when the screen goes away. The progress is hidden here as
    // well, so that it does not depend on an answer still arriving.
    m_api->cancelRequestWithTag(RequestTag::kFeedbackSubmit);
    m_api->cancelRequestWithTag(RequestTag::kFeedbackHistory);
    m_popView->hideProgress();
}

void SettingUserFaceBackVC::hideBadge() {
    platform::setHidden(m_newImg, true);
    platform::setHidden(m_newLbl, true);
}

// ---- pager and tables ----

void SettingUserFaceBackVC::initScrollView() {
    const double h = platform::frame(m_nibScrollView).height();
    m_nibScrollView->setPagingEnabled(true);
    // Two pages side by side and no taller than the pager, so it moves sideways only. With a width
    // of 375 the content is 750 wide.
    m_nibScrollView->setContentSize(QSizeF(2.0 * m_screenWidth, h));
    m_nibScrollView->setShowsHorizontalScrollIndicator(false);
    m_nibScrollView->setShowsVerticalScrollIndicator(false);
    m_nibScrollView->setDelegate(this);
    // Returns to the stored page without animation, so a screen shown again opens where it was
    // left: page 1 at width 375 means offset 375.
    m_nibScrollView->setContentOffset(QPointF(double(m_screenWidth) * m_currentPage, 0), false);
    applyTabLook(m_currentPage);

    // The QPointers read null before the first build and after a table has been destroyed with its
    // pager, and deleting null does nothing.
    delete m_issueTableView;
    delete m_historyTableView;
    m_issueTableView = makeTable(platform::TableView::Style::Grouped, 0);
    m_historyTableView = makeTable(platform::TableView::Style::Plain, m_screenWidth);
    // A shown table asks for its rows at once, and the rows depend on which
    // table asks: both are known before either may ask, or the categories
    // would be read as an empty history.
    for (platform::TableView* table : {m_issueTableView.data(), m_historyTableView.data()}) {
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();
    }

    // The refresh controls are attached to the history table, so each rebuilt table needs new ones
    // with their titles and actions set again.
    m_header = new RefreshControl(m_historyTableView, RefreshControl::Position::Header);
    m_header->setTitle(RefreshControl::State::Idle,
                       platform::localized("feedback_Pull_down_to_refresh"));
    m_header->setTitle(RefreshControl::State::Pulling,
                       platform::localized("feedback_Release_to_refresh"));
    m_header->setTitle(RefreshControl::State::Refreshing,
                       platform::localized("feedback_in_refreshing"));
    // The time outlives the table it was shown on; the new header gets it back as a subtitle,
    // worded against the present moment.
    if (m_lastRefresh.isValid())
        m_header->setSubtitle(Rules::lastUpdateText(m_lastRefresh, QDateTime::currentDateTime()));
    m_header->setAction([this] { headerRereshing(); });
    m_footer = new RefreshControl(m_historyTableView, RefreshControl::Position::Footer);
    m_footer->setTitle(RefreshControl::State::Idle,
                       platform::localized("feedback_pull_load_more_data"));
    m_footer->setTitle(RefreshControl::State::Pulling,
                       platform::localized("feedback_release_load_more_data"));
    m_footer->setTitle(RefreshControl::State::Refreshing,
                       platform::localized("feedback_in_loading"));
    m_footer->setAction([this] { footerRereshing(); });
}

platform::TableView* SettingUserFaceBackVC::makeTable(platform::TableView::Style style, double x) {
    auto* table = new platform::TableView(style, m_nibScrollView->contentView());
    platform::setFrame(table,
                       QRectF(x, 0, m_screenWidth, platform::frame(m_nibScrollView).height()));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    // In Qt a child added to a parent that is already visible stays hidden until it is shown, and
    // these tables are made after the view has loaded.
    table->show();
    return table;
}

// Changes only icons and title colours. The caller moves the pager, and m_currentPage is left as
// it was.
void SettingUserFaceBackVC::applyTabLook(int page) {
    const bool issue = page == 0;
    m_issueImgView->setImage(
        platform::imageNamed(issue ? QStringLiteral("settint_user_faceback_4.png")
                                   : QStringLiteral("settint_user_faceback_3.png")));
    m_historyImgView->setImage(
        platform::imageNamed(issue ? QStringLiteral("settint_user_faceback_1.png")
                                   : QStringLiteral("settint_user_faceback_2.png")));
    m_issueButton->setTitleColor(issue ? kSelectedTab : kOtherTab);
    m_historyButton->setTitleColor(issue ? kOtherTab : kSelectedTab);
}

void SettingUserFaceBackVC::issueButtonAction() {
    applyTabLook(0);
    m_nibScrollView->setContentOffset(QPointF(0, 0), true);
}

void SettingUserFaceBackVC::historyButtonAction() {
    // Reached by a tap and, through btnActionShow, by a swipe that settles on page 1, so either
    // way of arriving refreshes the list. The look changes at once, ahead of the animated scroll.
    applyTabLook(1);
    m_nibScrollView->setContentOffset(QPointF(m_screenWidth, 0), true);
    if (m_header)
        m_header->beginRefreshing();
}

void SettingUserFaceBackVC::btnActionShow() {
    if (m_currentPage == 0) {
        issueButtonAction();
    } else {
        historyButtonAction();
        // Takes the focus away from a problem box that has been left behind on page 0.
        platform::endEditing(view());
    }
}

void SettingUserFaceBackVC::scrollViewDidEndDecelerating(platform::ScrollView* scrollView) {
    // The tables have this same object as their delegate, so a table coming to rest must not be
    // taken for a page change.
    if (scrollView != m_nibScrollView)
        return;
    // Stored before btnActionShow, which reads m_currentPage to choose the tab.
    m_currentPage = Rules::pageAt(scrollView->contentOffset().x(), m_screenWidth);
    btnActionShow();
    hideBadge();
}

void SettingUserFaceBackVC::onFeedBackViewBackPress() {
    // Qt's parent ownership takes the tables in the pager's content view down with it. Their
    // QPointers then turn null, which the table checks elsewhere rely on.
    delete m_nibScrollView;
    settingkit::popWithoutAnimation(this);
}

// ---- categories ----

void SettingUserFaceBackVC::closeHeader(FeedFackHeadView* header) {
    // Callers pass m_headArray.value(...), which gives null for an index out of range, and the
    // stored QPointers turn null if a header is destroyed.
    if (!header)
        return;
    header->setOpen(false);
    header->arrowRightImg()->setImage(
        platform::imageNamed(QStringLiteral("settint_user_faceback_7.png")));
    platform::setFrame(header->arrowRightImg(), QRectF(m_screenWidth - 20, 16, 8, 16));
}

void SettingUserFaceBackVC::openHeader(FeedFackHeadView* header) {
    // The header must not be null here; reset skips missing ones before calling.
    header->setOpen(true);
    header->arrowRightImg()->setImage(
        platform::imageNamed(QStringLiteral("settint_user_faceback_15.png")));
    // The frame swaps the closed arrow's 8 by 16 for 16 by 8 and keeps the right edge. At width
    // 375 the closed arrow spans 355 to 363 and the open one 347 to 363.
    platform::setFrame(header->arrowRightImg(), QRectF(m_screenWidth - 28, 19, 16, 8));
}

void SettingUserFaceBackVC::setIssueTableHeight(double height) {
    if (m_issueTableView)
        platform::setFrame(m_issueTableView, QRectF(0, 0, m_screenWidth, height));
}

// Only a keyboard on screen takes the lower part of the page; without one
// the table keeps its height, or its lower half would stand blank.
void SettingUserFaceBackVC::fitIssueTableAboveKeyboard() {
    if (!platform::Keyboard::instance().isShown())
        return;
    // The table is shortened before it scrolls, so that the scroll works with the part left above
    // the keyboard.
    setIssueTableHeight(Rules::typingTableHeight(platform::mainScreenSize().height()));
    scrollOpenRowToTop();
}

// Row 0 exists only in the open section, so this must run after the open flag is set and the table
// reloaded.
void SettingUserFaceBackVC::scrollOpenRowToTop() {
    if (m_issueTableView && m_currentSection >= 0)
        m_issueTableView->scrollToRow({int(m_currentSection), 0},
                                      platform::TableView::ScrollPosition::Top, false);
}

void SettingUserFaceBackVC::selectedWith(FeedFackHeadView* header) {
    if (!header)
        return;
    // A tap on the open category closes it; a tap on a closed one opens it and closes the rest, so
    // at most one is open. Closing also gives the table its full height back, in case typing had
    // shortened it.
    if (header->open()) {
        for (FeedFackHeadView* each : std::as_const(m_headArray))
            closeHeader(each);
        m_currentSection = -1;
        setIssueTableHeight(platform::frame(m_nibScrollView).height());
        if (m_issueTableView)
            m_issueTableView->reloadData();
        return;
    }
    // Set before reset, which opens the header whose section matches and closes the others.
    // Tapping 3 while 1 is open leaves row counts of 0, 0, 0, 1, 0 and so on.
    m_currentSection = header->section();
    reset();
}

void SettingUserFaceBackVC::reset() {
    for (FeedFackHeadView* each : std::as_const(m_headArray)) {
        if (!each)
            continue;
        if (each->section() == m_currentSection)
            openHeader(each);
        else
            closeHeader(each);
    }
    // Reloaded only after the flags are final, because numberOfRows and heightForRow read them.
    // The scroll comes last, since the opened row is not there before the reload.
    if (m_issueTableView)
        m_issueTableView->reloadData();
    if (Rules::scrollsOpenRowToTop(platform::mainScreenSize().height()))
        scrollOpenRowToTop();
}

// ---- typing and submitting ----

void SettingUserFaceBackVC::onFeedBackCellTextViewBeginEditing() {
    if (m_currentSection < 0)
        return;
    // Set before the fit because the keyboard may not be up yet. In that case the fit does nothing
    // now, and the shownChanged handler does it once the keyboard appears.
    m_typing = true;
    fitIssueTableAboveKeyboard();
}

void SettingUserFaceBackVC::onFeedBackCellTextViewDidEndEditing() {
    // Cleared ahead of the early return, so a keyboard that hides later no longer changes the
    // table's height.
    m_typing = false;
    if (m_currentSection < 0)
        return;
    setIssueTableHeight(platform::frame(m_nibScrollView).height());
    // Leaving the box closes its category. The header is looked up before m_currentSection becomes
    // -1, as that is its index.
    closeHeader(m_headArray.value(int(m_currentSection)));
    m_currentSection = -1;
    if (m_issueTableView)
        m_issueTableView->reloadData();
}

void SettingUserFaceBackVC::onFeedBackCellSubmitedIssue(const QString& problem) {
    // With no category open the section is -1 and there is no title to send, so nothing goes out.
    if (m_currentSection < 0 || m_currentSection >= m_cellNameArr.size())
        return;
    // The category is sent as its localized title, not as an index or key. Progress is shown only
    // if the request went out, because it is the answer callbacks that hide it.
    if (m_api->submitFeedBackByProblemClass(m_cellNameArr[int(m_currentSection)], problem))
        m_popView->showProgress(this);
    setIssueTableHeight(platform::frame(m_nibScrollView).height());
}

// ---- history ----

bool SettingUserFaceBackVC::sendHistoryQuery(const FeedbackHistory::Query& query) {
    // Puts the query's fields into the api's shared user info for the length of one call, so that
    // the answer's request.userInfo can be turned back into the query. This relies on the request
    // taking the fields while it is being sent.
    const QVariantMap carried = query.userInfo();
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        m_api->userInfoDic().insert(it.key(), it.value());
    const bool sent = m_api->querySelfFeedBackWith(query.position, Rules::kPageSize);
    // Removed whether or not the query was sent; otherwise the next request through m_api, such as
    // a submission, would carry them too.
    for (const QString& key : carried.keys())
        m_api->userInfoDic().remove(key);
    return sent;
}

void SettingUserFaceBackVC::headerRereshing() {
    // A query that could not go out leaves nothing to wait for.
    if (!sendHistoryQuery(FeedbackHistory::Query::refresh()))
        endIndicators(FeedbackHistory::Ends::Header);
}

void SettingUserFaceBackVC::footerRereshing() {
    const std::optional<int> position = m_history.loadMorePosition();
    // No position means there is nothing further to ask for: the footer says so and stops without
    // a request.
    if (!position) {
        if (m_footer) {
            m_footer->setTitle(RefreshControl::State::Idle,
                               platform::localized("feedback_no_have"));
            m_footer->endRefreshing();
        }
        return;
    }
    // The history is told of a load only once it has really been sent; a query that could not go
    // out just stops the footer.
    if (sendHistoryQuery(FeedbackHistory::Query::more(*position)))
        m_history.loadMoreSent();
    else
        endIndicators(FeedbackHistory::Ends::Footer);
}

void SettingUserFaceBackVC::endIndicators(FeedbackHistory::Ends ends) {
    // Each test rules out only the opposite end, so Both passes the two of them. The isRefreshing
    // check keeps the time from being stamped when no pull-down refresh was running.
    if (ends != FeedbackHistory::Ends::Footer && m_header && m_header->isRefreshing()) {
        m_header->endRefreshing();
        m_lastRefresh = QDateTime::currentDateTime();
        m_header->setSubtitle(Rules::lastUpdateText(m_lastRefresh, m_lastRefresh));
    }
    if (ends != FeedbackHistory::Ends::Header && m_footer)
        m_footer->endRefreshing();
}

void SettingUserFaceBackVC::historyAnswered(const platform::HttpRequest& request) {
    // The query is rebuilt from what sendHistoryQuery attached, which tells a refresh from a
    // load-more. An answer without it cannot be placed and is ignored.
    const auto query = FeedbackHistory::Query::fromUserInfo(request.userInfo);
    if (!query)
        return;
    const FeedbackHistory::Ends ends =
        m_history.takeAnswer(*query, request.statusCode, request.responseData);
    // Rows are reloaded only for status 200, after takeAnswer has updated the history; the
    // indicators are ended for other statuses too.
    if (request.statusCode == 200 && m_historyTableView)
        m_historyTableView->reloadData();
    endIndicators(ends);
}

// ---- answers ----

void SettingUserFaceBackVC::connectionSucessed(const platform::HttpRequest& request) {
    if (request.tag == RequestTag::kFeedbackSubmit) {
        m_popView->hideProgress();
        KivRazAvIvUIOps::showToastMessage(
            Rules::submissionToast(Rules::submissionOutcome(request)));
    } else if (request.tag == RequestTag::kFeedbackHistory) {
        historyAnswered(request);
    }
}

void SettingUserFaceBackVC::connectionFailed(const platform::HttpRequest& request) {
    m_popView->hideProgress();
    if (request.tag == RequestTag::kFeedbackHistory) {
        // The failed query decides which indicator stops, so a failed load-more need not end a
        // refresh.
        if (const auto query = FeedbackHistory::Query::fromUserInfo(request.userInfo))
            endIndicators(m_history.takeFailure(*query));
    }
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

void SettingUserFaceBackVC::networkNotAvailable() {
    m_popView->hideProgress();
    // No request is passed in here, so there is no telling which end was waiting, and both are
    // stopped.
    endIndicators(FeedbackHistory::Ends::Both);
    KivRazAvIvUIOps::showToastForKey("error_network_error");
}

// ---- table answers ----

int SettingUserFaceBackVC::numberOfSections(platform::TableView* table) {
    return table == m_issueTableView ? Rules::kCategoryCount : 1;
}

int SettingUserFaceBackVC::numberOfRows(platform::TableView* table, int section) {
    // A closed category has no rows and shows just its header; an open one has the single row with
    // the problem box.
    if (table == m_issueTableView) {
        FeedFackHeadView* header = m_headArray.value(section);
        return header && header->open() ? 1 : 0;
    }
    return int(m_history.problemArray.size());
}

double SettingUserFaceBackVC::heightForRow(platform::TableView* table,
                                           const platform::IndexPath& indexPath) {
    if (table == m_issueTableView) {
        FeedFackHeadView* header = m_headArray.value(indexPath.section);
        return header && header->open() ? Rules::kIssueRowHeight : 0;
    }
    if (indexPath.row < 0 || indexPath.row >= m_history.problemArray.size())
        return 0;
    // Fills the off-screen cell with the report and takes the height it ends up with, so
    // updateCell must leave the cell's frame at its full height. The row is checked first, as it
    // indexes the array.
    m_sizingCell->updateCell(&m_history.problemArray[indexPath.row]);
    return platform::frame(m_sizingCell.get()).height();
}

double SettingUserFaceBackVC::heightForHeader(platform::TableView* table, int) {
    return table == m_issueTableView ? Rules::kHeaderHeight : 0;
}

double SettingUserFaceBackVC::heightForFooter(platform::TableView*, int) {
    return Rules::kFooterHeight;
}

QWidget* SettingUserFaceBackVC::viewForHeader(platform::TableView* table, int section) {
    // Hands out the header kept in m_headArray instead of making a new one, so its open state
    // lasts through reloads.
    return table == m_issueTableView ? m_headArray.value(section) : nullptr;
}

platform::TableViewCell* SettingUserFaceBackVC::cellForRow(platform::TableView* table,
                                                           const platform::IndexPath& indexPath) {
    if (table == m_issueTableView) {
        // The cast gives null both when there is no cell to reuse and when the cell is of another
        // type; either way a new one is made.
        auto* cell = qobject_cast<FeedBackTableCell*>(
            table->dequeueReusableCell(QLatin1String(FeedBackTableCell::kReuseIdentifier)));
        if (!cell)
            cell = new FeedBackTableCell;
        cell->setCallback(this);
        return cell;
    }
    auto* cell = qobject_cast<FeedbackProblemTableCell*>(
        table->dequeueReusableCell(QLatin1String(FeedbackProblemTableCell::kReuseIdentifier)));
    if (!cell)
        cell = new FeedbackProblemTableCell;
    // The cell is given a pointer into problemArray, which holds only until that array changes. A
    // row out of range leaves the cell unfilled.
    if (indexPath.row >= 0 && indexPath.row < m_history.problemArray.size())
        cell->updateCell(&m_history.problemArray[indexPath.row]);
    return cell;
}

void SettingUserFaceBackVC::didSelectRow(platform::TableView* table,
                                         const platform::IndexPath& indexPath) {
    // Tapping a row has no action of its own; this just clears the highlight.
    table->deselectRow(indexPath, true);
}
