/*
 * Fills the simulated cloud with content and handlers: registration, password recovery, profiles,
 * router binding, portraits, the app catalogue, feedback, version lookups and a partner web page.
 * installCloudCalls() attaches one SimCloudData to the cloud and registers lambdas that share it;
 * bindings, nicknames and passwords stay in cloud.accounts. Registering takes a fixed order: fetch
 * a picture, trade its code for an SMS code, then send that code with the encoded password.
 * Commands set on the router let its administrator see and undo the same bindings.
 */
#include "sim/SimCloudCalls.h"

#include "sim/SimValues.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QUrlQuery>
#include <QXmlStreamWriter>

#include <algorithm>
#include <mutex>

namespace sim {

namespace {

// Most verification codes and portraits kept, largest portrait accepted.
constexpr int kMaxPictureCodes = 256;
// The demo portrait put in by the constructor counts towards this limit.
constexpr int kMaxPortraits = 256;
constexpr qsizetype kMaxPortraitBytes = 5 * 1024 * 1024;
// Image pixels per bitmap dot in each direction: a 5x7 digit is drawn 20 wide and 28 high.
constexpr int kPictureScale = 4;

// Anything but exactly "EN", a missing field included, counts as Chinese.
QString language(const QVariantMap& body) {
    return textOf(body.value(QStringLiteral("phone_language"))) == QLatin1String("EN")
               ? QStringLiteral("EN")
               : QStringLiteral("CN");
}

// Sets an HTTP status along with the error code. Handlers that call SimAnswer::error() directly
// leave the status at its default.
SimAnswer refused(const char* code, int status = 400) {
    SimAnswer answer = SimAnswer::error(QString::fromLatin1(code));
    answer.httpStatus = status;
    return answer;
}

// The password of a registration or recovery, which comes encoded as at login;
// null when it is not in that form.
QString typedPassword(const SimCall& call) {
    return decodeCloudPassword(textOf(call.body.value(QStringLiteral("password"))));
}

// The buffer writes into bytes, which is declared first and so outlives it. A format Qt cannot
// write leaves the result empty.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Draws a diagonal colour gradient, used for the demo portrait and the app logos.
QImage square(int side, QRgb from, QRgb to) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Runs from 0 at the top left to just under 1 at the bottom right: with side 96 the
            // last pixel has 190 / 192. A channel going from 60 to 20 is 40 where x + y is 96.
            const double t = double(x + y) / (2.0 * side);
            auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
            image.setPixel(x, y,
                           qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                                mix(qBlue(from), qBlue(to))));
        }
    }
    return image;
}

// Digits 0-9 as 5x7 bitmaps, one row per five characters.
const char* const kDigits[10] = {
    "01110100011001110101110011000101110", "00100011000010000100001000010001110",
    "01110100010000100010001000100011111", "11110000010000101110000010000111110",
    "00010001100101010010111110001000010", "11111100001111000001000011000101110",
    "00110010001000011110100011000101110", "11111000010001000100010000100001000",
    "01110100011000101110100011000101110", "01110100011000101111000010001001100"};

QImage digitsPicture(const QString& code, SimRandom& random) {
    // Each digit takes 20 pixels plus a gap of 8, so four digits make a picture of 4 * 28 + 8 =
    // 120 by 28 + 16 = 44 pixels.
    const int cell = 5 * kPictureScale + 8;
    QImage image(cell * int(code.size()) + 8, 7 * kPictureScale + 16, QImage::Format_RGB32);
    image.fill(qRgb(236, 240, 244));
    // The specks are drawn first, so that the digits cover them and stay readable.
    for (int i = 0; i < 60; ++i)
        image.setPixel(random.bounded(image.width()), random.bounded(image.height()),
                       qRgb(150, 160, 170));
    for (int d = 0; d < code.size(); ++d) {
        // digitValue() is -1 for a character that is no digit; its cell stays blank, which also
        // keeps the index into kDigits valid.
        const int digit = code.at(d).digitValue();
        if (digit < 0)
            continue;
        const int x0 = 8 + d * cell;
        // Moves each digit up or down by at most one pixel. The 8-pixel margin leaves room for
        // that.
        const int y0 = 8 + random.bounded(3) - 1;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The bitmap is one string read row by row: row 2, column 3 is character 13.
                if (kDigits[digit][row * 5 + col] != '1')
                    continue;
                // Each set dot becomes a square of 4 by 4 pixels.
                for (int dy = 0; dy < kPictureScale; ++dy) {
                    for (int dx = 0; dx < kPictureScale; ++dx)
                        image.setPixel(x0 + col * kPictureScale + dx, y0 + row * kPictureScale + dy,
                                       qRgb(30, 60, 120));
                }
            }
        }
    }
    return image;
}

