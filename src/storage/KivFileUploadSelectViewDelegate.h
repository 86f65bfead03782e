#pragma once

// The choices of the upload-type sheet, each told while the sheet is still on
// screen, just before it removes itself. Cancel and the dimmed area tell nothing.
class KivFileUploadSelectViewDelegate {
public:
    virtual ~KivFileUploadSelectViewDelegate() = default;
    virtual void KivFileUploadSelectViewPhotoDidSelect() = 0;
    virtual void KivFileUploadSelectViewVideoDidSelect() = 0;
    virtual void KivFileUploadSelectViewOtherDidSelect() = 0;
};
