#pragma once

#include "api/ConnectionDelegate.h"
#include "backup/KivAlbumBackupManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QTimer>

class Dialog;
class VuzAvuruzApi;

// The album backup screen: the backup switch for the connected router, the
// state with the counts of backed-up and chosen photos, five dots that move
// while a backup runs, the router folder that receives the photos and the
// chosen albums. It asks the router for that folder when it loads and is the
// backup engine's delegate while it lives.
class KivAlbumBackUpVC : public platform::ViewController,
                         public ConnectionDelegate,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate,
                         public KivAlbumBackupManagerDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 48.0;
    static inline const QString kCellIdentifier = QStringLiteral("albumBackupCell");

    explicit KivAlbumBackUpVC(QObject* parent = nullptr);
    ~KivAlbumBackUpVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void timerFired();
    void onAlbumBackupViewBackBtnPress();
    void handleSwitchBackupEvent(bool on);
    // Shows the engine's counts (posted to the main thread, in call order).
    void refreshBackupProgress();

    // KivAlbumBackupManagerDelegate: any thread.
    void onBackupCountChanged() override;

    // The backup folder in a "query_album_path" answer text; null unless it
    // is a non-empty text.
    static QString albumPathFromAnswer(const QString& answer);

    // ConnectionDelegate
    void connectionSucessed(const platform::HttpRequest& request) override;
    void connectionFailed(const platform::HttpRequest& request) override;
    void networkNotAvailable() override;

    // Table
    int numberOfRows(platform::TableView*, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    double heightForHeader(platform::TableView*, int section) override;
    double heightForFooter(platform::TableView*, int section) override;
    bool shouldHighlightRow(platform::TableView*, const platform::IndexPath&) override;
    void didSelectRow(platform::TableView*, const platform::IndexPath&) override;

    platform::Label* titleLbl() const { return m_titleLbl; }
    platform::Label* backupStatusLbl() const { return m_backupStatusLbl; }
    platform::ImageView* imgPoint(int index) const;
    platform::TableView* backupTableView() const { return m_backupTableView; }
    platform::Switch* switchBtn() const { return m_switchBtn; }
    QTimer* myTimer() const { return m_myTimer; }
    VuzAvuruzApi* api() const { return m_api; }
    Dialog* popView() const { return m_popView; }
    int iStep() const { return m_iStep; }

protected:
    void loadView() override;

private:
    void startDotTimer();
    void applyBackupProgress();
    void albumPathAnswer(const platform::HttpRequest& request);

    QPointer<platform::Label> m_titleLbl;
    QPointer<platform::Label> m_backupStatusLbl;
    QPointer<platform::ImageView> m_imgPoint[5];
    QPointer<platform::TableView> m_backupTableView;
    VuzAvuruzApi* m_api = nullptr;
    Dialog* m_popView = nullptr;
    QPointer<QTimer> m_myTimer;
    KivAlbumBackupManager* m_albumBackupManager = nullptr;
    QPointer<platform::Switch> m_switchBtn;
    int m_iStep = 0;
};
