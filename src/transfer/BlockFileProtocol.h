#pragma once

#include "platform/network/HttpRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <memory>
#include <optional>

// Every request and answer by which file bytes move between the phone and the
// router's disks, in both directions and over both roads:
//
// - the router's block file service on the local network: "download" (one
//   block fetched per POST, the answer framed as a 4-byte big-endian header
//   length, a JSON header and the payload) and "upload_meta" (one block stored
//   per POST, the body framed the same way);
// - the cloud's file relay: control messages through the command relay
//   ("download_file_info", "upload_file_info", "upload_file_end"), the
//   data-server lookup, and numbered data blocks on the data server;
// - the "filelist" listing a folder download walks, locally and relayed.
//
// Block requests (both directions, both roads) may take their inactivity
// limit plus the time their bytes take at the block floor speed (a setting):
// a peer that sends a byte within each inactivity limit cannot hold a worker
// for ever. The bytes counted are those the phone asked for or sends, never
// what a peer announces: an answer announcing more than was asked for is
// refused at its head, so a peer cannot buy itself hours by announcing a
// long answer and trickling it.
//
// The builders make a request from values (never from text that could change
// the path, the query or a header: values go through the URL setters and
// percent-encoding), the readers check an answer defensively before using it,
// and send() blocks the calling worker thread for one exchange. Which request
// to send when, how often to retry and what to store belongs to the engines
// (downloads: KivDownloadUtil; uploads build on the same pieces).
//
// Numbers inside JSON bodies and query strings are decimal texts, never JSON
// numbers: sizes and offsets as signed 64-bit, block sizes and numbers as
// signed 32-bit.
//
// Thread-safe and stateless; the builders read nothing but their arguments.
class BlockFileProtocol {
public:
    BlockFileProtocol() = delete;

    // ---- fixed values ----
    static constexpr qint32 kRelayDownloadBlockSize = 524288;
    // Local and relayed upload blocks.
    static constexpr qint32 kUploadBlockSize = 262144;
    static constexpr const char* kLookupPath = "/filesys/res/getServerIp.do";
    static constexpr const char* kDataDownloadPath = "/filesys/res/download.do";
    static constexpr const char* kDataUploadPath = "/filesys/res/upload.do";
    // The "from" value of every data-block request.
    static constexpr const char* kFrom = "zavuzuroruz";
    // A download answer's JSON header is a few dozen bytes; anything beyond
    // this is not a header.
    static constexpr qint64 kMaxFrameHeaderBytes = 64 * 1024;
    // An upload's answer says whether the block was stored (and the router's
    // name for the file): a few dozen bytes of JSON.
    static constexpr qint64 kMaxUploadAnswerBytes = 64 * 1024;

    // What the exchanges need of the session, read once per exchange.
    struct Session {
        QString token;          // empty: no session, and nothing may be sent
        QString secretKey;      // the relay's cipher key
        QString fileServiceUrl; // the router's file service; empty when unknown
        bool hasToken() const { return !token.isEmpty(); }
    };
    static Session currentSession();

    // ---- block arithmetic of the relay ----
    // The road's block size, or the file's size when it is not larger.
    static qint32 blockSizeFor(quint64 fileSize, qint32 roadBlockSize);
    // Blocks of blockSize covering the file: rounded up when the file is
    // larger than one block, otherwise 1.
    static qint32 blockCount(quint64 fileSize, qint32 blockSize);
    // Where block sq (counted from 1) starts, and how many bytes it holds.
    static quint64 blockOffset(qint32 sq, qint32 blockSize);
    static quint64 blockLength(qint32 sq, quint64 fileSize, qint32 blockSize);

    // ---- local download ("download") ----
    // The router sizes its blocks, yet never sends more than the file holds
    // past the offset: wanted is that many bytes (0: not known, then only the
    // block answer limit bounds it). The answer may hold its frame and at most
    // that many payload bytes.
    static platform::HttpRequest downloadRequest(const Session& session, const QString& routerPath,
                                                 quint64 offset, quint64 wanted = 0);
    static qint64 downloadAnswerLimit(quint64 wanted);

    // Where the payload lies inside a download answer; nothing is copied.
    struct DownloadFrame {
        enum class Problem {
            None,
            NoHeaderLength,    // fewer than 4 bytes
            HeaderPastEnd,     // the header length runs past the answer
            HeaderTooLarge,    // longer than kMaxFrameHeaderBytes
            HeaderNotObject,   // the header is no JSON object
            NoBlockSize,       // no readable "block_size"
            ZeroBlockSize,     // "block_size" is 0
            BlockSizeMismatch, // the payload is not "block_size" bytes long
            LongerThanWanted,  // more payload than the bytes asked for
            HeaderIncomplete   // only part of the answer is at hand, not yet its header
        };
        Problem problem = Problem::None;
        // As the header gives it; -1 when it gives none that can be read.
        qint64 blockSize = -1;
        qsizetype payloadOffset = 0;
        qsizetype payloadLength = 0;
        bool ok() const { return problem == Problem::None; }
    };
    // A block is usable only when its header announces exactly the payload
    // that follows it, that payload is not empty and (with wanted above 0)
    // not longer than wanted.
    static DownloadFrame readDownloadFrame(const QByteArray& answer, quint64 wanted = 0);
    // The same from the first bytes of an answer of answerLength bytes still
    // arriving: HeaderIncomplete until the header is there, then what the
    // whole answer will read as once the rest arrives whole.
    static DownloadFrame readDownloadFrame(QByteArrayView arrived, qint64 answerLength,
                                           quint64 wanted = 0);
    static const char* problemText(DownloadFrame::Problem problem);

