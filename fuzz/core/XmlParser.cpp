// XML documents as the parser hands their elements to a callback.

#include "support/FuzzSupport.h"

#include "core/XmlParser.h"

#include <QStringList>

namespace {

// Every end is reported at the level and with the name of its start.
class NestingCheck : public XmlParserCallback {
public:
    void onXmlElementStart(QXmlStreamReader*, qint64 level, const QString& name,
                           const QVariantMap&) override {
        fuzz::require(level == open.size() + 1, "start one level below its parent");
        open.append(name);
    }
    void onXmlElementEnd(QXmlStreamReader*, qint64 level, const QString& name,
                         const QString&) override {
        fuzz::require(!open.isEmpty() && level == open.size(), "end at its start's level");
        fuzz::require(open.takeLast() == name, "end named as its start");
    }

    QStringList open;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NestingCheck check;
    XmlParser parser;
    if (parser.parseData(fuzz::bytes(data, size), &check))
        fuzz::require(check.open.isEmpty(), "a whole document closes every element");
    return 0;
}
