// The router action, guest Wi-Fi, administrator password and firmware
// screens' readings of the router's answers: the guest network's settings and
// the save's answer, the password change's answer, the firmware information
// and the download's progress; and the duration text typed or shown.
//
// Input: one flags byte, then the answer's bytes.
//   bit 0  an HTTP status other than 200
//   bit 1  the answer carries an error code (its first line)

#include "support/FuzzSupport.h"

#include "settings/GuestWiFiRules.h"
#include "settings/SettingAdminPassRules.h"
#include "settings/SettingUpGradeRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QString answer = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    const int status = flags & 1 ? 500 : 200;
    const QString code = flags & 2 ? answer.section(u'\n', 0, 0) : QString();

    if (const std::optional<GuestWiFiRules::Info> info = GuestWiFiRules::parseInfo(answer)) {
        GuestWiFiRules::saveRejection(info->open ? "1" : "0", info->password, info->duration);
        const qint64 hours = GuestWiFiRules::durationValue(info->duration);
        fuzz::require(hours <= 2147483647 && hours >= -2147483647, "the duration saturates");
    }
    const GuestWiFiRules::SaveVerdict saved = GuestWiFiRules::saveVerdict(status, answer, code);
    fuzz::require(!saved.success || status == 200, "a save succeeds only with a 200 answer");

    const SettingAdminPassRules::Verdict changed =
        SettingAdminPassRules::answerVerdict(status, answer, code);
    fuzz::require(!changed.success || status == 200, "a change succeeds only with a 200 answer");
    SettingAdminPassRules::passwordRejection(answer);

    SettingUpGradeRules::parseFirmwareInfo(answer);
    const SettingUpGradeRules::Progress p = SettingUpGradeRules::parseProgress(answer);
    fuzz::require(!SettingUpGradeRules::isComplete(p.value) || !p.text.isEmpty(),
                  "only a stated percentage completes");
    SettingUpGradeRules::leadingFloat(answer);
    return 0;
}
