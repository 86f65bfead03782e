/*
 * Shows the album backup's progress and its three settings: the automatic backup switch, the
 * router folder and the range of photos. The backup itself runs in the shared
 * KivAlbumBackupManager, which reports count changes to this screen as its delegate; each report
 * queues a label update and, while photos remain, another pass. Separately, viewDidLoad() asks the
 * router for the album folder, and a usable answer is stored in Env, from which the table reads
 * it. A timer animates the dots while the screen is visible, following the manager's backup flag.
 */
#include "backup/KivAlbumBackUpVC.h"

#include "api/VuzAvuruzApi.h"
#include "backup/KivAlbumBackupStatus.h"
#include "backup/KivAlbumFolderVC.h"
#include "core/Env.h"
#include "core/KivFileUtils.h"
#include "core/RequestTag.h"
#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "core/XolUtils.h"
#include "platform/network/HttpRequest.h"
#include "platform/system/Timing.h"
#include "platform/ui/Images.h"
#include "platform/ui/Localized.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/View.h"
#include "shell/Dialog.h"
#include "shell/KivRazAvIvUIOps.h"
#include "storage/FileMngVC.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

constexpr double kHeaderHeight = 168.0;
constexpr double kIconSide = 72.0;
constexpr double kDotSide = 8.0;
constexpr double kDotGap = 8.0;

// A row: a title, a grey detail line, an arrow and a separator image.
class AlbumBackupCell : public platform::TableViewCell {
public:
    AlbumBackupCell()
        : TableViewCell(Style::Default, KivAlbumBackUpVC::kCellIdentifier) {
        setBackgroundColor(Qt::white);
        const double w = platform::mainScreenSize().width();
        QWidget* content = contentView();
        title = new platform::Label(QString(), content);
        title->setFont(platform::systemFont(14));
        title->setTextColor(Qt::black);
        platform::setFrame(title, QRectF(15, 6, w - 100, 20));
        detail = new platform::Label(QString(), content);
        detail->setFont(platform::systemFont(11));
        detail->setTextColor(Qt::gray);
        detail->setNumberOfLines(1);
        // Kept above the separator and clear of the arrow, so a long folder
        // path ends in an ellipsis instead of running under either.
        platform::setFrame(detail, QRectF(15, 26, w - 51, 16));
        // The detail's width and the arrow's place go together: at w = 360 the detail runs from 15
        // to 324, where the arrow begins.
        arrow = new platform::ImageView(platform::imageNamed("settint_user_faceback_7"), content);
        platform::setFrame(arrow, QRectF(w - 36, 14, 8, 16));
        auto* line = new platform::ImageView(platform::imageNamed("splite_line"), content);
        platform::setFrame(line, QRectF(0, 47, w, 0.5));
    }
    platform::Label* title;
    platform::Label* detail;
    platform::ImageView* arrow;
};

} // namespace

KivAlbumBackUpVC::KivAlbumBackUpVC(QObject* parent)
    : ViewController(parent) {}

KivAlbumBackUpVC::~KivAlbumBackUpVC() {
    // Waits for a count report in progress, so none reaches a screen that is gone.
    if (m_albumBackupManager)
        m_albumBackupManager->resignDelegate(this);
}

// An index outside the dots gives null instead of reading past the array.
platform::ImageView* KivAlbumBackUpVC::imgPoint(int index) const {
    return index >= 0 && index < KivAlbumBackupStatus::kDots ? m_imgPoint[index] : nullptr;
}

