// JSON answers turned into records: every object found in the document, at
// any depth, is read by every record type, as the screens read the answer
// itself or the entries of its lists.

#include "support/FuzzSupport.h"

#include "api/records/HealthSleepEntity.h"
#include "api/records/KivAppGradeResp.h"
#include "api/records/KivAppListResp.h"
#include "api/records/KivFeedBackIssueResp.h"
#include "api/records/KivFileListResp.h"
#include "api/records/KivQuotaResp.h"
#include "api/records/KivRouterSatusResp.h"
#include "api/records/KivTerminalStatusResp.h"
#include "api/records/KivloginResp.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

void readAsRecords(const QVariantMap& dic) {
    KivAppGradeResp(dic).description();
    KivFeedBackIssueResp(dic).description();
    KivFileListResp(dic).description();
    KivQuotaResp{dic};
    KivRouterSatusResp{dic};
    KivTerminalStatusResp{dic};
    KivloginResp{dic};

    // An installed app merged with its catalogue entry, as the store lists do.
    const KivAppListResp app = KivAppListResp::initWithDicAndMergeObject(&dic, nullptr);
    const KivAppListResp merged = KivAppListResp::initWithDicAndMergeObject(&dic, &app);
    KivAppListResp::compareVersions(merged.app_version, merged.app_new_version);
    KivAppListResp::versionValue(merged.app_new_version);
    merged.getIconId();
    KivAppListResp::createKivAppSetupReqDict(merged, true);

    static const QDateTime now(QDate(2024, 2, 29), QTime(23, 30), Qt::UTC);
    const HealthSleepEntity period =
        HealthSleepEntity::parseDic(dic, now, [](const QString& key) { return key; });
    period.getModifyDic();
    period.isEqualTo(HealthSleepEntity(now));

    for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
        BaseEntity::boolValue(dic, it.key());
        BaseEntity::intValue(dic, it.key());
    }
}

void visit(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        readAsRecords(map);
        for (const QVariant& item : map)
            visit(item);
        break;
    }
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList())
            visit(item);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    visit(QJsonDocument::fromJson(fuzz::bytes(data, size)).toVariant());
    return 0;
}
