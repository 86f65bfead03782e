#pragma once

// What an upload picker tells the folder browser that opened it: its uploads
// are queued and it has left the navigation stack. Main thread.
class FileMngVCDelegate {
public:
    virtual ~FileMngVCDelegate() = default;
    virtual void onFileUploadAnimation() = 0;
};
