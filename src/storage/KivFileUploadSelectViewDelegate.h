#pragma once

// The choices of the upload-type sheet that the folder browser opens when the
// upload button is pressed with nothing selected. The sheet removes itself
// after any choice, its cancel button or a tap on its background.
class KivFileUploadSelectViewDelegate {
public:
    virtual ~KivFileUploadSelectViewDelegate() = default;
    // Albums.
    virtual void KivFileUploadSelectViewPhotoDidSelect() {}
    virtual void KivFileUploadSelectViewVideoDidSelect() {}
    // Files of the phone's own folders.
    virtual void KivFileUploadSelectViewOtherDidSelect() {}
};
