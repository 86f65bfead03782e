#pragma once

#include <QRectF>
#include <QString>

class QWidget;
class FileMngVCDelegate;
class KivFileUploadSelectViewDelegate;

namespace platform {
class ViewController;
}

// The upload-type sheet and the upload pickers, which live above the storage
// browser; the application registers them at start-up. Until then the upload
// button opens nothing. Main thread only.
class FileUploadPickers {
public:
    enum class Kind { Album, Video, LocalFiles };

    virtual ~FileUploadPickers() = default;

    // The sheet, laid over a view with the given frame (the whole view); the
    // caller adds it. Null when there is none.
    virtual QWidget* makeUploadSelectView(const QRectF& frame,
                                          KivFileUploadSelectViewDelegate* delegate) = 0;
    // A new picker that uploads into targetPath and tells delegate when it is
    // done; the local-file picker starts in startFolder. The caller pushes it.
    virtual platform::ViewController* makePicker(Kind kind, const QString& targetPath,
                                                 FileMngVCDelegate* delegate,
                                                 const QString& startFolder) = 0;

    // The registered implementation, or null.
    static FileUploadPickers* shared();
    // Not owned; null unregisters.
    static void registerImplementation(FileUploadPickers* pickers);
};