void KivAlbumBackUpVC::loadView() {
    auto* root = new platform::View;
    root->setBackgroundColor(platform::rgb(242, 242, 242));
    const QSizeF screen = platform::mainScreenSize();
    const double w = screen.width();
    platform::setFrame(root, QRectF(QPointF(0, 0), screen));

    auto* bar = new platform::TitleBar(root);
    bar->showBackButton();
    connect(bar, &platform::TitleBar::leftClicked, this,
            [this] { onAlbumBackupViewBackBtnPress(); });
    m_titleLbl = bar->titleLabel();

    const double top = platform::TitleBar::kHeight;
    auto* header = new platform::View(root);
    header->setBackgroundColor(Qt::white);
    platform::setFrame(header, QRectF(0, top, w, kHeaderHeight));
    auto* icon = new platform::ImageView(platform::imageNamed("tool_album_backup"), header);
    icon->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setFrame(icon, QRectF((w - kIconSide) / 2, 18, kIconSide, kIconSide));
    m_backupStatusLbl = new platform::Label(QString(), header);
    m_backupStatusLbl->setFont(platform::systemFont(15));
    m_backupStatusLbl->setTextColor(platform::rgb(60, 60, 60));
    m_backupStatusLbl->setTextAlignment(Qt::AlignCenter);
    platform::setFrame(m_backupStatusLbl, QRectF(10, 102, w - 20, 24));
    // The 4 is the number of gaps between five dots: 5 * 8 + 4 * 8 = 72, so at w = 360 the first
    // dot starts at 144. A different kDots needs a different gap count to keep the row centred.
    const double dotsWidth = KivAlbumBackupStatus::kDots * kDotSide + 4 * kDotGap;
    for (int i = 0; i < KivAlbumBackupStatus::kDots; ++i) {
        m_imgPoint[i] = new platform::ImageView(platform::imageNamed("album_backup_point"), header);
        platform::setFrame(m_imgPoint[i], QRectF((w - dotsWidth) / 2 + i * (kDotSide + kDotGap),
                                                 140, kDotSide, kDotSide));
    }

    // The table starts 12 below the header and takes the rest of the screen's height.
    const double tableTop = top + kHeaderHeight + 12;
    m_backupTableView = new platform::TableView(platform::TableView::Style::Plain, root);
    platform::setFrame(m_backupTableView, QRectF(0, tableTop, w, screen.height() - tableTop));
    m_backupTableView->setBackgroundColor(platform::rgb(242, 242, 242));
    // cellForRow() casts dequeued cells to AlbumBackupCell without a check, which holds only while
    // this class is the one registered under the identifier.
    m_backupTableView->registerCellClass(kCellIdentifier, [] { return new AlbumBackupCell; });
    m_backupTableView->setDataSource(this);
    m_backupTableView->setDelegate(this);
    setView(root);
}

void KivAlbumBackUpVC::viewDidLoad() {
    m_titleLbl->setText(platform::localized("album_backup_backup_photo"));
    m_backupTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_backupTableView->setShowsVerticalScrollIndicator(false);

    m_popView = new Dialog(this);
    m_api = new VuzAvuruzApi(this);
    m_api->setCallBack(this);
    // timerFired() uses m_albumBackupManager, which is set just below. That order works because a
    // timer fires from the event loop, after this method has returned.
    startDotTimer();

    m_albumBackupManager = &KivAlbumBackupManager::shared();
    // Paired with resignDelegate() in the destructor.
    m_albumBackupManager->setDelegate(this);

    Env& env = Env::sharedEnv();
    QString mac = env.getValueForKey(SettingsKeys::kTerminalMac).toString();
    // With no router address stored, the query is sent with "0" in its place.
    if (mac.isEmpty())
        mac = QStringLiteral("0");
    WeLog::output(__FILE__, __LINE__, QStringLiteral("albumBackupRouterPath:%1 terminalMac:%2"),
                  env.getValueForKey(SettingsKeys::kBackupAlbumPath).toString(), mac);
    // The overlay appears only if the request was really started. It is taken down by the answer,
    // by a failure or by leaving the screen.
    if (m_api->getAlbumPathWith(XolUtils::getCurrentDeviceModel(), mac))
        m_popView->showProgress(this);
}

