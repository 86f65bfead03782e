#pragma once

#include "transfer/BlockFileProtocol.h"
#include "transfer/KivFileUploadRecord.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

// What the router holds of a local upload whose last block left it open: an
// answer that never came (the block may be stored, and the last one may have
// finished the file), one that refused, or a run that ended mid-block. Asked
// through the router's own listing of the folders involved and, for a copy
// that may be ours, its bytes, so that a resend neither makes a second copy
// nor fails against a file the router already finished.
//
// Worker threads only: every question is a blocking request.
class RouterUploadProbe {
public:
    // A file that has the target's size and name counts as our copy only when
    // its bytes at the block in doubt are ours; this many are looked at.
    static constexpr int kMaxCandidates = 4;
    // Download answers read to compare one block's bytes.
    static constexpr int kMaxReads = 64;

    struct Finding {
        enum class Kind {
            Unknown, // not settled: a question failed, was lost or cut, or a size was unreadable
            Partial, // it holds `held` bytes under `partName`; none and no name: nothing
            Whole    // it holds the whole file, the block in doubt included
        };
        Kind kind = Kind::Unknown;
        quint64 held = 0;
        QString partName;
    };

    // The record's state before the block in doubt, and that block's bytes
    // (the ones at uploadedSize). Once the cancellation (if any) is raised,
    // the question under way ends at once and the finding means nothing.
    static Finding inspect(const BlockFileProtocol::Session& session,
                           const KivFileUploadRecord::Fields& record, const QByteArray& block,
                           const std::shared_ptr<platform::Cancellation>& cancellation = nullptr);
};
