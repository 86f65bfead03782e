// The Wi-Fi health screen's answers as the router sends them: a
// "get_health_mode" answer read into the mode, the master switch and the
// periods, each period read into its row's and the editor's texts.
//
// Input: the answer's text.

#include "support/FuzzSupport.h"

#include "api/records/HealthSleepEntity.h"
#include "routerapps/HealthAnswer.h"
#include "routerapps/HealthModes.h"
#include "routerapps/HealthSleepDays.h"
#include "routerapps/SleepEditRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HealthAnswer answer = HealthAnswer::parse(QString::fromUtf8(fuzz::bytes(data, size)));
    if (!answer.readable)
        return 0;
    if (const HealthMode* mode = HealthModes::find(answer.intensity)) {
        int step = 0;
        for (int tick = 0; tick < 2 * mode->cycle; ++tick) {
            step = HealthModes::nextStep(answer.intensity, step);
            fuzz::require(step >= 0 && step < mode->cycle, "wave step within its cycle");
        }
    }
    const auto key = [](const QString& k) { return k; };
    for (const QVariant& entry : answer.list) {
        const HealthSleepEntity period = HealthSleepEntity::parseDic(entry.toMap(), key);
        HealthSleepDays::timeSpan(period);
        HealthSleepDays::rowNames(period.repeat_day(), key);
        const QList<bool> days = HealthSleepDays::selectedDays(period.repeat_day());
        fuzz::require(days.size() == HealthSleepDays::kDays, "seven weekday buttons");
        // The buttons' code selects the same buttons again.
        fuzz::require(HealthSleepDays::selectedDays(HealthSleepDays::repeatDay(days)) == days,
                      "weekday code round trip");
        for (const QString& t :
             {period.start_h(), period.start_m(), period.end_h(), period.end_m()}) {
            const int row = SleepEditRules::rowForText(t, SleepEditRules::kMinutes);
            fuzz::require(
                row < 0 || (row >= 0 && row < SleepEditRules::rowCount(SleepEditRules::kMinutes)),
                "wheel row within the wheel");
        }
        SleepEditRules::endsNextDay(period.start_h(), period.start_m(), period.end_h(),
                                    period.end_m());
        SleepEditRules::saveProblem(period, answer.list);
    }
    return 0;
}
