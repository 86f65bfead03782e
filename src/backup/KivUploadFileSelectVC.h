#pragma once

#include "platform/media/MediaPlayerOptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/ViewController.h"
#include "shell/widgets/ConfirmDialogView.h"
#include "storage/FileListCell.h"
#include "storage/FileMngVCDelegate.h"
#include "transfer/KivLocalFile.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// The account's download folder on the phone: walk into its folders and back
// along the path bar, open a file (preview or player), mark files and folders
// and upload them into the router folder uploadTargetPath, or delete them from
// the phone. The folder is read afresh at every appearance.
class KivUploadFileSelectVC : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public FileListCellDelegate,
                              public ConfirmDialogViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 56.0;
    static constexpr double kLineBtnWidth = 44.0;
    static constexpr double kPartFontSize = 14.0;
    static constexpr double kPartMaxWidth = 150.0;
    static constexpr double kBarHeight = 44.0;
    static constexpr double kBottomBarHeight = 45.0;

    // Shows a phone file: pictures and documents in the document preview,
    // audio and video in the media player, screens of the storage viewers
    // that the application registers here. Without one a press opens nothing.
    class FileOpener {
    public:
        virtual ~FileOpener() = default;
        virtual void openPreview(platform::ViewController* from, const QString& fullPath) = 0;
        // Presents the player modally from `from`; answers the player screen.
        virtual platform::ViewController*
        openPlayer(platform::ViewController* from, const QString& fullPath,
                   const platform::MediaPlayerOptions& options) = 0;
    };
    static void setFileOpener(FileOpener* opener);
    static FileOpener* fileOpener();

    explicit KivUploadFileSelectVC(QObject* parent = nullptr);

    QString currtPathStr() const { return m_currtPathStr; }
    void setCurrtPathStr(const QString& path) { m_currtPathStr = path; }
    QString uploadTargetPath() const { return m_uploadTargetPath; }
    void setUploadTargetPath(const QString& path) { m_uploadTargetPath = path; }
    FileMngVCDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(FileMngVCDelegate* delegate) { m_delegate = delegate; }
    const QList<KivLocalFilePtr>& fileListArray() const { return m_fileListArray; }
    // The last player screen presented (it stays until a newer one replaces it).
    platform::ViewController* movieVC() const { return m_movieVC; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadFileData();
    QStringList handleFilePath(const QString& path) const;
    // The size of the text drawn in font within maxSize, on the lines that fit.
    static QSizeF boundingRectWithSize(const QString& text, const QFont& font,
                                       const QSizeF& maxSize);
    void layoutFileDirToolBar(const QStringList& parts);
    void onFileSelectUpLoadViewBackPress();
    void onLineButtonPress();
    void onFileDirButtonTap(platform::Button* button);
    void onUploadButtonPress();
    void onDelecteButtonPress();
    void confirmDialogButtonTouchUpInside(ConfirmDialogView* dialog,
                                          int clickedButtonAtIndex) override;
    static bool isFileCanOpen(const QString& name);

    // ---- table ----
    int numberOfRows(platform::TableView*, int section) override;
    double heightForRow(platform::TableView*, const platform::IndexPath&) override;
    platform::TableViewCell* cellForRow(platform::TableView*,
                                        const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void selectedWithCell(FileListCell* cell) override;
    void fileCellPress(FileListCell* cell) override;

    platform::View* toolBarView() const { return m_toolBarView; }
    platform::Button* lineBtn() const { return m_lineBtn; }
    platform::TableView* fileListTable() const { return m_fileListTable; }
    platform::ImageView* folderEmptyIcon() const { return m_folderEmptyIcon; }
    platform::Label* folderEmptyLbl() const { return m_folderEmptyLbl; }
    platform::Button* uploadButton() const { return m_uploadButton; }
    platform::Button* deleteButton() const { return m_deleteButton; }

protected:
    void loadView() override;

private:
    void openPreview(const QString& fullPath);
    void openPlayer(const QString& fullPath);
    // Forgets the finished downloads of a deleted entry and of everything below it.
    static void forgetFinishedDownloads(const QString& filePhonePath);

    QString m_currtPathStr;
    QString m_uploadTargetPath;
    platform::DelegateRef<FileMngVCDelegate> m_delegate;
    QList<KivLocalFilePtr> m_fileListArray;
    QPointer<platform::ViewController> m_movieVC;
    QPointer<platform::TitleBar> m_titleBar;
    QPointer<platform::View> m_toolBarView;
    QPointer<platform::Button> m_lineBtn;
    QPointer<platform::TableView> m_fileListTable;
    QPointer<platform::ImageView> m_folderEmptyIcon;
    QPointer<platform::Label> m_folderEmptyLbl;
    QPointer<platform::Button> m_uploadButton;
    QPointer<platform::Button> m_deleteButton;
};
