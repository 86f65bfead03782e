#pragma once

#include "transfer/KivDownloadFileDelegate.h"
#include "transfer/KivDownloadUtil.h"

#include <atomic>
#include <memory>
#include <mutex>

// Fetches one router file into the phone: one run on a worker of the download
// queue, until the file is complete, a block fails, the task is cancelled or
// the session ends. It keeps the record's state and dates, saves the record
// after every step when it is kept in the transfer database, hands it to the
// store once more at the end in any case, and tells its result to its
// callback.
class KivDownloadFileItem : public KivDownloadUtil {
public:
    // Null for a null record. Makes the empty local file when none is there.
    static std::shared_ptr<KivDownloadFileItem>
    initWithDownloadRecord(const KivFileDownloadRecordPtr& record);
    ~KivDownloadFileItem() override;

    KivFileDownloadRecordPtr fileRecord() const override;
    void setFileRecord(const KivFileDownloadRecordPtr& record);

    // The result's receiver, not owned: once its owner lets it go, nothing
    // more is sent to it.
    std::weak_ptr<KivDownloadFileDelegate> callback() const;
    void setCallback(const std::weak_ptr<KivDownloadFileDelegate>& callback);

    // Set by callers that know the local copy is already complete: the run
    // then reports success at once without a request. Nothing sets it by itself.
    bool isFileSizeOk() const { return m_isFileSizeOk.load(); }
    void setIsFileSizeOk(bool ok) { m_isFileSizeOk.store(ok); }
    // Whether the local file exists and has the record's size.
    bool getIsFileSizeOk() const;

    // Cancels the task, keeps the partial file and drops the callback. Any thread.
    void stop();
    // Cancels the task (once) and drops the callback. Any thread.
    void clean();

    void downloadBlockSuccess() override;
    void downloadBlockFail() override;

protected:
    void main() override;

private:
    explicit KivDownloadFileItem(const KivFileDownloadRecordPtr& record);
    template <typename Call> void tell(Call call);

    std::atomic<bool> m_isFileSizeOk{false};
    mutable std::mutex m_mutex; // guards the two below
    std::weak_ptr<KivDownloadFileDelegate> m_callback;
    KivFileDownloadRecordPtr m_fileRecord;
};

using KivDownloadFileItemPtr = std::shared_ptr<KivDownloadFileItem>;
