// Progress answers of the router's copy, move and delete tasks, read the way
// the folder browser reads them.
//
// Input: one byte whose value picks the task type (copy, move, delete or an
// unknown one), then the answer text.

#include "support/FuzzSupport.h"

#include "storage/FileTaskProgress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const QString types[] = {FileTaskProgress::kCopy, FileTaskProgress::kMove,
                                    FileTaskProgress::kDelete, QStringLiteral("other")};
    const QString& type = types[data[0] % 4];
    const QJsonObject answer = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1)).object();
    const FileTaskProgress::Reading r = FileTaskProgress::read(answer, type);
    fuzz::require(!std::isnan(r.ring), "a ring value");
    fuzz::require(!r.ended || r.ring == 1.0, "the end stands at the full ring");
    fuzz::require(r.endMessage.isNull() || r.ended, "an end message only at the end");
    return 0;
}
