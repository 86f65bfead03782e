/*
 * Turns device records and typed text into what the screens show and send, remembering nothing
 * between calls. readListAnswer parses the router's text into records and listOrder arranges them.
 * accessAllowed and accessFlag translate a flag to a switch position and back, and applyAccess
 * copies the flags of an accepted request into the record. The request functions fill in the MAC
 * and one field, so an empty field means "not changed", which applyAccess relies on. Checks answer
 * with a localisation key, and a null key means the input passed.
 */
#include "home/KivTerminalRules.h"

#include "api/records/RecordValue.h"
#include "core/XolUtils.h"
#include "platform/ui/Localized.h"

#include <QRegularExpression>

#include <algorithm>

namespace KivTerminalRules {

bool isOwnPhone(const KivTerminalStatusResp& device, const QString& terminalMac) {
    // Without the empty test, a record lacking a MAC would match an unknown phone MAC and be taken
    // for the phone.
    return !terminalMac.isEmpty() && device.mac == terminalMac;
}

QList<KivTerminalStatusResp> listOrder(const QList<KivTerminalStatusResp>& devices,
                                       const QString& terminalMac) {
    QList<KivTerminalStatusResp> ordered;
    QList<KivTerminalStatusResp> others;
    for (const KivTerminalStatusResp& device : devices) {
        if (isOwnPhone(device, terminalMac))
            ordered.append(device);
        else
            others.append(device);
    }
    // A stable sort keeps devices with equal names in answer order, so they do not swap places on
    // refresh as long as the answer's order holds.
    std::stable_sort(others.begin(), others.end(),
                     [](const KivTerminalStatusResp& a, const KivTerminalStatusResp& b) {
                         return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
                     });
    ordered.append(others);
    return ordered;
}

bool accessAllowed(const QString& flag) {
    return records::leadingInt(flag) == 0;
}

QString accessFlag(bool allowed) {
    // Must stay the inverse of accessAllowed: a flag written here has to read back as the same
    // switch position.
    return allowed ? QStringLiteral("0") : QStringLiteral("1");
}

bool isAccessTag(int tag) {
    // Relies on the three Access values being consecutive (1010 to 1012). Callers cast a tag to
    // Access after this test, so a new right must extend the range too.
    return tag >= int(Access::Internet) && tag <= int(Access::StorePrivate);
}

QString accessFlagOf(const KivTerminalStatusResp& device, Access access) {
    switch (access) {
    case Access::Internet:
        return device.can_internet;
    case Access::StorePublic:
        return device.can_store_public;
    case Access::StorePrivate:
        return device.can_store_private;
    }
    // Reached only by a number cast to Access that is none of the three. The null text then reads
    // as allowed.
    return {};
}

void setAccessFlag(KivTerminalStatusResp& device, Access access, const QString& flag) {
    switch (access) {
    case Access::Internet:
        device.can_internet = flag;
        break;
    case Access::StorePublic:
        device.can_store_public = flag;
        break;
    case Access::StorePrivate:
        device.can_store_private = flag;
        break;
    }
}

bool hasPrivateStorage(bool hasDisk, const QString& model) {
    return hasDisk && model != QLatin1String("ZT3");
}

DetailShape detailShape(const KivTerminalStatusResp& device, bool canBlackList, bool hasDisk,
                        const QString& model) {
    // sections and titleKeys are appended in pairs, so one index serves both. With blocking
    // allowed, a ctype other than "LAN", private storage, limit_enable "0" and a priority set, the
    // order is Block, Access, Limits, Info, with 3 access rows and 8 information rows. A section
    // left out gives -1 from sectionOf.
    DetailShape shape;
    if (canBlackList && device.ctype != QLatin1String("LAN")) {
        shape.sections.append(Section::Block);
        shape.titleKeys.append({QStringLiteral("terminal_add_black")});
    }
    QStringList access{QStringLiteral("terminal_internet_access"),
                       QStringLiteral("terminal_public_space_access")};
    if (hasPrivateStorage(hasDisk, model))
        access.append(QStringLiteral("terminal_private_space_access"));
    shape.accessRows = int(access.size());
    shape.sections.append(Section::Access);
    shape.titleKeys.append(access);
    if (device.limit_enable != QLatin1String("1")) {
        shape.sections.append(Section::Limits);
        shape.titleKeys.append({QStringLiteral("terminal_up_limit_speed"),
                                QStringLiteral("terminal_down_limit_speed")});
    }
    QStringList info;
    // With a priority the information section has 8 rows and the others move down by one; without
    // it there are 7. Code that maps a row number to a value has to consult priorityRow.
    shape.priorityRow = !device.priority.isEmpty();
    if (shape.priorityRow)
        info.append(QStringLiteral("terminal_qos_priority"));
    info << QStringLiteral("terminal_total_time") << QStringLiteral("terminal_upload_speed")
         << QStringLiteral("terminal_download_speed") << QStringLiteral("terminal_connection_type")
         << QStringLiteral("terminal_total_flow") << QStringLiteral("terminal_ip_address")
         << QStringLiteral("terminal_mac_address");
    shape.infoRows = int(info.size());
    shape.sections.append(Section::Info);
    shape.titleKeys.append(info);
    return shape;
}

// The order of the checks decides which message wins: a single space fails as a leading space,
// never as a trailing one. The length counts UTF-16 units, so a character outside the basic plane
// uses two of the 16.
QString deviceNameProblem(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("terminal_name_is_null");
    if (name.size() > 16)
        return QStringLiteral("terminal_name_more_than_16");
    if (name.startsWith(QLatin1Char(' ')))
        return QStringLiteral("terminal_name_start_with_space");
    if (name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("terminal_name_end_with_space");
    if (XolUtils::isCommaAndQuotationLimit(name) || name.contains(QLatin1Char('&')))
        return QStringLiteral("terminal_name_not_contain_char");
    return {};
}

LimitCheck checkSpeedLimit(const QString& typed) {
    // The function is not told the direction, so upload and download share this key.
    if (typed.isEmpty())
        return {QStringLiteral("terminal_uplink_value_is_null"), {}};
    // A sign and digits only: what is checked is exactly what is sent.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // Refuses "1.5", "+5" and " 5" before any number is read, so the range tests below see whole
    // numbers only.
    if (!whole.match(typed).hasMatch())
        return {QStringLiteral("terminal_only_input_number"), {}};
    const qint64 value = records::leadingInt64(typed);
    if (value < 0)
        return {QStringLiteral("terminal_value_more_than_zero"), {}};
    if (value > kMaxSpeedLimit)
        return {QStringLiteral("terminal_value_less_than_10000"), {}};
    // Writing the number anew drops leading zeros: "007" becomes "7". The bounds are inclusive, so
    // "0" and "10000" pass while "-1" and "10001" fail.
    return {{}, QString::number(value)};
}

bool sameLimit(const QString& value, const QString& current) {
    if (value == current)
        return true;
    // The stored text may be written differently from the checked one, so it goes through the same
    // check: a stored "0100" equals a new "100". A stored text that fails the check, an empty one
    // included, differs from every checked value.
    const LimitCheck stored = checkSpeedLimit(current);
    return stored.problem.isNull() && stored.value == value;
}

QString shownLimit(const KivTerminalStatusResp& device, bool upload) {
    if (device.priority == QLatin1String("0") || device.priority == QLatin1String("1"))
        return QStringLiteral("0");
    return upload ? device.limit_upload : device.limit_download;
}

KivTerminalSetReq renameRequest(const QString& mac, const QString& name) {
    KivTerminalSetReq req;
    req.mac = mac;
    req.name = name;
    return req;
}

KivTerminalSetReq accessRequest(const QString& mac, Access access, bool allowed) {
    KivTerminalSetReq req;
    req.mac = mac;
    const QString flag = accessFlag(allowed);
    switch (access) {
    case Access::Internet:
        req.can_internet = flag;
        break;
    case Access::StorePublic:
        req.can_store_public = flag;
        break;
    case Access::StorePrivate:
        req.can_store_private = flag;
        break;
    }
    return req;
}

// Empty fields were not part of the request and leave the record alone. A request with only
// can_internet "1" changes that flag and keeps both storage flags.
void applyAccess(KivTerminalStatusResp& device, const KivTerminalSetReq& req) {
    if (!req.can_internet.isEmpty())
        device.can_internet = req.can_internet;
    if (!req.can_store_public.isEmpty())
        device.can_store_public = req.can_store_public;
    if (!req.can_store_private.isEmpty())
        device.can_store_private = req.can_store_private;
}

// The conditional picks one of the two fields as the target of the assignment; the other stays as
// constructed.
KivTerminalSetReq limitRequest(const QString& mac, bool upload, const QString& value) {
    KivTerminalSetReq req;
    req.mac = mac;
    (upload ? req.limit_upload : req.limit_downl) = value;
    return req;
}

QString runTimeText(qint64 minutes) {
    return XolUtils::runTimeText(minutes);
}

ListAnswer readListAnswer(const QString& text) {
    ListAnswer answer;
    const auto object = XolUtils::jsonObject(text);
    if (!object)
        return answer;
    // Set before the list is looked at: an object without "list" is a readable answer with no
    // devices, unlike text that is no object.
    answer.readable = true;
    const QVariantMap& map = *object;
    if (map.contains(QStringLiteral("can_blacklist")))
        answer.canBlacklist = records::textAt(map, QStringLiteral("can_blacklist"));
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    answer.devices.reserve(list.size());
    for (const QVariant& entry : list) {
        // Entries that are not objects are dropped, so devices can be shorter than the list
        // received.
        if (entry.metaType().id() == QMetaType::QVariantMap)
            answer.devices.append(KivTerminalStatusResp(entry.toMap()));
    }
    return answer;
}

} // namespace KivTerminalRules
