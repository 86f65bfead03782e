#pragma once

#include "transfer/KivFileUploadRecord.h"

// How one file upload task ended, heard on the task's worker thread; a
// receiver that touches the screen moves to the main thread itself. At most
// one of the two arrives per task.
class KivUploadFileDelegate {
public:
    virtual ~KivUploadFileDelegate() = default;
    virtual void kivFileUploadSuccess(const KivFileUploadRecordPtr& record) = 0;
    // The record's blockInDoubt says whether the router must still be asked
    // what it holds before the file is sent again.
    virtual void kivFileUploadFail(const KivFileUploadRecordPtr& record) = 0;
    // A block is about to go whose answer may never come (blockInDoubt is
    // set): a receiver that keeps the record where the transfer database
    // does not keeps that now. Heard before the block goes, inside the
    // record's monitor.
    virtual void kivFileUploadBlockInDoubt(const KivFileUploadRecordPtr& record) { (void)record; }
};
