#pragma once

#include "platform/data/PositionalFile.h"
#include "platform/system/OperationQueue.h"
#include "transfer/BlockFileProtocol.h"
#include "transfer/KivFileDownloadRecord.h"

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <memory>

// The base of the download tasks: moves one file from the router into the
// local file a download record names, block by block, on the local network
// (one "download" per call) or through the cloud's file relay (a whole run per
// call). It keeps no state of its own but the count of relay tries in a row
// that brought nothing; the progress lives on the record, so a new task for
// the same record goes on where the last one stopped.
//
// Every request blocks the worker thread the task runs on. The task's
// cancelled flag is read before and after each request, and a cancel ends a
// request under way at once, so a pause frees the worker. Without a session
// token nothing is sent and the record is left as it is.
//
// Local file writes are positional: a local block lands at the record's
// downloadedSize, relay block sq at (sq - 1) x 524288, so a block fetched
// again after an interruption overwrites its own bytes and nothing else. The
// local file stays open from its first block to the end of the run (see
// closePhoneFile), and a local block's payload goes into it while the answer
// is still arriving.
class KivDownloadUtil : public platform::Operation {
public:
    static constexpr qint32 kRelayBlockSize = BlockFileProtocol::kRelayDownloadBlockSize;
    // One relay block is asked for at most this often in a row, with a pause
    // after each failure but the last.
    static constexpr int kRelayBlockTries = 5;
    static constexpr int kRelayBlockPauseMs = 5000;
    // The relay start ("download_file_info" and the lookup) is tried at most
    // this often in a row, without pause.
    static constexpr int kRelayStartTries = 7;

    KivDownloadUtil();
    ~KivDownloadUtil() override;

    // The record the task was made for (the queue's duplicate test and its
    // cancels look at it).
    virtual KivFileDownloadRecordPtr fileRecord() const = 0;

    // Called on the worker after every stored block, and when a local block
    // fails or the relay gives up. Empty here.
    virtual void downloadBlockSuccess() {}
    virtual void downloadBlockFail() {}

    // One local block at the record's downloadedSize, under the record's
    // monitor for the whole step (request included). A block counts only when
    // its header announces exactly the payload that follows and that payload
    // does not reach past the record's fileSize; downloadedSize then grows by
    // that payload's length.
    void downloadFileBlock(const KivFileDownloadRecordPtr& record);
    // The record's remaining relay blocks; returns when the file is complete,
    // the task is cancelled, the session ended or the relay gave up. A run
    // that starts over (no block number yet, or no data server known)
    // truncates the local file and counts from 0.
    void remoteDownloadFile(const KivFileDownloadRecordPtr& record);
    // The relay start: "download_file_info", the lookup and then the blocks.
    void remoteRequestDownloadFile(const KivFileDownloadRecordPtr& record, qint32 blockSize);
    // One try of block sqNum from the record's data server.
    void remoteDownloadFileBlockFromCloudByResid(const KivFileDownloadRecordPtr& record);
    // Looks up the data server holding the transfer and keeps its address on
    // the record (saved when the record is kept in the database).
    bool remoteGetDownloadServerIP(const KivFileDownloadRecordPtr& record);
    // Cancels the task (once) and, when asked, removes the local file. The
    // record is not changed.
    void cancelDownloadAndRemoveFile(const KivFileDownloadRecordPtr& record, bool isRemove);

    // Relay tries in a row that have not brought what was asked; touched only
    // by the worker.
    qint64 cloundReqCount() const { return m_cloundReqCount; }

    // A task this one replaces (cancelled, possibly still finishing its block
    // in flight). The run waits until that one has ended, so the two never
    // move the same record at once. Set before the task is queued.
    void setReplacedTask(const platform::OperationPtr& replaced) { m_replaced = replaced; }

    // Makes the missing local file of path, empty, without its folders.
    static bool makeEmptyFile(const QString& path);

protected:
    // The subclasses' runs begin with it.
    void waitForReplacedTask();

    // Before the first block of a file: what the record counts as stored must
    // still be in the phone file, for a file cleared away or cut short since
    // (a cleared cache, a deleted partial download) would otherwise be
    // completed around a hole. Locally the record counts downloadedSize, on
    // the relay the blocks before sqNum; a file that holds less starts again
    // from 0, emptied first so nothing of an older copy stays behind its end.
    // A missing file is made empty. False when it cannot be made (a name the
    // phone cannot hold, a folder in its place): nothing may be fetched then.
    bool startFromPhoneFile(const KivFileDownloadRecordPtr& record);

    // Writes at an offset of the existing file at path (never creating one),
    // through the file kept open since the last write to that path.
    bool writeAt(const QString& path, quint64 offset, const char* data, qint64 length);
    // Empties an existing file.
    bool truncateFile(const QString& path);
    // Lets the local file go; the subclasses call it when their run ends.
    void closePhoneFile() { m_phoneFile.close(); }

    // Whether the progress of a block just stored is due to be saved: the
    // first time, then once per kProgressSaveIntervalMs. The file's bytes are
    // written before the record moves, so a saved record never claims more
    // than the file holds; a crash between saves only costs the blocks since
    // the last one, fetched again on resume. Results (done, failed, the end of
    // a run) are always saved.
    bool progressSaveDue();
    static constexpr int kProgressSaveIntervalMs = 1000;

private:
    enum class BlockTry { Delivered, Failed, GaveUp, Stopped };
    BlockTry relayBlockTry(const KivFileDownloadRecordPtr& record);
    // Blocks from sqNum to sqMax while the task may go on.
    void relayBlockLoop(const KivFileDownloadRecordPtr& record);

    // Opens the phone file for path unless it is the one open.
    bool openPhoneFile(const QString& path);

    // A local block's payload put into the file while its answer arrives.
    struct ArrivingPayload {
        BlockFileProtocol::DownloadFrame frame{
            BlockFileProtocol::DownloadFrame::Problem::HeaderIncomplete};
        // Payload bytes in the file so far.
        qint64 written = 0;
        // Nothing more is written on the way (a frame that will not count, or
        // a failed write); the finished answer decides.
        bool failed = false;
    };
    // Arriving payload goes out in writes of at least this much (the last
    // piece excepted).
    static constexpr qint64 kArrivingWriteBytes = 64 * 1024;
    void storeArriving(ArrivingPayload& state, const QString& path, quint64 offset, quint64 wanted,
                       qint64 answerLength, QByteArrayView arrived);

    qint64 m_cloundReqCount = 0;
    platform::OperationPtr m_replaced;
    // This relay run goes on at a data server saved by an earlier one, and
    // no block came from there yet.
    bool m_relayResumed = false;
    // Touched only by the worker.
    platform::PositionalFile m_phoneFile;
    QElapsedTimer m_sinceProgressSave;
};

using KivDownloadUtilPtr = std::shared_ptr<KivDownloadUtil>;
