#pragma once

#include "api/records/KivFileListResp.h"
#include "platform/media/MediaPlayerOptions.h"

#include <QString>

// What a tap on a folder-browser row opens, and the checks on the way: the
// document size limit, the player's parameters and which stream addresses the
// player may be given.
class FileOpenRules {
public:
    FileOpenRules() = delete;

    // AtHomeOnly: a file that would open on the local network, tapped from
    // afar, where files do not open.
    enum class Kind { Folder, Stream, Picture, Document, AtHomeOnly, Nothing };

    // A document of this many bytes or more is not fetched for viewing.
    static constexpr qint32 kDocumentLimitBytes = 10485760;
    // The limit as the refusal names it, in megabytes.
    static constexpr int kDocumentLimitShown = 10;
    // The queue priority of a view-only fetch, ahead of queued downloads.
    static constexpr int kViewFetchPriority = 8;
    static constexpr double kWmvMinBufferedSeconds = 5.0;

    // Folders open in both modes; files open only on the local network, by
    // the first kind of audio, video, picture and document their path has.
    static Kind openByKind(const KivFileListResp& entry, bool remote);

    // The entry's size as a signed 32-bit number: a number beyond the range
    // reads as the largest value, a text without digits as 0.
    static qint32 documentSize(const QString& sizeText);
    static bool isDocumentTooBig(const QString& sizeText);

    // A "wmv" address (exactly lower case) buffers longer; a phone does not
    // deinterlace.
    static platform::MediaPlayerOptions playerParams(const QString& streamUrl, bool phone);

    // The decoded stream address the router handed out may reach the player
    // only as http or https from the host of the router's file service.
    static bool isPlayableStream(const QString& streamUrl, const QString& fileServiceHost);
};
