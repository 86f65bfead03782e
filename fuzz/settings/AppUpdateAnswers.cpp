// The settings menu's peer answers: the store's lookup answer read into an
// update record, the cloud's version file completing it, and the unread
// feedback count.
//
// Input: one flags byte, then the answer's bytes.
//   bit 0  the unread-count answer instead of the store's
//   bit 1  an HTTP status other than 200
//   bit 2  the bytes are (also) the version file

#include "support/FuzzSupport.h"

#include "settings/KivAppUpdateCheck.h"
#include "settings/KivSettingMenuRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QByteArray answer = fuzz::bytes(data + 1, size - 1);
    const int status = flags & 2 ? 500 : 200;
    if (flags & 1) {
        const std::optional<QString> count =
            KivSettingMenuRules::unreadCountFromAnswer(status, answer);
        fuzz::require(status == 200 || !count, "only a 200 answer is read");
        if (count)
            KivSettingMenuRules::showsUnreadCount(*count);
        return 0;
    }
    std::optional<KivAppGradeResp> grade = KivAppUpdateCheck::fromStoreAnswer(status, answer);
    fuzz::require(status == 200 || !grade, "only a 200 answer makes a record");
    if (!grade)
        grade = KivAppGradeResp();
    if (flags & 4)
        KivAppUpdateCheck::applyVersionFile(*grade, status, answer);
    KivAppUpdateCheck::alertFor(grade, QStringLiteral("1.2.1"));
    const QString sizeText = KivAppUpdateCheck::sizeText(grade->size);
    fuzz::require(sizeText.endsWith(QLatin1String("MB")), "a size in megabytes");
    return 0;
}
