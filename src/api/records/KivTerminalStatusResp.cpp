/*
 * Reads one device entry with two kinds of text reader. The name, time and mac go through
 * plainTextAt(), which gives null for a null value or a container; the other texts go through
 * textAt(), which renders those as "<null>" or compact JSON. The traffic figure alone stays a
 * variant, filtered by numberValue().
 */
#include "api/records/KivTerminalStatusResp.h"

#include "api/records/RecordValue.h"

KivTerminalStatusResp::KivTerminalStatusResp()
    : name("")
    , time("")
    , upload_speed("")
    , download_speed("")
    , limit_upload("")
    , limit_download("")
    , ctype("")
    , ip("")
    , mac("")
    , can_internet("")
    , can_store_public("")
    , can_store_private("")
    , signal_value("")
    , logo_path("")
    , limit_enable("")
    , priority("") {}

namespace {

// A number or a text stays what it is; null and containers carry no traffic figure.
QVariant numberValue(const QVariantMap& dic, const QString& key) {
    // value() gives an invalid variant for a missing key, so absence falls into the UnknownType
    // case below and needs no test of its own.
    const QVariant v = dic.value(key);
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
        return QVariant();
    default:
        return v;
    }
}

} // namespace

// With null sent for both "name" and "ip", name becomes a null text but ip becomes the text
// "<null>". Swapping one reader for the other changes what such entries hold.
KivTerminalStatusResp::KivTerminalStatusResp(const QVariantMap& dic)
    : name(records::plainTextAt(dic, "name"))
    , time(records::plainTextAt(dic, "time"))
    , transfer(numberValue(dic, "transfer"))
    , upload_speed(records::textAt(dic, "upload_speed"))
    , download_speed(records::textAt(dic, "download_speed"))
    , limit_upload(records::textAt(dic, "limit_upload"))
    , limit_download(records::textAt(dic, "limit_download"))
    , ctype(records::textAt(dic, "ctype"))
    , ip(records::textAt(dic, "ip"))
    , mac(records::plainTextAt(dic, "mac"))
    , can_internet(records::textAt(dic, "can_internet"))
    , can_store_public(records::textAt(dic, "can_store_public"))
    , can_store_private(records::textAt(dic, "can_store_private"))
    , signal_value(records::textAt(dic, "signal_value"))
    , logo_path(records::textAt(dic, "logo_path"))
    , limit_enable(records::textAt(dic, "limit_enable"))
    , priority(records::textAt(dic, "priority")) {}
