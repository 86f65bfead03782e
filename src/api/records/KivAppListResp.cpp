/*
 * Builds app records from a router entry laid over an optional merge record, compares versions,
 * and makes the bodies of the setup requests. The update flag is worked out last, because either
 * version may come from the entry or from the merge record. The setup, cancel and progress bodies
 * pick their id and version through the same two helpers, so for the same app and isFastSetup
 * value they name the same package.
 */
#include "api/records/KivAppListResp.h"

#include "api/records/RecordValue.h"

KivAppListResp::KivAppListResp()
    : name("")
    , app_id("")
    , app_version("")
    , app_new_version("")
    , run_time("")
    , memory("")
    , cpu("")
    , thread("")
    , publish_date("")
    , package_name("")
    , developer("")
    , summary("")
    , desc("")
    , logo_uid("")
    , app_download_uid("")
    , pkgPath("")
    , uploadSpeed("0")
    , downloadSpeed("0")
    , limitUpload("0")
    , limitDownload("0")
    , has_ios_client("")
    , has_wan("1")
    , logo_path("")
    , autoinstall("") {}

namespace {

using records::leadingDouble;
using records::leadingInt;

// Fills one field: from the entry when it has the key, else from the merge
// record when there is one; otherwise the field keeps its initial value.
template <typename T, typename Convert>
void fill(KivAppListResp& out, T KivAppListResp::*field, const QVariantMap& entry,
          const KivAppListResp* merge, const char* key, Convert convert) {
    // Presence of the key decides, not its value: an empty value in the entry still hides the one
    // in the merge record.
    const auto it = entry.constFind(QLatin1String(key));
    if (it != entry.constEnd())
        out.*field = convert(*it);
    else if (merge)
        out.*field = merge->*field;
}

QString asText(const QVariant& v) {
    return records::textForm(v);
}
QString asPlain(const QVariant& v) {
    return records::plainText(v);
}
// Only 1 counts as true, so 2 is false here although BaseEntity::boolValue would accept it.
bool isOne(const QVariant& v) {
    return records::intValueOf(v) == 1;
}

// Gives no value for types that are neither number nor text, which keeps an unusable size apart
// from a size of 0. fill stores that result as it is, so the merge record's size is not used in
// its place.
std::optional<double> asSize(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return leadingDouble(v.toString());
    default:
        return std::nullopt;
    }
}

// The whole-number parts of a version, digits only, without leading zeros.
QStringList versionParts(const QString& version) {
    // For example, "1.02.x" gives "1", "2" and an empty part.
    QStringList parts;
    for (const QString& raw : version.split(u'.')) {
        const QString part = raw.trimmed();
        qsizetype end = 0;
        // Stops at the first character that is not a digit, so "3-beta" counts as "3".
        while (end < part.size() && part.at(end) >= u'0' && part.at(end) <= u'9')
            ++end;
        qsizetype start = 0;
        // A part of zeros becomes empty, the same as the empty text compareVersions uses for a
        // missing part. That is what makes "2.0" equal to "2".
        while (start < end && part.at(start) == u'0')
            ++start;
        parts.append(part.mid(start, end - start));
    }
    return parts;
}

// Digit strings without leading zeros compare by length first, so parts of any
// size compare exactly.
int compareDigits(const QString& a, const QString& b) {
    // "9" is below "10" because it is shorter, where plain text order would say the opposite. At
    // equal length, text order and number order agree.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A fast setup takes app_new_version even when app_version is set; otherwise app_version wins and
// the new one fills in only when it is empty.
QString versionForBody(const KivAppListResp& app, bool isFastSetup) {
    if (isFastSetup)
        return app.app_new_version;
    return app.app_version.isEmpty() ? app.app_new_version : app.app_version;
}

// If both are empty the result is empty too, and the body gets no "app_id" key.
QString appIdForBody(const KivAppListResp& app) {
    return app.app_id.isEmpty() ? app.package_name : app.app_id;
}

} // namespace

