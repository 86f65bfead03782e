#pragma once

#include <QRectF>
#include <QString>

class FileMngVCDelegate;
class KivFileUploadSelectViewDelegate;
class QWidget;

namespace platform {
class ViewController;
}

// The upload screens the folder browser opens; they live in the album backup
// subsystem above it, so the application registers them at start-up. Until
// then there is no sheet and no picker (each call answers null).
//
// Main thread only.
class UploadPickers {
public:
    virtual ~UploadPickers() = default;

    // The registered makers, or null.
    static UploadPickers* shared();
    static void registerImplementation(UploadPickers* pickers);

    // The upload-type sheet with that frame, not yet added to any view.
    virtual QWidget* makeUploadSelectView(const QRectF& frame,
                                          KivFileUploadSelectViewDelegate* delegate) = 0;
    // The pickers, each uploading into the router folder uploadTargetPath and
    // telling the delegate once its uploads are queued.
    virtual platform::ViewController* makeUploadAlbumSelectVC(const QString& uploadTargetPath,
                                                              FileMngVCDelegate* delegate) = 0;
    virtual platform::ViewController* makeUploadVideoSelectVC(const QString& uploadTargetPath,
                                                              FileMngVCDelegate* delegate) = 0;
    // The local-file picker starting in the folder currtPathStr.
    virtual platform::ViewController* makeUploadFileSelectVC(const QString& currtPathStr,
                                                             const QString& uploadTargetPath,
                                                             FileMngVCDelegate* delegate) = 0;
};