    // ---- local upload ("upload_meta") ----
    struct UploadMeta {
        // The router's name for the upload from an earlier answer
        // ("filename") when there is one, else the target's router path.
        QString path;
        quint64 offset = 0;
        quint64 fileSize = 0;
        // The block's digest when the caller made it already; empty: made here.
        QString blockMd5;
    };
    // 4-byte big-endian meta length, the meta JSON, then the block.
    static QByteArray uploadMetaBody(const UploadMeta& meta, const QByteArray& block);
    static platform::HttpRequest uploadMetaRequest(const Session& session, const UploadMeta& meta,
                                                   const QByteArray& block);
    struct UploadMetaAnswer {
        // The router's name for the file being written, from any answer that
        // has one (whatever its status); null otherwise.
        QString filename;
        // Status 200 and a JSON object whose "error_code" is missing or 0.
        bool stored = false;
    };
    static UploadMetaAnswer readUploadMetaAnswer(const platform::HttpRequest& answered);

    // ---- relay control messages ----
    // The sealed {"message": {"method", "access_token", arguments...}}.
    static platform::HttpRequest relayMessageRequest(const Session& session, const QString& method,
                                                     const QVariantMap& arguments);
    static QVariantMap downloadFileInfoArguments(const QString& resid, const QString& routerPath,
                                                 qint32 blockSize);
    static QVariantMap uploadFileInfoArguments(const QString& resid, const QString& routerPath,
                                               quint64 fileSize, qint32 blockSize);
    static QVariantMap uploadFileEndArguments(const QString& resid, const QString& serverAddress);
    // The router's own answer carried inside a relay answer: the relay's
    // envelope opened with the key, its Base64 "response" read as a JSON
    // object. Null for no answer, one that cannot be opened or read, one
    // without "response", and (when requireStatus200) any status but 200.
    // The relay's own "error_code" beside "response" is not looked at.
    static std::optional<QVariantMap> readRelayAnswer(const platform::HttpRequest& answered,
                                                      const QString& key, bool requireStatus200);
    // "error_code" missing, or 0 as a number or a text.
    static bool isAccepted(const QVariantMap& answer);

    // ---- data-server lookup ----
    // Download form: POST, body the sealed {"message": {"resid"}}.
    static platform::HttpRequest downloadLookupRequest(const Session& session,
                                                       const QString& resid);
    // Upload form: GET, no body.
    static platform::HttpRequest uploadLookupRequest(const Session& session);
    // The data server's address from a plain JSON answer whose "error_code"
    // is missing or 0; only a host[:port] is taken (anything else could
    // move the data requests elsewhere than a host).
    static std::optional<QString> readLookupAnswer(const platform::HttpRequest& answered);

    // ---- data blocks ----
    // The block's address on the data server, "from", "resid", "sq" (and for
    // uploads "mb") in this order. The port is the address's own when it has
    // one, else the data-server port setting. Empty for an address that is
    // not a host[:port].
    static QString dataBlockUrl(const QString& serverAddress, const char* path,
                                const QString& resid, qint32 sq, std::optional<qint32> blockCount);
    // blockLength: the bytes block sq holds; a longer answer is refused.
    static platform::HttpRequest dataBlockDownloadRequest(const Session& session,
                                                          const QString& serverAddress,
                                                          const QString& resid, qint32 sq,
                                                          quint64 blockLength);
    static platform::HttpRequest dataBlockUploadRequest(const Session& session,
                                                        const QString& serverAddress,
                                                        const QString& resid, qint32 sq,
                                                        qint32 blockCount, const QByteArray& block);
    // Whether the data server stored an uploaded block: status 200, and a
    // body that is empty or a JSON object whose "error_code" is missing or 0.
    static bool dataBlockStored(const platform::HttpRequest& answered);

    // ---- folder listings ("filelist", whole folder, by name, descending) ----
    static platform::HttpRequest localListingRequest(const Session& session, const QString& folder);
    static platform::HttpRequest relayListingRequest(const Session& session, const QString& folder);
    // The listing object of a status-200 answer, local (plain JSON) or
    // relayed (either the sealed form or, with the answer header
    // "X-encrypt: false", Base64 of zlib data of Base64 of the JSON). Only an
    // object whose "list" is an array is a listing.
    //
    // A router may list a name its disk holds in bytes that are no UTF-8:
    // such an entry cannot be named back to it, and the rest of the listing
    // still counts. Its entry is left out of "list"; unreadable holds its
    // path as far as it reads (the bytes that do not shown as U+FFFD).
    struct FolderListing {
        QVariantMap listing;
        QStringList unreadable;
    };
    static std::optional<FolderListing> readFolderListing(const platform::HttpRequest& answered,
                                                          bool relayed, const QString& key);
    // The same, the entries left out unsaid.
    static std::optional<QVariantMap> readListing(const platform::HttpRequest& answered,
                                                  bool relayed, const QString& key);

    // ---- sending ----
    // Worker threads only: sends one request and waits for its end, or for
    // the cancellation (if any) to end it: then it comes back with no answer
    // and "cancelled" set.
    static platform::HttpRequest
    send(platform::HttpRequest request,
         const std::shared_ptr<platform::Cancellation>& cancellation = nullptr);
};