void KivAlbumBackUpVC::startDotTimer() {
    // Both viewDidLoad() and viewWillAppear() call this, so on the first showing the second call
    // finds the timer running and must not add another.
    if (m_myTimer)
        return;
    m_myTimer = platform::makeRepeatingTimer(KivAlbumBackupStatus::kTimerMs, this,
                                             [this] { timerFired(); });
    m_myTimer->start();
}

void KivAlbumBackUpVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    WeLog::output(__FILE__, __LINE__, QStringLiteral("viewWillAppear"));
    // The timer stops whenever the screen is covered; it runs again on return.
    startDotTimer();
    // The dots start their cycle again from the beginning.
    m_iStep = 0;
    m_albumBackupManager->refreshBackupCount();
    // Only queued here, so the label is updated after reloadData() below has been called, with the
    // counts refreshed above.
    refreshBackupProgress();
    m_backupTableView->reloadData();
    m_albumBackupManager->startBackupAlbum();
}

void KivAlbumBackUpVC::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    WeLog::output(__FILE__, __LINE__, QStringLiteral("viewDidAppear"));
}

void KivAlbumBackUpVC::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    WeLog::output(__FILE__, __LINE__, QStringLiteral("viewDidDisappear"));
    if (m_myTimer) {
        m_myTimer->stop();
        m_myTimer->deleteLater();
        // Cleared so that startDotTimer() makes a new timer on return; a pointer left here would
        // make it return early.
        m_myTimer = nullptr;
    }
    // The query may have gone out relayed or locally, and each way has its own tag, so both are
    // cancelled.
    m_api->cancelRequestWithTag(RequestTag::kAlbumPath.relayed);
    m_api->cancelRequestWithTag(RequestTag::kAlbumPath.local);
    // A cancelled request never answers, so its overlay ends here.
    m_popView->hideProgress();
}

void KivAlbumBackUpVC::timerFired() {
    const auto step = KivAlbumBackupStatus::tick(m_albumBackupManager->isBackuping(), m_iStep);
    // With visibleDots = 2, dots 0 and 1 show and the rest are hidden.
    for (int i = 0; i < KivAlbumBackupStatus::kDots; ++i)
        platform::setHidden(m_imgPoint[i], i >= step.visibleDots);
    m_iStep = step.nextStep;
}

void KivAlbumBackUpVC::onAlbumBackupViewBackBtnPress() {
    if (platform::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void KivAlbumBackUpVC::handleSwitchBackupEvent(bool on) {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("handleSwitchBackupEvent:%1"), int(on));
    Env& env = Env::sharedEnv();
    if (on) {
        // The setting is stored before the engine is started or stopped, so whatever reads
        // isAutoBackupAlbum() from then on finds the new state.
        env.turnOnAutoBackupAlbum();
        m_albumBackupManager->startBackupAlbum();
    } else {
        env.turnOffAutoBackupAlbum();
        m_albumBackupManager->stopBackupAlbum();
    }
    refreshBackupProgress();
}

void KivAlbumBackUpVC::refreshBackupProgress() {
    WeLog::output(__FILE__, __LINE__, QStringLiteral("refreshBackupProgress"));
    // The work is queued to the screen's own thread, so this may be called from another one and
    // widgets are still touched only where they live. The QPointer covers a screen destroyed
    // before the call runs.
    QPointer<KivAlbumBackUpVC> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->applyBackupProgress();
        },
        Qt::QueuedConnection);
}

void KivAlbumBackUpVC::applyBackupProgress() {
    const int done = m_albumBackupManager->alreadyBackupCount();
    const int total = m_albumBackupManager->totalBackupCount();
    // The switch is created with row 0's cell; until then it counts as off.
    const bool switchOn = m_switchBtn && m_switchBtn->isOn();
    const auto status = KivAlbumBackupStatus::statusFor(done, total, switchOn);
    // A done count above the total, such as 12 of 10, is replaced in the engine by the value
    // statusFor() settled on, so label and engine agree. A total of 0 is left out, and the
    // engine's count then stays as it is.
    if (total != 0 && done > total)
        m_albumBackupManager->setAlreadyBackupCount(status.done);
    m_backupStatusLbl->setText(KivAlbumBackupStatus::text(status));
    // The flag goes back to the engine, where timerFired() reads it on the next tick to animate
    // the dots or not.
    m_albumBackupManager->setIsBackuping(status.isBackuping);
}

