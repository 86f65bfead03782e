// The cloud's XML documents read into records: the version file and the
// feedback history.

#include "support/FuzzSupport.h"

#include "api/records/KivAppGradeResp.h"
#include "api/records/KivFeedBackIssueResp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document = fuzz::bytes(data, size);
    if (const auto grade = KivAppGradeResp::parseXml(document))
        grade->description();
    if (const auto issues = KivFeedBackIssueResp::parseXmlData(document)) {
        for (const KivFeedBackIssueResp& issue : *issues)
            issue.description();
    }
    return 0;
}
