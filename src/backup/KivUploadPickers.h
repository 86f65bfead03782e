#pragma once

#include "storage/FileUploadPickers.h"

// The upload sheet and pickers of this subsystem, as the folder browser asks
// for them.
class KivUploadPickers : public FileUploadPickers {
public:
    static KivUploadPickers& shared();

    QWidget* makeUploadSelectView(const QRectF& frame,
                                  KivFileUploadSelectViewDelegate* delegate) override;
    platform::ViewController* makePicker(Kind kind, const QString& targetPath,
                                         FileMngVCDelegate* delegate,
                                         const QString& startFolder) override;
};
