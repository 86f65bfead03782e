/*
 * Creates the upload sheet and the picker screens for a caller that knows only their kind. A
 * picker gets its target path and delegate before it is returned, so both are in place before the
 * caller can show it. The objects are made without a parent, which leaves their ownership to the
 * caller.
 */
#include "backup/KivUploadPickers.h"

#include "backup/KivFileUploadSelectView.h"
#include "backup/KivUploadAlbumSelectVC.h"
#include "backup/KivUploadFileSelectVC.h"
#include "backup/KivUploadVideoSelectVC.h"

KivUploadPickers& KivUploadPickers::shared() {
    // Created on the first call and kept until the program ends.
    static KivUploadPickers pickers;
    return pickers;
}

QWidget* KivUploadPickers::makeUploadSelectView(const QRectF& frame,
                                                KivFileUploadSelectViewDelegate* delegate) {
    auto* sheet = new KivFileUploadSelectView(frame);
    sheet->setDelegate(delegate);
    return sheet;
}

platform::ViewController* KivUploadPickers::makePicker(Kind kind, const QString& targetPath,
                                                       FileMngVCDelegate* delegate,
                                                       const QString& startFolder) {
    switch (kind) {
    case Kind::Album: {
        auto* picker = new KivUploadAlbumSelectVC;
        picker->setUploadTargetPath(targetPath);
        picker->setDelegate(delegate);
        return picker;
    }
    case Kind::Video: {
        auto* picker = new KivUploadVideoSelectVC;
        picker->setUploadTargetPath(targetPath);
        picker->setDelegate(delegate);
        return picker;
    }
    case Kind::LocalFiles:
        // Leaves the switch for the file picker below, the only one that uses startFolder.
        break;
    }
    auto* picker = new KivUploadFileSelectVC;
    picker->setCurrtPathStr(startFolder);
    picker->setUploadTargetPath(targetPath);
    picker->setDelegate(delegate);
    return picker;
}