// Builds one app in the form the catalogue calls send it. The size is a number while level and the
// yes/no fields are text. The logo must be a key of SimCloudData::logos, or the logo call will
// answer 404 for it.
QVariantMap catalogueEntry(const QString& name, const QString& package, const QString& version,
                           const QString& summary, const QString& description, double sizeMb,
                           const QString& level, const QString& logo) {
    return {{"name", name},
            {"package_name", package},
            {"version", version},
            {"developer", "VuzAvuruz"},
            {"summary", summary},
            {"description", description},
            {"logo_uid", logo},
            {"app_download_uid", package + ".pkg"},
            {"size", sizeMb},
            {"level", level},
            {"can_uninstall", "1"},
            {"has_ios_client", "0"},
            {"publish_date", "2015-10-01"}};
}

// Version, size and notes are the same as in storeEntryEn, set in the constructor below; change
// them together to keep both sources in agreement.
QByteArray versionFile() {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("version_info"));
    writer.writeTextElement(QStringLiteral("version"), QStringLiteral("1.2.0"));
    writer.writeTextElement(QStringLiteral("url"),
                            QStringLiteral("https://store.vuzavuruz.net/app/id1052736418"));
    writer.writeTextElement(QStringLiteral("level"), QStringLiteral("1"));
    writer.writeTextElement(QStringLiteral("size"), QStringLiteral("23456789"));
    writer.writeTextElement(QStringLiteral("time"), QStringLiteral("2015-11-20"));
    writer.writeTextElement(QStringLiteral("desc"),
                            QStringLiteral("Faster storage browsing and album backup fixes."));
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

// Seeds a history for an owner seen for the first time.
QList<SimCloudData::Feedback>& historyOf(SimCloudData& data, const QString& owner) {
    // The result refers into data.feedback, so changes made through it are kept. An owner whose
    // list exists but is empty is found here too and gets no new seed.
    auto it = data.feedback.find(owner);
    if (it != data.feedback.end())
        return *it;
    const QDateTime now = QDateTime::currentDateTime();
    QList<SimCloudData::Feedback> seed;
    seed.append({QStringLiteral("App"), QStringLiteral("Where are my backed-up photos?"), QString(),
                 timeText(now.addDays(-1)), QString(), false});
    // Answered but not read, so a newly seen owner starts with one unread answer.
    seed.append({QStringLiteral("Wi-Fi"), QStringLiteral("The 5 GHz network drops at night."),
                 QStringLiteral("Please update the router to the newest firmware."),
                 timeText(now.addDays(-3)), timeText(now.addDays(-2)), false});
    return *data.feedback.insert(owner, seed);
}

} // namespace

// Makes count entries, newest first, the order in which the handlers keep a history. With count 3
// the list is Report 3 from 1 day ago, Report 2 from 3 days ago and Report 1 from 5 days ago. A
// count of 0 or less gives an empty list.
QList<SimCloudData::Feedback> SimCloudData::demoFeedback(int count) {
    static const char* const kClasses[] = {"Internet connection", "Files and storage",
                                           "Router apps", "Something else"};
    const QDateTime now = QDateTime::currentDateTime();
    QList<Feedback> items;
    for (int i = 0; i < count; ++i) {
        Feedback item;
        item.problemClass = QString::fromLatin1(kClasses[i % 4]);
        item.problem =
            QStringLiteral("Report %1: the router needs a restart every few days.").arg(count - i);
        item.submitTime = timeText(now.addDays(-2 * i - 1));
        // Every second entry has an answer, dated one day after its report: for i = 1 the report
        // is 3 days old and the reply 2. None is marked as read here.
        if (i % 2 == 1) {
            item.answer =
                QStringLiteral("Thanks for report %1. The next firmware fixes it.").arg(count - i);
            item.replyTime = timeText(now.addDays(-2 * i));
        }
        items.append(item);
    }
    return items;
}

// The prefixes of this and the next method keep an account and a router of the same name from
// sharing a history.
QString SimCloudData::feedbackOwnerOfAccount(const QString& account) {
    return QStringLiteral("account:") + account;
}

QString SimCloudData::feedbackOwnerOfRouter(const QString& routerId) {
    return QStringLiteral("router:") + routerId;
}

