// The settings file as the app reads it at start-up, in either format.

#include "support/FuzzSupport.h"

#include "platform/data/UserDefaults.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto values = platform::UserDefaults::decodeSettings(fuzz::bytes(data, size));
    if (!values)
        return 0;
    // Whatever is read must be storable again, or the next write would fail
    // and the settings could never change after this start.
    const QByteArray again = platform::UserDefaults::encodeSettings(*values);
    fuzz::require(!again.isNull(), "settings read can be written");
    const auto reread = platform::UserDefaults::decodeSettings(again);
    fuzz::require(reread.has_value(), "written settings read back");
    // Texts are stored as UTF-8, so a stray UTF-16 half in an older file's key
    // comes back replaced; nothing else about the keys may change.
    QSet<QString> keys;
    for (const QString& key : values->keys())
        keys.insert(QString::fromUtf8(key.toUtf8()));
    fuzz::require(QSet<QString>(reread->keyBegin(), reread->keyEnd()) == keys,
                  "written settings keep their keys");
    return 0;
}
