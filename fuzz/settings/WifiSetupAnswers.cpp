// The Wi-Fi screen's and the setup wizard's peer answers: the router's Wi-Fi
// values, the WAN type detection and the setting's answer.
//
// Input: one flags byte, then the answer's bytes.
//   bit 0  an HTTP status other than 200

#include "support/FuzzSupport.h"

#include "settings/KivInitSettingFlow.h"
#include "settings/KivWiFiRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int status = data[0] & 1 ? 500 : 200;
    const QString answer = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));

    const KivWiFiRules::Info info = KivWiFiRules::parseInfo(answer);
    KivWiFiRules::nameRejection(info.name24g);
    KivWiFiRules::passwordRejection(info.password24g, true);
    KivWiFiRules::isUnchanged(info, info.name24g, info.name5g, info.password24g);

    KivInitSettingFlow::detection(answer);
    const KivInitSettingFlow::Judgement judged = KivInitSettingFlow::settingAnswer(status, answer);
    fuzz::require(status == 200 || judged.outcome != KivInitSettingFlow::Outcome::Success,
                  "only a 200 answer is a success");
    fuzz::require(judged.outcome == KivInitSettingFlow::Outcome::ErrorCode || judged.code.isEmpty(),
                  "a code only with an error");
    return 0;
}