KivAppListResp KivAppListResp::initWithDicAndMergeObject(const QVariantMap* entry,
                                                         const KivAppListResp* merge) {
    // Without an entry the merge record is copied whole, including hasNew, pkgPath, has_ios_client
    // and has_wan, which the path below does not take from it.
    if (!entry)
        return merge ? *merge : KivAppListResp();

    KivAppListResp r;
    const QVariantMap& e = *entry;
    fill(r, &KivAppListResp::name, e, merge, "name", asText);
    fill(r, &KivAppListResp::app_version, e, merge, "app_version", asText);
    // The entry's "version" key goes to app_new_version; app_version has a key of its own.
    fill(r, &KivAppListResp::app_new_version, e, merge, "version", asText);
    fill(r, &KivAppListResp::run_time, e, merge, "run_time", asText);
    fill(r, &KivAppListResp::memory, e, merge, "memory", asText);
    fill(r, &KivAppListResp::cpu, e, merge, "cpu", asText);
    fill(r, &KivAppListResp::thread, e, merge, "thread", asText);
    fill(r, &KivAppListResp::publish_date, e, merge, "publish_date", asPlain);
    fill(r, &KivAppListResp::developer, e, merge, "developer", asPlain);
    fill(r, &KivAppListResp::summary, e, merge, "summary", asPlain);
    fill(r, &KivAppListResp::desc, e, merge, "description", asPlain);
    fill(r, &KivAppListResp::logo_uid, e, merge, "logo_uid", asPlain);
    fill(r, &KivAppListResp::app_download_uid, e, merge, "app_download_uid", asPlain);
    fill(r, &KivAppListResp::uploadSpeed, e, merge, "upload_speed", asText);
    fill(r, &KivAppListResp::downloadSpeed, e, merge, "download_speed", asText);
    fill(r, &KivAppListResp::limitUpload, e, merge, "limit_upload", asText);
    fill(r, &KivAppListResp::limitDownload, e, merge, "limit_download", asText);
    fill(r, &KivAppListResp::appSize, e, merge, "size", asSize);
    fill(r, &KivAppListResp::appLevel, e, merge, "level",
         [](const QVariant& v) { return float(records::intValueOf(v)); });
    fill(r, &KivAppListResp::canLimit, e, merge, "can_limit", isOne);
    fill(r, &KivAppListResp::canUninstall, e, merge, "can_uninstall", isOne);
    fill(r, &KivAppListResp::canStop, e, merge, "can_stop", isOne);
    fill(r, &KivAppListResp::isRunning, e, merge, "running", isOne);
    fill(r, &KivAppListResp::is_user_ipk, e, merge, "is_user_ipk",
         [](const QVariant& v) { return records::textForm(v) == QLatin1String("1"); });
    fill(r, &KivAppListResp::logo_path, e, merge, "logo_path", asText);
    fill(r, &KivAppListResp::autoinstall, e, merge, "autoinstall", asText);
    // The router's own view of these two; the catalogue knows nothing of them.
    fill(r, &KivAppListResp::has_ios_client, e, nullptr, "has_ios_client", asText);
    // Passing no merge record means that a missing key leaves has_wan at its initial "1" and
    // has_ios_client empty.
    fill(r, &KivAppListResp::has_wan, e, nullptr, "has_wan", asText);

    // The first key present wins, even with an empty value. With "app_id" in the entry,
    // package_name stays empty whatever else the entry holds; in the other two branches both
    // fields get the same id.
    if (e.contains("app_id")) {
        r.app_id = records::textAt(e, "app_id");
    } else if (e.contains("package_name")) {
        r.app_id = records::textAt(e, "package_name");
        r.package_name = r.app_id;
    } else if (merge) {
        r.app_id = merge->app_id;
        r.package_name = merge->app_id;
    }

    // Must run after both versions are filled. With either one empty, hasNew keeps its initial
    // value; it is not taken from the merge record.
    if (!r.app_new_version.isEmpty() && !r.app_version.isEmpty())
        r.hasNew = compareVersions(r.app_new_version, r.app_version) > 0;
    return r;
}

// Keeps the first dot and drops the later ones, so "1.2.3" gives 1.23, the same as "1.23". The
// value is rounded to float precision before it is widened, so it may differ from the double 1.23.
// Ordering goes through compareVersions instead.
double KivAppListResp::versionValue(const QString& version) {
    const qsizetype dot = version.indexOf(u'.');
    if (dot < 0)
        return double(float(leadingDouble(version)));
    QString joined = version;
    joined.remove(u'.');
    joined.insert(dot, u'.');
    return double(float(leadingDouble(joined)));
}

// Compares part by part and stops at the first difference: for "1.10" and "1.9" the first parts
// match, then "10" beats "9" and the result is 1. The shorter version is filled up with empty
// parts, which count as 0.
int KivAppListResp::compareVersions(const QString& a, const QString& b) {
    const QStringList pa = versionParts(a);
    const QStringList pb = versionParts(b);
    const qsizetype n = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareDigits(i < pa.size() ? pa.at(i) : QString(),
                                    i < pb.size() ? pb.at(i) : QString());
        if (c != 0)
            return c;
    }
    return 0;
}

// pkgPath is not read from an entry, so on a record built from one it has to be set separately;
// while it is empty, so is the body.
QVariantMap KivAppListResp::createCloudAppSetupReqDict(const KivAppListResp& app) {
    QVariantMap body;
    records::putIfNotEmpty(body, "pkgpath", app.pkgPath);
    return body;
}

// Unlike the cancel body, this one also carries app_download_uid when it is set.
QVariantMap KivAppListResp::createKivAppSetupReqDict(const KivAppListResp& app, bool isFastSetup) {
    QVariantMap body;
    records::putIfNotEmpty(body, "app_id", appIdForBody(app));
    records::putIfNotEmpty(body, "app_download_uid", app.app_download_uid);
    records::putIfNotEmpty(body, "version", versionForBody(app, isFastSetup));
    return body;
}

QVariantMap KivAppListResp::createKivAppCancelSetupReqDict(const KivAppListResp& app,
                                                           bool isFastSetup) {
    QVariantMap body;
    records::putIfNotEmpty(body, "app_id", appIdForBody(app));
    records::putIfNotEmpty(body, "version", versionForBody(app, isFastSetup));
    return body;
}

// Shares the cancel body, so a key added there is sent with progress requests too.
QVariantMap KivAppListResp::createKivAppSetupProgressReqDict(const KivAppListResp& app,
                                                             bool isFastSetup) {
    return createKivAppCancelSetupReqDict(app, isFastSetup);
}

QString KivAppListResp::getIconId() const {
    if (!logo_uid.isEmpty())
        return logo_uid;
    // An id of three characters or fewer gives no icon, and the caller gets a null string; "abcd"
    // gives "abcd.png".
    if (app_id.size() > 3)
        return app_id + QStringLiteral(".png");
    return QString();
}
