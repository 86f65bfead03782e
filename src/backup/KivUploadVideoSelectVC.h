/*
 * Declares a screen that is table source, table delegate, cell delegate and dialog delegate in
 * one, so taps, rows and the dialog's answer all meet in the same list of entries. The caller sets
 * the target path and delegate after construction; both are read when the upload is confirmed. The
 * widgets exist only once loadView has run, and the methods that touch them rely on that.
 */
#pragma once

#include "backup/KivAssetEntity.h"
#include "backup/KivUploadVideoTableCell.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileMngVCDelegate.h"

#include <QList>
#include <QPointer>

#include "backup/KivUploadPickerBar.h"

// The videos of the phone's saved-photos album in a list, each with its size
// and a check box; after a confirmation every marked video is queued for
// upload into the router folder uploadTargetPath, the screen leaves and the
// folder browser hears of it once.
class KivUploadVideoSelectVC : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public KivUploadVideoTableCellDelegate,
                               public ConfirmDialogViewDelegate {
    Q_OBJECT
public:
    explicit KivUploadVideoSelectVC(QObject* parent = nullptr);

    QString uploadTargetPath() const { return m_uploadTargetPath; }
    void setUploadTargetPath(const QString& path) { m_uploadTargetPath = path; }
    FileMngVCDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(FileMngVCDelegate* delegate) { m_delegate = delegate; }
    // Refers to the live list, which is replaced while the library delivers. A copy keeps its
    // length but shares the entries, so their marks still change in it.
    const QList<KivAssetEntityPtr>& arrayAsset() const { return m_arrayAsset; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void onUploadVideoSelectViewBackPress();
    void onVideoSelectViewAllSelectPress();
    // Takes text that is already localized, not a key.
    void setSelectAllText(const QString& text);
    // Lists the saved-photos album's videos as the library delivers them.
    void getAssetArray();
    void albumErrorText(const QString& error);
    // Brings the screen in line with m_arrayAsset; call it on the main thread after replacing the
    // list.
    void reloadVideoTableView();
    void onUploadVideoSelectUploadButtonPress();
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;

    // ---- table ----
    int numberOfRows(platform::TableView*, int section) override;
    // The same constant that loadView gives the table as its row height.
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    void KivUploadVideoTableCellSelect(KivUploadVideoTableCell* cell) override;

    // Null before loadView, as are the other widget getters below.
    platform::TableView* videoTableView() const { return m_videoTableView; }
    platform::ImageView* videoEmptyIcon() const { return m_videoEmptyIcon; }
    platform::Label* videoEmptyLbl() const { return m_videoEmptyLbl; }
    KivUploadPickerBar* bottomBar() const { return m_bottomBar; }

protected:
    void loadView() override;

private:
    // Assigned only on the main thread; the library's callbacks append to a separate list.
    QList<KivAssetEntityPtr> m_arrayAsset;
    QString m_uploadTargetPath;
    platform::DelegateRef<FileMngVCDelegate> m_delegate;
    // The widgets belong to the view tree. These pointers do not keep them alive and turn null
    // when they are destroyed.
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::TableView> m_videoTableView;
    QPointer<platform::ImageView> m_videoEmptyIcon;
    QPointer<platform::Label> m_videoEmptyLbl;
    QPointer<KivUploadPickerBar> m_bottomBar;
};