void KivAlbumBackUpVC::onBackupCountChanged() {
    KivAlbumBackupManager& engine = KivAlbumBackupManager::shared();
    WeLog::output(__FILE__, __LINE__, QStringLiteral("onBackupCountChanged %1/%2"),
                  engine.alreadyBackupCount(), engine.totalBackupCount());
    refreshBackupProgress();
    // Queued after the label update, and queued calls to one object run in the order they were
    // posted. applyBackupProgress() has therefore already corrected a done count above the total
    // when the counts are compared here.
    QPointer<KivAlbumBackUpVC> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // At 3 of 10 another pass is started; at 10 of 10 the chain ends until something else
            // starts one.
            KivAlbumBackupManager* e = self->m_albumBackupManager;
            // Passes go on until every chosen photo is backed up.
            if (e->totalBackupCount() > e->alreadyBackupCount())
                e->startBackupAlbum();
        },
        Qt::QueuedConnection);
}

// ---- the album folder query ----

void KivAlbumBackUpVC::connectionSucessed(const platform::HttpRequest& request) {
    // Hidden before the error check, so that an error answer ends the overlay too.
    m_popView->hideProgress();
    if (XolUtils::handleResponseError(request, true))
        return;
    WeLog::output(__FILE__, __LINE__, QStringLiteral("responese:%1"),
                  WeLog::maskAnswer(request.responseString()));
    // Matches the relayed and the local form of the query alike.
    if (RequestTag::kAlbumPath.has(request.tag))
        albumPathAnswer(request);
}

// Accepts only a non-empty JSON string: {"album_path":"/a"} gives "/a". Text that is not a JSON
// object, a missing key, or a number or null as the value gives a null QString, which the caller
// takes as no answer.
QString KivAlbumBackUpVC::albumPathFromAnswer(const QString& answer) {
    if (answer.isEmpty())
        return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isObject())
        return QString();
    const QJsonValue path = doc.object().value(QStringLiteral("album_path"));
    if (!path.isString() || path.toString().isEmpty())
        return QString();
    return path.toString();
}

void KivAlbumBackUpVC::albumPathAnswer(const platform::HttpRequest& request) {
    const QString path = albumPathFromAnswer(XolUtils::handleResponseString(request));
    // Without a usable path the folder stored earlier stays in force.
    if (path.isEmpty())
        return;
    // Stored first, because the reloaded row reads its path back from Env.
    Env::sharedEnv().updateObject(path, SettingsKeys::kBackupAlbumPath);
    m_backupTableView->reloadRows({platform::IndexPath{0, 1}});
}

void KivAlbumBackUpVC::connectionFailed(const platform::HttpRequest&) {
    m_popView->hideProgress();
    KivRazAvIvUIOps::showToastMessage(platform::localized("error_network_error"));
}

void KivAlbumBackUpVC::networkNotAvailable() {
    m_popView->hideProgress();
}

// ---- table ----

int KivAlbumBackUpVC::numberOfRows(platform::TableView*, int) {
    // The switch, the router folder and the backup range, in the order that cellForRow() and
    // didSelectRow() rely on.
    return 3;
}

double KivAlbumBackUpVC::heightForRow(platform::TableView*, const platform::IndexPath&) {
    return kRowHeight;
}

double KivAlbumBackUpVC::heightForHeader(platform::TableView*, int) {
    return 0.0;
}

