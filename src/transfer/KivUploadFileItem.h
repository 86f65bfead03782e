#pragma once

#include "transfer/KivUploadFileDelegate.h"
#include "transfer/KivUploadUtil.h"

#include <atomic>
#include <memory>
#include <mutex>

// Uploads one phone file (a file of the root folder, or a photo or video of
// the photo library) to one router path: one run on a worker of its queue.
// On the local network it sends block after block; through the relay it runs
// the relay upload once. It turns each block's result into the record's
// state, saves the record after every step and tells its callback how the
// upload ended (once).
class KivUploadFileItem : public KivUploadUtil {
public:
    // The file upload gives up at this many failed local blocks in a row.
    static constexpr int kLocalFailureLimit = 6;

    // Null for a null record and for a source that is gone (the record is
    // then marked failed and saved). The source's size is taken afresh; an
    // unfinished upload whose source changed its size since bytes were sent
    // starts again from 0.
    static std::shared_ptr<KivUploadFileItem>
    initWithUploadRecord(const KivFileUploadRecordPtr& record);
    ~KivUploadFileItem() override;

    // Null once the task has ended.
    KivFileUploadRecordPtr fileRecord() const;
    void setFileRecord(const KivFileUploadRecordPtr& record);

    // Not owned: once its owner lets it go, nothing more is sent to it.
    std::weak_ptr<KivUploadFileDelegate> callback() const;
    void setCallback(const std::weak_ptr<KivUploadFileDelegate>& callback);

    // Lets the record and the callback go.
    void clean();

    void uploadBlockSuccess(const KivFileUploadRecordPtr& record) override;
    void uploadBlockFail(const KivFileUploadRecordPtr& record) override;

protected:
    void main() override;
    void keepBlockInDoubt(const KivFileUploadRecordPtr& record) override;

private:
    explicit KivUploadFileItem(const KivFileUploadRecordPtr& record);
    // Cancels the task and lets its record and callback go.
    void end();
    // The pause a cancel means, unless the record was let go meanwhile.
    void pauseIfStillHeld(const KivFileUploadRecordPtr& record);
    void finishDone(const KivFileUploadRecordPtr& record);
    void finishFailed(const KivFileUploadRecordPtr& record);

    int m_reqCount = 0;
    std::atomic<bool> m_resultTold{false};
    mutable std::mutex m_mutex; // guards the two below
    KivFileUploadRecordPtr m_fileRecord;
    std::weak_ptr<KivUploadFileDelegate> m_callback;
};

using KivUploadFileItemPtr = std::shared_ptr<KivUploadFileItem>;
