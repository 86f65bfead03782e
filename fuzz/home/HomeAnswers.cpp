// The home page's answers as the router sends them: a router status answer
// read into the texts the page shows and the router state it stores, and a
// discovery answer stored over the router identity.
//
// Input: one flags byte, then the answer's text.
//   bit 0  a discovery answer instead of a router status answer
//   bit 1  the page speaks English (blanks before the speed texts)

#include "support/FuzzSupport.h"

#include "core/XolUtils.h"

#include "home/KivHomeAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int flags = data[0];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));
    if (flags & 1) {
        KivHomeAnswers::storeDiscovery(text);
        return 0;
    }
    const std::optional<QVariantMap> object = XolUtils::jsonObject(text);
    if (!object)
        return 0;
    const QVariantMap& answer = *object;
    const auto texts = KivHomeAnswers::statusTexts(answer, flags & 2);
    // The run time's parts stay within their units, whatever the minutes.
    fuzz::require(texts.hours > -24 && texts.hours < 24, "hours within a day");
    fuzz::require(texts.minutes > -60 && texts.minutes < 60, "minutes within an hour");
    // A unit, then the caption on lines of its own: never a blank line first.
    fuzz::require(texts.upUnit.count(QLatin1Char('\n')) >= 1 &&
                      !texts.upUnit.startsWith(QLatin1Char('\n')),
                  "unit over caption");
    fuzz::require(!texts.devices.isNull() && !texts.upNumber.isEmpty(), "texts for every label");
    KivHomeAnswers::storeStatus(answer);
    KivHomeAnswers::newBoundRouter(answer);
    return 0;
}
