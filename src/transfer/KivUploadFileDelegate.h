#pragma once

#include "transfer/KivFileUploadRecord.h"

// How one file upload task ended, heard on the task's worker thread; a
// receiver that touches the screen moves to the main thread itself. At most
// one of the two arrives per task.
class KivUploadFileDelegate {
public:
    virtual ~KivUploadFileDelegate() = default;
    virtual void kivFileUploadSuccess(const KivFileUploadRecordPtr& record) = 0;
    virtual void kivFileUploadFail(const KivFileUploadRecordPtr& record) = 0;
};