// Prepares everything that exists before the first call: a second router, the demo portrait, the
// catalogue in two languages with its logos, and the version entries.
SimCloudData::SimCloudData() {
    // The simulator runs no relay for this one: the cloud lists it offline,
    // as the relay answers for it.
    otherRouters.append({QStringLiteral("D0002"), QStringLiteral("AA:BB:CC:00:99:88"),
                         QStringLiteral("Cottage router"), false});
    // Stored under the bare id. Accounts hold the id with a suffix after "_", which the download
    // handler cuts off.
    portraits.insert(QString::fromLatin1(kDemoPortraitId),
                     encoded(square(120, qRgb(255, 200, 120), qRgb(200, 80, 60)), "JPEG"));

    // The names are UTF-8 and are converted as such below; the other texts must stay plain
    // Latin-1.
    const struct {
        const char* en;
        const char* cn;
        const char* package;
        const char* version;
        double size;
        const char* level;
        QRgb from;
        QRgb to;
    } apps[] = {
        // The router's installed downloader at 1.9.0: the catalogue offers a newer one.
        {"Download helper", "下载助手", "com.vuzavuruz.downloader", "1.10.2", 3.5, "1",
         qRgb(60, 140, 240), qRgb(20, 60, 160)},
        {"Photo album", "相册", "net.vuzavuruz.album", "2.0.1", 1.2, "0", qRgb(250, 180, 60),
         qRgb(220, 90, 40)},
        {"Guest portal", "访客门户", "net.vuzavuruz.guest", "1.0.0", 0.8, "2", qRgb(90, 200, 120),
         qRgb(30, 120, 70)},
        {"Night light", "夜灯", "net.vuzavuruz.nightlight", "0.9", 0.3, "2", qRgb(120, 110, 220),
         qRgb(40, 30, 110)},
    };
    for (const auto& app : apps) {
        const QString package = QString::fromLatin1(app.package);
        // The last part of the package name makes the logo id: a package ending in ".album" gets
        // "logo_album". Two packages with the same last part would share one logo, that of the
        // later row.
        const QString logo = QStringLiteral("logo_") + package.section(u'.', -1);
        logos.insert(logo, encoded(square(96, app.from, app.to), "PNG"));
        // Each app goes into both lists, in the same order and with the same logo; name and
        // descriptions differ by language.
        catalogueEn.append(
            catalogueEntry(QString::fromUtf8(app.en), package, QString::fromLatin1(app.version),
                           QStringLiteral("A router app."), QStringLiteral("Runs on the router."),
                           app.size, QString::fromLatin1(app.level), logo));
        catalogueCn.append(
            catalogueEntry(QString::fromUtf8(app.cn), package, QString::fromLatin1(app.version),
                           QStringLiteral("路由器应用。"), QStringLiteral("在路由器上运行。"),
                           app.size, QString::fromLatin1(app.level), logo));
    }

    versionXml = versionFile();
    storeEntryEn = {{"trackId", 1052736418},
                    {"version", "1.2.0"},
                    {"fileSizeBytes", "23456789"},
                    {"releaseNotes", "Faster storage browsing and album backup fixes."},
                    {"description", "Your home router in your pocket."}};
    // Copied first and then changed in two texts, so id, version and size stay the same in both
    // languages.
    storeEntryCn = storeEntryEn;
    storeEntryCn.insert(QStringLiteral("releaseNotes"),
                        QStringLiteral("更快的存储浏览，修复相册备份问题。"));
    storeEntryCn.insert(QStringLiteral("description"), QStringLiteral("口袋里的家庭路由器。"));
}

// Makes a new code for the id, remembers it and returns its picture. The code is checked later by
// "vcode/get_verify_code.do", which has to name the same id.
QByteArray SimCloudData::newVerificationPicture(const QString& codeId, SimRandom& random,
                                                QString* code) {
    QString digits;
    // Built as text, so that leading zeros stay: "0042" is a valid code.
    for (int i = 0; i < 4; ++i)
        digits.append(QChar(u'0' + random.bounded(10)));
    // At the limit the whole store is emptied, and pictures shown before no longer count. This
    // comes before the insert, so the new code survives.
    if (pictureCodes.size() >= kMaxPictureCodes)
        pictureCodes.clear();
    // A second picture for the same id replaces the first one's code.
    pictureCodes.insert(codeId, digits);
    // The caller may pass null when it needs just the picture, as the handler of "code.do" does.
    if (code)
        *code = digits;
    return encoded(digitsPicture(digits, random), "PNG");
}

std::shared_ptr<SimCloudData> SimCloudData::of(const SimCloud& cloud) {
    return AttachedData<SimCloud, SimCloudData>::of(cloud);
}

