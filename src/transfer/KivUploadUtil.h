#pragma once

#include "platform/system/OperationQueue.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivFileUploadRecord.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <future>
#include <memory>
#include <optional>

// The base of the upload tasks: moves a phone file to the router block by
// block, on the local network ("upload_meta", one block per call) or through
// the cloud's file relay (a whole run per call). It keeps no transfer state
// of its own but the count of failed steps in a row; offsets, block numbers
// and names live on the record, so a new task for the same record goes on
// where the last one stopped.
//
// Every request blocks the worker thread the task runs on, until a cancel
// ends it (the completion notice excepted, which goes on by design); the
// record's monitor is held across a local block and across the relay's block
// loop, so two tasks on one record never interleave their blocks. The subclasses turn
// results into record states in the two hooks, which run on the worker inside
// the monitor (a call without a record excepted).
class KivUploadUtil : public platform::Operation {
public:
    static constexpr qint32 kBlockSize = BlockFileProtocol::kUploadBlockSize;
    // A failing step gives up once the counter exceeds the limit plus one:
    // at the seventh failure in a row.
    static constexpr int kFailureLimit = 5;
    static constexpr int kRelayBlockPauseMs = 15000;
    static constexpr int kRelayNoticePauseMs = 5000;
    static inline const QString kFinishNotification =
        QStringLiteral("NotificationFileUploadFinishRefresh");

    KivUploadUtil();
    ~KivUploadUtil() override;

    // Sends the record's block at uploadedSize to the router's file service
    // and advances the record when the router stored it. Nothing is sent
    // (and no hook called) when the task is cancelled or no session exists.
    void uploadFileBlock(const KivFileUploadRecordPtr& record);

    // A whole relayed upload, fresh or resumed by sqNum and upload_ip.
    void remoteUploadFile(const KivFileUploadRecordPtr& record);
    // "upload_file_info", then the lookup and the block loop.
    void remoteRequestUploadFile(const KivFileUploadRecordPtr& record, qint32 blockSize);
    // The data-server lookup; keeps the address on the record and saves it.
    bool remoteGetUploadServerIP(const KivFileUploadRecordPtr& record);
    // Blocks sqNum to sqMax under the record's monitor, then the notice.
    void remoteDoUploadFile(const KivFileUploadRecordPtr& record);
    // One try of block sqNum.
    void remoteUploadFileBlockFromCloudByResid(const KivFileUploadRecordPtr& record);
    // "upload_file_end", retried after pauses until accepted or given up.
    void remoteNoticeRouterUploadFileEnd(const KivFileUploadRecordPtr& record);

    void cancelUploadOperation();

    // Result hooks, empty here.
    virtual void uploadBlockSuccess(const KivFileUploadRecordPtr& record);
    virtual void uploadBlockFail(const KivFileUploadRecordPtr& record);

    // Failed steps in a row; touched only by the worker.
    qint32 iUploadBlockFailedCount() const { return m_failedCount; }
    void setIUploadBlockFailedCount(qint32 count) { m_failedCount = count; }

    // The router has taken the whole file of the record last worked on: the
    // answer to its final local block, or the relay's answer to the notice.
    // Only then is an upload complete; bytes counted before it are progress.
    bool wholeFileConfirmed() const { return m_confirmed; }

    // Whether the router must be asked what it holds of the record's local
    // upload before anything more is sent: a block went and neither its
    // answer nor a question since has settled what became of it. For a
    // record this task has not sent for, the record's own blockInDoubt.
    // What the record keeps of it at the end of a run.
    bool routerMustBeAsked(const KivFileUploadRecord& record) const;

protected:
    // A local block is about to go whose answer may never come (a pause, a
    // lost link, the app killed): the record now has blockInDoubt set, and
    // what a restart must know of it is to be kept before it goes. Runs on
    // the worker inside the record's monitor; empty here.
    virtual void keepBlockInDoubt(const KivFileUploadRecordPtr& record);

private:
    struct Block {
        QString path;
        quint64 offset = 0;
        qint64 length = 0;
        QByteArray bytes;
        QString md5;
    };
    // The block at offset: the one read ahead when it is that block, else
    // read now. Its bytes are short of length when the file shrank.
    Block takeBlock(const QString& path, quint64 offset, qint64 length, bool withMd5);
    // Starts reading (and digesting) the block after this one while this
    // one is on its way.
    void readAhead(const QString& path, quint64 offset, qint64 length, bool withMd5);
    // One failed relay step: true when it was the one that gives up.
    bool relayStepFailed(const KivFileUploadRecordPtr& record);
    static void postFinished(const KivFileUploadRecordPtr& record);
    // The router holds the record's bytes up to next.
    void localBlockTaken(const KivFileUploadRecordPtr& record, quint64 next);
    // Asks the router what it holds of a local upload left open and sets
    // the record by it; false when that already settled this call's try.
    bool settleWithRouter(const KivFileUploadRecordPtr& record,
                          const BlockFileProtocol::Session& session);

    qint32 m_failedCount = 0;
    std::optional<std::future<Block>> m_ahead;
    bool m_confirmed = false;
    // The relay took something of this run's file (its announcement, a
    // block, or perhaps a notice whose answer never came): it knows the
    // upload, whatever fails next.
    bool m_relayKnowsUpload = false;
    // The router path whose local upload this task last looked at, and the
    // one whose router must be asked what it holds before the next block.
    QString m_lastTarget;
    QString m_unsureOf;
};

using KivUploadUtilPtr = std::shared_ptr<KivUploadUtil>;
