// The answers of the router information page and the speed test as the
// router sends them: a base-information answer read into the page's rows, and
// a speed-test answer read into the dial and the speed texts.
//
// Input: one flags byte, then the answer's text.
//   bit 0  a speed-test answer instead of a base-information answer

#include "support/FuzzSupport.h"

#include "core/XolUtils.h"

#include "api/records/RecordValue.h"
#include "home/KivHomeAnswers.h"
#include "home/KivRouterInfoRows.h"
#include "home/KivSpeedDial.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const std::optional<QVariantMap> object =
        XolUtils::jsonObject(QString::fromUtf8(fuzz::bytes(data + 1, size - 1)));
    if (!object)
        return 0;
    const QVariantMap& answer = *object;
    if (!(flags & 1)) {
        const QStringList rows =
            KivRouterInfoRows::values(answer, QStringLiteral("AA:BB:CC:00:11:22"));
        // Whatever the answer lacks, every row has its own text.
        fuzz::require(rows.size() == KivRouterInfoRows::kRowCount, "one value per row");
        for (const QString& row : rows)
            fuzz::require(!row.isNull(), "no row without a text");
        return 0;
    }
    const double speed = records::leadingDouble(KivHomeAnswers::text(answer, "download_speed"));
    const double sweep = KivSpeedDial::sweep(double(float(speed)));
    fuzz::require(!std::isnan(sweep) && sweep <= KivSpeedDial::kMaxSweep, "sweep on the dial");
    for (const char* key : {"average_speed", "max_speed"}) {
        const auto text = KivSpeedDial::speedText(KivHomeAnswers::text(answer, key));
        fuzz::require(!text.number.isEmpty() && (text.unit == QLatin1String("Kb/s") ||
                                                 text.unit == QLatin1String("Mb/s")),
                      "a number and a unit");
    }
    return 0;
}