// The handlers keep references to cloud and router, so both must outlive them; the data is shared
// and lives on with the handlers. Calls set here replace earlier ones of the same path, the router
// list of SimCloud's constructor among them.
void installCloudCalls(SimCloud& cloud, SimRouter& router) {
    auto data = std::make_shared<SimCloudData>();
    AttachedData<SimCloud, SimCloudData>::attach(cloud, data);
    // Demo accounts beside those a test or the demo program adds: one bound to
    // the simulated router, so that its bound-user list is not empty, and one
    // phone account bound to none. Passwords as typed.
    {
        SimCloud::Account friendAccount;
        friendAccount.password = QStringLiteral("friend1234");
        // Address and name are copied now, so the router must have its final ones before this
        // runs; a later change does not reach this account.
        friendAccount.boundMac = router.mac;
        friendAccount.routerName = router.routerName;
        // The suffix gives the id the form of an uploaded one; the part before "_" names the
        // stored picture.
        friendAccount.portraitId = QString::fromLatin1(SimCloudData::kDemoPortraitId) + "_1";
        friendAccount.nickname = QStringLiteral("Friend");
        cloud.addAccount(QStringLiteral("friend@example.com"), friendAccount);
        SimCloud::Account phoneAccount;
        phoneAccount.password = QStringLiteral("phone1234");
        cloud.addAccount(QStringLiteral("13800000000"), phoneAccount);
    }
    // Every handler runs under the simulator's lock, so the captured cloud,
    // router and data are read and changed by one thread at a time.
    auto accountOf = [&cloud](const SimCall& call) -> QString {
        // An unknown token gives an empty name, which the plain calls treat as not signed in.
        const auto it = cloud.sessions.constFind(call.token);
        return it == cloud.sessions.cend() ? QString() : it->account;
    };
    // The routers bound to an account, the simulated one first; "is_relate"
    // comes as a number, "status" as text, as the cloud writes them.
    auto knownRouters = [&cloud, &router, data] {
        // Built anew on each call, so that the router's present address, name and online state
        // show up.
        QList<SimCloudData::KnownRouter> known{{QString::fromLatin1(SimCloudData::kRouterDeviceId),
                                                router.mac, router.routerName, cloud.routerOnline}};
        return known + data->otherRouters;
    };
    // An account's routers are the one its boundMac names plus those whose ids accountRouters
    // holds for it. A router found both ways is listed once, as the related one.
    auto routersOf = [&cloud, knownRouters, data](const QString& name) {
        const SimCloud::Account account = cloud.accounts.value(name);
        const QStringList more = data->accountRouters.value(name);
        QVariantList list;
        for (const auto& r : knownRouters()) {
            // The empty test keeps an unbound account from matching a router that has no address.
            const bool related = !account.boundMac.isEmpty() && r.mac == account.boundMac;
            if (!related && !more.contains(r.deviceId))
                continue;
            list.append(QVariantMap{{"device_id", r.deviceId},
                                    {"mac", r.mac},
                                    {"device_name", r.name},
                                    {"status", r.online ? "1" : "0"},
                                    {"is_relate", related ? 1 : 0}});
        }
        return list;
    };
    // Unbinding an account from the router drops that router from its list;
    // another router of the account becomes the related one.
    auto unbindFrom = [&cloud, knownRouters, data](const QString& name, const QString& mac) {
        // The [] operator would create a missing account, so callers must first make sure that the
        // name exists.
        SimCloud::Account& account = cloud.accounts[name];
        QStringList& more = data->accountRouters[name];
        for (const auto& r : knownRouters()) {
            // Removed before a successor is chosen, or the loop below could pick the very router
            // that is being dropped.
            if (r.mac == mac)
                more.removeAll(r.deviceId);
        }
        // Cleared first, so an account with no other router ends up unbound.
        account.boundMac.clear();
        account.routerName.clear();
        // The first match in the order of knownRouters() becomes the related one. Its id stays in
        // the list, which does no harm because routersOf() lists each router once.
        for (const auto& r : knownRouters()) {
            if (more.contains(r.deviceId)) {
                account.boundMac = r.mac;
                account.routerName = r.name;
                break;
            }
        }
    };
    auto boundAccounts = [&cloud](const QString& mac) {
        QVariantList list;
        // Accounts without a router have an empty boundMac, so an empty address would match every
        // one of them.
        if (mac.isEmpty())
            return list;
        // The map is sorted by key, so the list comes out in order of account name.
        for (auto it = cloud.accounts.cbegin(); it != cloud.accounts.cend(); ++it) {
            if (it->boundMac == mac)
                list.append(QVariantMap{{"account", it.key()},
                                        {"portrait_id", it->portraitId},
                                        {"nickname", it->nickname}});
        }
        return list;
    };

    // ---- before a session ----
    cloud.setAccountCall(
        QStringLiteral("vcode/get_verify_code.do"),
        [&cloud, data](const SimCall& call) {
            // A picture's code counts once, and only with the id it was shown for.
            const QString vcode = textOf(call.body.value(QStringLiteral("vcode")));
            // take() removes the code before it is compared, so a wrong guess uses up the picture
            // too. An unknown id gives an empty text, which a non-empty vcode cannot equal.
            const QString shown =
                data->pictureCodes.take(textOf(call.body.value(QStringLiteral("codeId"))));
            if (vcode.isEmpty() || vcode.compare(shown, Qt::CaseInsensitive) != 0)
                return refused(code::kWrongPictureCode);
            const QString phone = textOf(call.body.value(QStringLiteral("phone")));
            // The purpose decides what the phone must be: recovery needs an existing account, any
            // other code_type a number with none.
            const bool recovery =
                textOf(call.body.value(QStringLiteral("code_type"))) == QLatin1String("findpwd");
            // The comparison covers both cases: a known phone without "findpwd" gives true !=
            // false and is refused, and so is an unknown phone with it.
            if (phone.isEmpty() || cloud.accounts.contains(phone) != recovery)
                return refused(code::kCannotSendCode);
            // No message is sent; the code is a constant that tests can know. Asking again simply
            // stores it again.
            data->smsCodes.insert(phone, QString::fromLatin1(SimCloudData::kSmsCode));
            return SimAnswer::ok();
        },
        true);
    cloud.setAccountCall(
        QStringLiteral("pwd/find_password.do"),
        [&cloud, data](const SimCall& call) {
            const QString phone = textOf(call.body.value(QStringLiteral("phone")));
            const QString code = textOf(call.body.value(QStringLiteral("code")));
            // A phone without a code reads as empty text, so the empty test keeps a request
            // without a code from passing.
            if (code.isEmpty() || data->smsCodes.value(phone) != code)
                return refused(code::kWrongSmsCode);
            if (!cloud.accounts.contains(phone))
                return refused(code::kUnknownAccount);
            const QString password = typedPassword(call);
            if (password.isNull())
                return refused(code::kBadArgument);
            // The code is spent only once the password has been decoded, so a request with a
            // malformed password can be repeated with the same code.
            data->smsCodes.remove(phone);
            cloud.accounts[phone].password = password;
            return SimAnswer::ok();
        },
        true);
    cloud.setAccountCall(
        QStringLiteral("reg/register.do"),
        [&cloud, data](const SimCall& call) {
            // Codes are stored by phone number, so the account to register must be the number the
            // code was asked for.
            const QString account = textOf(call.body.value(QStringLiteral("account")));
            const QString code = textOf(call.body.value(QStringLiteral("code")));
            if (code.isEmpty() || data->smsCodes.value(account) != code)
                return refused(code::kWrongSmsCode);
            // Still needed after the code check: a code sent for recovery belongs to an existing
            // account and would pass that check.
            if (cloud.accounts.contains(account))
                return refused(code::kAccountExists);
            const QString password = typedPassword(call);
            if (password.isNull())
                return refused(code::kBadArgument);
            data->smsCodes.remove(account);
            // Starts without router, nickname or portrait, so its router list is empty.
            SimCloud::Account created;
            created.password = password;
            cloud.accounts.insert(account, created);
            return SimAnswer::ok();
        },
        true);

    // ---- with a session ----
    cloud.setAccountCall(QStringLiteral("user/bind/router_list.do"),
                         [accountOf, routersOf](const SimCall& call) {
                             // Lists every router of the account, the related one and the others,
                             // with "is_relate" telling them apart.
                             return SimAnswer::ok({{"list", routersOf(accountOf(call))}});
                         });
    // Makes another of the account's routers the related one. Only a router already in its list
    // can be chosen; any other id is refused.
    cloud.setAccountCall(QStringLiteral("user/bind/relate.do"), [&cloud, data, accountOf,
                                                                 routersOf](const SimCall& call) {
        const QString name = accountOf(call);
        SimCloud::Account& account = cloud.accounts[name];
        QStringList& more = data->accountRouters[name];
        const QString id = textOf(call.body.value(QStringLiteral("device_id")));
        // Taken before anything changes, so it still holds the router related until now.
        const QVariantList routers = routersOf(name);
        for (const QVariant& item : routers) {
            const QVariantMap r = item.toMap();
            if (r.value("device_id").toString() != id)
                continue;
            // The router related so far stays among the account's routers.
            for (const QVariant& other : routers) {
                // The old related router may be listed through boundMac alone. If an account is
                // bound to A and also has B, choosing B first puts A and B into the extra list and
                // then binds B; without that, A would drop out.
                const QString otherId = other.toMap().value("device_id").toString();
                if (!more.contains(otherId))
                    more.append(otherId);
            }
            account.boundMac = r.value("mac").toString();
            account.routerName = r.value("device_name").toString();
            return SimAnswer::ok();
        }
        return SimAnswer::error(QString::fromLatin1(code::kUnknownDevice));
    });
    cloud.setAccountCall(QStringLiteral("user/bind/unbind.do"), [&cloud, accountOf,
                                                                 unbindFrom](const SimCall& call) {
        // The caller's own router decides: the target must be bound to the same one. The caller
        // may name itself.
        const QString mac = cloud.accounts.value(accountOf(call)).boundMac;
        const QString target = textOf(call.body.value(QStringLiteral("account")));
        auto it = cloud.accounts.find(target);
        // An unbound caller is refused first, since its empty address would equal that of any
        // unbound target.
        if (mac.isEmpty() || it == cloud.accounts.end() || it->boundMac != mac)
            return SimAnswer::error(QString::fromLatin1(code::kNotBoundHere));
        unbindFrom(target, mac);
        return SimAnswer::ok();
    });
    cloud.setAccountCall(QStringLiteral("user/listuser/list.do"),
                         [&cloud, accountOf, boundAccounts](const SimCall& call) {
                             // For a caller without a router the address is empty, and
                             // boundAccounts() then gives an empty list.
                             const QString mac = cloud.accounts.value(accountOf(call)).boundMac;
                             return SimAnswer::ok({{"list", boundAccounts(mac)}});
                         });
    cloud.setAccountCall(QStringLiteral("userinfo/getuserinfo.do"),
                         [&cloud, data, accountOf](const SimCall& call) {
                             // The profile comes from two places: portrait and nickname from the
                             // account, birthday and gender from SimCloudData. An account with no
                             // stored profile gets the defaults.
                             const QString name = accountOf(call);
                             const SimCloud::Account account = cloud.accounts.value(name);
                             const SimCloudData::Profile profile = data->profiles.value(name);
                             return SimAnswer::ok({{"portrait_id", account.portraitId},
                                                   {"nickname", account.nickname},
                                                   {"birthday", profile.birthday},
                                                   {"gender", QString::number(profile.gender)}});
                         });
    cloud.setAccountCall(QStringLiteral("userinfo/updateuserinfo.do"), [&cloud, data, accountOf](
                                                                           const SimCall& call) {
        const QString name = accountOf(call);
        const QVariantMap& body = call.body;
        // Fields missing from the body keep their value, while one sent empty clears the nickname
        // or birthday.
        if (body.contains(QStringLiteral("nickname")))
            cloud.accounts[name].nickname = textOf(body.value(QStringLiteral("nickname")));
        SimCloudData::Profile& profile = data->profiles[name];
        if (body.contains(QStringLiteral("birthday")))
            profile.birthday = textOf(body.value(QStringLiteral("birthday")));
        // Text that is not a number becomes 0.
        if (body.contains(QStringLiteral("gender")))
            profile.gender = textOf(body.value(QStringLiteral("gender"))).toInt();
        return SimAnswer::ok();
    });

    // ---- the router's side: its administrator's view of the cloud ----
    router.setCommand(RouterService::Router, QStringLiteral("listuser"),
                      [&router, boundAccounts](const SimCall& call) {
                          // Router administrators have tokens of their own, kept by the router; a
                          // cloud session's token is not looked up here.
                          if (!router.adminTokens.contains(call.token))
                              return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
                          return SimAnswer::ok({{"list", boundAccounts(router.mac)}});
                      });
    router.setCommand(RouterService::User, QStringLiteral("unbind"),
                      [&router, &cloud, unbindFrom](const SimCall& call) {
                          if (!router.adminTokens.contains(call.token))
                              return refused(code::kSessionEnded, 401);
                          // Keeps to accounts bound to this router, so its administrator cannot
                          // detach one that is bound elsewhere.
                          auto it = cloud.accounts.find(
                              textOf(call.body.value(QStringLiteral("account"))));
                          if (it == cloud.accounts.end() || it->boundMac != router.mac)
                              return refused(code::kNotBoundHere);
                          // Uses the same helper as the cloud's own unbind call, so here too
                          // another router of the account takes over.
                          unbindFrom(it.key(), router.mac);
                          return SimAnswer::ok();
                      });
    router.setCommand(
        RouterService::User, QStringLiteral("cloud_app_list"), [data](const SimCall& call) {
            // The same two lists as "app_list.do" serves on the cloud, chosen by phone_language.
            return SimAnswer::ok(
                {{"list", language(call.body) == "EN" ? data->catalogueEn : data->catalogueCn}});
        });

    // ---- plain calls ----
    cloud.setPlainCall(QStringLiteral("/ucloud/randImage/code.do"), [data,
                                                                     &cloud](const SimCall& call) {
        // The id comes from the client in the query text and ties this picture to the later
        // request for an SMS code.
        const QString codeId = QUrlQuery(call.query).queryItemValue(QStringLiteral("codeId"));
        return SimAnswer::bytes(data->newVerificationPicture(codeId, cloud.random()), "image/png");
    });
    cloud.setPlainCall(
        QStringLiteral("/ucloud/user/portrait/download_portrait.do"),
        [data, accountOf](const SimCall& call) {
            // This path does its own session check and answers 401 when nobody is signed in.
            if (accountOf(call).isEmpty())
                return refused(code::kSessionEnded, 401);
            // Keeps the part before the first "_": "P7_1700000000" looks up "P7".
            const QString id =
                textOf(call.body.value(QStringLiteral("portrait_id"))).section(u'_', 0, 0);
            const auto it = data->portraits.constFind(id);
            if (it == data->portraits.cend())
                return refused(code::kNoPicture, 404);
            return SimAnswer::bytes(*it, "image/jpeg");
        });
    cloud.setPlainCall(
        QStringLiteral("/ucloud/user/portrait/upload_portrait.do"),
        [&cloud, data, accountOf](const SimCall& call) {
            const QString name = accountOf(call);
            if (name.isEmpty())
                return refused(code::kSessionEnded, 401);
            // The size is tested first, so an oversized body is never decoded. Data that Qt cannot
            // read as an image is refused as well.
            if (call.rawBody.size() > kMaxPortraitBytes || QImage::fromData(call.rawBody).isNull())
                return refused(code::kNoPicture);
            // Makes room by dropping the second key in text order, which spares the first key and
            // keeps the number of portraits within the limit.
            if (data->portraits.size() >= kMaxPortraits)
                data->portraits.erase(std::next(data->portraits.begin()));
            // The counter only goes up here, so a number is not given out twice, even after its
            // portrait was dropped.
            const QString id = QStringLiteral("P%1").arg(data->nextPortrait++);
            data->portraits.insert(id, call.rawBody);
            // The time in seconds follows the stored id. The account and the client get the full
            // form, while the picture is kept under the short one.
            const QString full = id + u'_' + QString::number(QDateTime::currentSecsSinceEpoch());
            cloud.accounts[name].portraitId = full;
            return SimAnswer::ok({{"portrait_id", full}});
        });
    // The catalogue is served over HTTPS by the real cloud; its plain JSON is
    // answered from the plain table wherever the simulator routes it.
    cloud.setPlainCall(
        QStringLiteral("/appmgt/uclient/app_list.do"), [data, accountOf](const SimCall& call) {
            // Unlike the portrait calls, this one reports a missing session with the error code
            // alone and sets no HTTP status.
            if (accountOf(call).isEmpty())
                return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
            return SimAnswer::ok(
                {{"list", language(call.body) == "EN" ? data->catalogueEn : data->catalogueCn}});
        });
    cloud.setPlainCall(
        QStringLiteral("/appmgt/uclient/app_logo_download.do"), [data](const SimCall& call) {
            // The uid is the "logo_uid" of a catalogue entry, which is the same in both languages.
            const auto it =
                data->logos.constFind(textOf(call.body.value(QStringLiteral("logo_uid"))));
            if (it == data->logos.cend())
                return refused(code::kNoPicture, 404);
            return SimAnswer::bytes(*it, "image/png");
        });

    // Feedback belongs to the router (its administrator names it) or to the
    // signed-in account.
    auto feedbackOwner = [accountOf](const SimCall& call) -> QString {
        // A router id in the body wins over the session, so a signed-in user who names a router
        // works on that router's history.
        const QString routerId = textOf(call.body.value(QStringLiteral("router_id")));
        if (!routerId.isEmpty())
            return SimCloudData::feedbackOwnerOfRouter(routerId);
        const QString name = accountOf(call);
        // Empty when there is neither a router nor a session; the feedback handlers then answer
        // that the session has ended.
        return name.isEmpty() ? QString() : SimCloudData::feedbackOwnerOfAccount(name);
    };
    cloud.setPlainCall(
        QStringLiteral("/fcloud/zivirazazOradidu/submitFeedback.do"),
        [data, feedbackOwner](const SimCall& call) {
            const QString owner = feedbackOwner(call);
            const QString problem = textOf(call.body.value(QStringLiteral("problem")));
            if (owner.isEmpty())
                return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
            // A report of nothing but spaces counts as empty, though an accepted one is stored
            // untrimmed.
            if (problem.trimmed().isEmpty())
                return SimAnswer::error(QString::fromLatin1(code::kBadArgument));
            // The newest entry goes first, the order queryFeedback pages through. For a new owner
            // the seeded entries are created before this one, which then lands on top of them.
            historyOf(*data, owner)
                .prepend({textOf(call.body.value(QStringLiteral("problemClass"))), problem,
                          QString(), timeText(QDateTime::currentDateTime()), QString(), false});
            return SimAnswer::ok();
        });
    cloud.setPlainCall(QStringLiteral("/fcloud/zivirazazOradidu/queryNoFirstReadNum.do"),
                       [data, feedbackOwner](const SimCall& call) {
                           // An override set by a test goes out as it stands, ahead of the session
                           // check.
                           if (!data->unreadAnswerOverride.isNull())
                               return SimAnswer::bytes(data->unreadAnswerOverride,
                                                       "application/json");
                           const QString owner = feedbackOwner(call);
                           if (owner.isEmpty())
                               return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
                           int unread = 0;
                           // Counts entries that have an answer and were not yet read. Counting
                           // marks nothing, so asking again gives the same number until
                           // queryFeedback returns those entries.
                           for (const auto& item : historyOf(*data, owner))
                               unread += !item.answer.isEmpty() && !item.read;
                           return SimAnswer::ok({{"noFirstReadNum", unread}});
                       });
    cloud.setPlainCall(QStringLiteral("/fcloud/zivirazazOradidu/queryFeedback.do"),
                       [data, feedbackOwner](const SimCall& call) {
                           const QString owner = feedbackOwner(call);
                           if (owner.isEmpty())
                               return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
                           // A reference, because the read marks set below must stay in the stored
                           // history.
                           QList<SimCloudData::Feedback>& items = historyOf(*data, owner);
                           // Positions start at 1; a missing, malformed or lower value means the
                           // first entry.
                           const int pos =
                               std::max(1, textOf(call.body.value(QStringLiteral("pos"))).toInt());
                           // A missing count becomes 0, which gives an empty list but still the
                           // total.
                           const int cnt =
                               std::max(0, textOf(call.body.value(QStringLiteral("cnt"))).toInt());
                           QVariantList list;
                           // With 7 entries, pos 6 and cnt 10 return the indexes 5 and 6. A
                           // position past the end gives an empty list.
                           for (int i = pos - 1; i < items.size() && list.size() < cnt; ++i) {
                               SimCloudData::Feedback& item = items[i];
                               // Handing out an answered entry marks it as read and so lowers the
                               // unread count. Entries without an answer stay unmarked, so that a
                               // later answer counts as unread.
                               if (!item.answer.isEmpty())
                                   item.read = true;
                               list.append(QVariantMap{{"problemClass", item.problemClass},
                                                       {"problem", item.problem},
                                                       {"feedback", item.answer},
                                                       {"submit_time", item.submitTime},
                                                       {"reply_time", item.replyTime}});
                           }
                           // The total covers the whole history, not just this page, so the client
                           // can tell whether more is left.
                           return SimAnswer::ok({{"total", int(items.size())}, {"list", list}});
                       });
    cloud.setPlainCall(QStringLiteral("/fcloud/client/clientVersion.do"), [data](const SimCall&) {
        // Read from the data on each call, so a test can change the version text after
        // installation.
        return SimAnswer::bytes(data->versionXml, "text/xml");
    });
    // Returns a handler for one language. It captures the shared data rather than an entry, so
    // later changes to the entries or the override take effect.
    auto lookup = [data](bool english) {
        return [data, english](const SimCall&) {
            if (!data->storeAnswerOverride.isNull())
                return SimAnswer::bytes(data->storeAnswerOverride, "application/json");
            const QVariantMap entry = english ? data->storeEntryEn : data->storeEntryCn;
            QVariantMap answer{{"resultCount", 1}, {"results", QVariantList{entry}}};
            SimAnswer result;
            // Sets the JSON directly instead of using SimAnswer::ok(), so that the answer holds
            // just the two fields of a store lookup.
            result.json = answer;
            return result;
        };
    };
    cloud.setPlainCall(QStringLiteral("/lookup"), lookup(true));
    cloud.setPlainCall(QStringLiteral("/cn/lookup"), lookup(false));
    cloud.setPlainCall(
        QStringLiteral("/filesys/res/checkcomplete.do"), [accountOf](const SimCall& call) {
            if (accountOf(call).isEmpty())
                return SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
            QVariantList sqlist;
            // Every id asked about is reported back with the same status, whether or not a
            // transfer with that id is known.
            for (const QVariant& id : call.body.value(QStringLiteral("resid")).toList())
                sqlist.append(QVariantMap{{"resid", id}, {"status", "1"}});
            return SimAnswer::ok({{"sqlist", sqlist}});
        });

    // The video partner's web page, on the HTTPS listener: a page with two
    // frames of its own, a link away from its origin, and a page whose
    // connection breaks.
    const auto html = [](const char* text) {
        // Copies the text up to its terminating zero, so a page must not contain one.
        return SimAnswer::bytes(QByteArray(text), "text/html; charset=utf-8");
    };
    // The frame addresses have no host, so the browser asks the same listener for them; their
    // paths must match the two calls set below.
    cloud.setPlainCall(QString::fromLatin1(SimCloudData::kPartnerPage), [html](const SimCall&) {
        return html("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width\">"
                    "<title>Partner videos</title></head>"
                    "<body style=\"font-family:sans-serif;margin:12px\">"
                    "<h2 style=\"color:#e5484d\">Partner videos</h2>"
                    "<iframe src=\"/partner/frame-news.html\" width=\"280\" height=\"120\">"
                    "</iframe>"
                    "<iframe src=\"/partner/frame-list.html\" width=\"280\" height=\"160\">"
                    "</iframe>"
                    "<p><a id=\"away\" href=\"http://example.com/\">More elsewhere</a></p>"
                    "</body></html>");
    });
    cloud.setPlainCall(QStringLiteral("/partner/frame-news.html"), [html](const SimCall&) {
        return html("<html><body style=\"background:#ffe9c7;font-family:sans-serif\">"
                    "<b>New this week</b><p>Three new series.</p></body></html>");
    });
    cloud.setPlainCall(QStringLiteral("/partner/frame-list.html"), [html](const SimCall&) {
        return html("<html><body style=\"background:#dff3ff;font-family:sans-serif\">"
                    "<ol><li>Mountain trails</li><li>City kitchens</li><li>Night skies</li>"
                    "</ol></body></html>");
    });
    // Answers with an empty page and dropConnection set, so a client can be tested against a load
    // that fails midway instead of an HTTP error.
    cloud.setPlainCall(QString::fromLatin1(SimCloudData::kBrokenPartnerPage), [](const SimCall&) {
        SimAnswer answer = SimAnswer::bytes(QByteArray(), "text/html");
        answer.dropConnection = true;
        return answer;
    });
}

} // namespace sim
