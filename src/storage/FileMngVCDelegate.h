#pragma once

// Told by an upload picker, once its chosen uploads are queued and it has
// closed, to the screen that opened it.
class FileMngVCDelegate {
public:
    virtual ~FileMngVCDelegate() = default;
    virtual void onFileUploadAnimation() = 0;
};
