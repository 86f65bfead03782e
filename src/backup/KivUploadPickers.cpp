#include "backup/KivUploadPickers.h"

#include "backup/KivFileUploadSelectView.h"
#include "shell/KivPlaceholderViewController.h"

KivUploadPickers& KivUploadPickers::shared() {
    static KivUploadPickers pickers;
    return pickers;
}

QWidget* KivUploadPickers::makeUploadSelectView(const QRectF& frame,
                                                KivFileUploadSelectViewDelegate* delegate) {
    auto* sheet = new KivFileUploadSelectView(frame);
    sheet->setDelegate(delegate);
    return sheet;
}

platform::ViewController* KivUploadPickers::makeUploadAlbumSelectVC(const QString&,
                                                                    FileMngVCDelegate*) {
    return new KivPlaceholderViewController(QStringLiteral("KivUploadAlbumSelectVC"),
                                            QStringLiteral("file_upload_album_select_title"));
}

platform::ViewController* KivUploadPickers::makeUploadVideoSelectVC(const QString&,
                                                                    FileMngVCDelegate*) {
    return new KivPlaceholderViewController(QStringLiteral("KivUploadVideoSelectVC"),
                                            QStringLiteral("file_upload_video_select_title"));
}

platform::ViewController* KivUploadPickers::makeUploadFileSelectVC(const QString&, const QString&,
                                                                   FileMngVCDelegate*) {
    return new KivPlaceholderViewController(QStringLiteral("KivUploadFileSelectVC"),
                                            QStringLiteral("file_select_up_file"));
}