double KivAlbumBackUpVC::heightForFooter(platform::TableView*, int) {
    return 0.0;
}

bool KivAlbumBackUpVC::shouldHighlightRow(platform::TableView*, const platform::IndexPath& ip) {
    // Row 0 is worked by its switch, and tapping the row itself does nothing.
    return ip.row != 0;
}

platform::TableViewCell* KivAlbumBackUpVC::cellForRow(platform::TableView* table,
                                                      const platform::IndexPath& ip) {
    auto* cell = static_cast<AlbumBackupCell*>(table->dequeueReusableCell(kCellIdentifier, ip));
    Env& env = Env::sharedEnv();
    const double w = platform::mainScreenSize().width();
    // Set for each row, shown or hidden, because a reused cell keeps the state of the row it
    // served before.
    platform::setHidden(cell->arrow, ip.row == 0);
    switch (ip.row) {
    case 0:
        cell->title->setText(platform::localized("album_backup_wifi_auto_backup"));
        cell->detail->setText(QString());
        // No detail line here: the title sits on the switch's middle.
        platform::setFrame(cell->title, QRectF(15, 14, w - 100, 20));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // One switch serves the screen and is connected once; making one per reload would leave
        // several calling handleSwitchBackupEvent().
        if (!m_switchBtn) {
            m_switchBtn = new platform::Switch(cell->contentView());
            m_switchBtn->setOnTintColor(platform::theme::lightBarColor());
            connect(m_switchBtn, &platform::Switch::valueChanged, this,
                    [this](bool on) { handleSwitchBackupEvent(on); });
        }
        // Cells change rows when the table reloads: the switch follows row 0.
        platform::addSubview(cell->contentView(), m_switchBtn);
        // At w = 360 the switch spans 289 to 340, leaving 20 at the right edge. Its middle, 9 +
        // 15.5 = 24.5, lies close to the title's, 14 + 10 = 24.
        platform::setFrame(m_switchBtn, QRectF(w - 71, 9, 51, 31));
        // The stored setting decides the position at each reload, not the switch's last state.
        m_switchBtn->setOn(env.isAutoBackupAlbum());
        break;
    case 1: {
        const QString path = env.getValueForKey(SettingsKeys::kBackupAlbumPath).toString();
        // Moves the title back up, since a reused cell may have been row 0, where it sits lower.
        platform::setFrame(cell->title, QRectF(15, 6, w - 100, 20));
        cell->title->setText(platform::localized("album_backup_see_have_backup"));
        // Both texts go into one arg() call, so a "%1" or "%2" inside the folder's name is not
        // taken for a placeholder.
        cell->detail->setText(
            QStringLiteral("%1 %2").arg(platform::localized("album_backup_router_backup_path"),
                                        KivFileUtils::makeShortFilePath(path, true)));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Gray);
        break;
    }
    default:
        platform::setFrame(cell->title, QRectF(15, 6, w - 100, 20));
        cell->title->setText(platform::localized("album_backup_range"));
        cell->detail->setText(env.backupAreaString());
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Gray);
        break;
    }
    return cell;
}

void KivAlbumBackUpVC::didSelectRow(platform::TableView* table, const platform::IndexPath& ip) {
    // Done before anything is opened, so the row is not still marked when the user comes back.
    table->deselectRow(ip, true);
    if (ip.row == 2) {
        if (platform::NavigationController* nav = navigationController())
            nav->pushViewController(new KivAlbumFolderVC, true);
    } else if (ip.row == 1) {
        const QString path =
            Env::sharedEnv().getValueForKey(SettingsKeys::kBackupAlbumPath).toString();
        // Until a folder is known there is nothing to browse, and the tap is ignored.
        if (path.isEmpty())
            return;
        auto* browser = new FileMngVC;
        // The folder is set before the push, so the browser has it when it is shown.
        browser->setFpathString(path);
        KivRazAvIvUIOps::pushToViewController(browser);
    }
}
