#pragma once

#include "storage/UploadPickers.h"

// The upload sheet and pickers of this subsystem, as the folder browser asks
// for them.
class KivUploadPickers : public UploadPickers {
public:
    static KivUploadPickers& shared();

    QWidget* makeUploadSelectView(const QRectF& frame,
                                  KivFileUploadSelectViewDelegate* delegate) override;
    platform::ViewController* makeUploadAlbumSelectVC(const QString& uploadTargetPath,
                                                      FileMngVCDelegate* delegate) override;
    platform::ViewController* makeUploadVideoSelectVC(const QString& uploadTargetPath,
                                                      FileMngVCDelegate* delegate) override;
    platform::ViewController* makeUploadFileSelectVC(const QString& currtPathStr,
                                                     const QString& uploadTargetPath,
                                                     FileMngVCDelegate* delegate) override;
};
