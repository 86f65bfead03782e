/*
 * Checks and converts text such as addresses, numbers and URL queries, encodes passwords
 * reversibly and reports facts about the device. The pattern checks go through matchesWhole, while
 * isNumberValue walks the text with Scanner. URL values pass from percentDecode to strictUtf8,
 * where xolPasswordDec ends too, so malformed input surfaces as a null QString that callers must
 * tell apart from an empty one. The cached device identifier and the random generator live as long
 * as the process, each behind its own mutex and set up on first use, so no start-up call is
 * needed.
 */
#include "core/XolUtils.h"

#include "core/SettingsKeys.h"
#include "core/WeLog.h"
#include "platform/data/SecureStore.h"
#include "platform/ui/Localized.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <mutex>

namespace {

// anchoredPattern ties the pattern to both ends of the text, so a pattern without ^ and $, like
// the one for e-mail, still has to cover all of it. Empty text fails before the pattern is tried.
bool matchesWhole(const QString& text, const QString& pattern) {
    if (text.isEmpty())
        return false;
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

// ---- A number scanner that skips white space and line ends ----

struct Scanner {
    const QString& text;
    qsizetype pos = 0;

    bool isBlank(QChar c) const { return c.isSpace(); }
    void skipBlanks() {
        while (pos < text.size() && isBlank(text.at(pos)))
            ++pos;
    }
    bool atEnd() {
        qsizetype p = pos;
        while (p < text.size() && isBlank(text.at(p)))
            ++p;
        return p >= text.size();
    }
    bool isDigit(qsizetype p) const {
        return p < text.size() && text.at(p) >= u'0' && text.at(p) <= u'9';
    }
    bool isSign(qsizetype p) const {
        return p < text.size() && (text.at(p) == u'+' || text.at(p) == u'-');
    }
    // Optionally signed whole number; the position moves only on success.
    bool scanInt() {
        qsizetype p = pos;
        while (p < text.size() && isBlank(text.at(p)))
            ++p;
        if (isSign(p))
            ++p;
        if (!isDigit(p))
            return false;
        while (isDigit(p))
            ++p;
        pos = p;
        return true;
    }
    // Accepts digits on either side of the point, so 5. and .5 both pass, but a lone point fails
    // because no digit was counted. As in scanInt, the position stays put on failure.
    bool scanFloat() {
        qsizetype p = pos;
        while (p < text.size() && isBlank(text.at(p)))
            ++p;
        if (isSign(p))
            ++p;
        int digits = 0;
        while (isDigit(p)) {
            ++p;
            ++digits;
        }
        if (p < text.size() && text.at(p) == u'.') {
            ++p;
            while (isDigit(p)) {
                ++p;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        // The exponent is taken only when a digit follows it. For 1.5e the scan succeeds but stops
        // before the e, and a later atEnd then says no.
        if (p < text.size() && (text.at(p) == u'e' || text.at(p) == u'E')) {
            qsizetype e = p + 1;
            if (isSign(e))
                ++e;
            if (isDigit(e)) {
                while (isDigit(e))
                    ++e;
                p = e;
            }
        }
        pos = p;
        return true;
    }
};

// Bytes of a text with percent escapes resolved; false for a malformed escape.
bool percentDecode(const QString& text, QByteArray* out) {
    const QByteArray utf8 = text.toUtf8();
    out->reserve(utf8.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '%') {
            out->append(c);
            continue;
        }
        // Two more bytes must follow the percent sign: in %41 the last index is 2 and passes, in
        // %4 it is out of range. On failure out keeps the bytes decoded so far, so callers must
        // drop it.
        if (i + 2 >= utf8.size())
            return false;
        const int hi = hex(utf8.at(i + 1));
        const int lo = hex(utf8.at(i + 2));
        if (hi < 0 || lo < 0)
            return false;
        out->append(char(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Null means malformed bytes, so valid input of no length is returned empty but not null. The
// Stateless flag makes a sequence cut off at the end count as an error instead of being held for a
// next call.
QString strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing into a QString runs the conversion, which has to happen before hasError can tell
    // anything.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

// The shift sequence of the password encoding: start, start-1, ..., half, start, ...
struct Shifter {
    int half;
    int start;
    int shift;
    // The shifts depend on the length alone, so encoder and decoder must build them from equal
    // byte counts. For 8 bytes half is 4 and start is 8, giving 8, 7, 6, 5, 4, 8 and so on; a
    // length divisible by 64 gives only zeros.
    explicit Shifter(qsizetype n)
        : half(int((n % 64) / 2))
        , start(2 * half)
        , shift(start) {}
    int next() {
        const int current = shift;
        --shift;
        if (shift < half)
            shift = start;
        return current;
    }
};

// The interface whose address names this device, unless VUZ_MAC_INTERFACE says otherwise.
const QString kDefaultMacInterface = QStringLiteral("en0");

QString macInterfaceName() {
    const QString configured = qEnvironmentVariable("VUZ_MAC_INTERFACE");
    return configured.isEmpty() ? kDefaultMacInterface : configured;
}

// The six address bytes of the configured interface. Without a configured name
// and without the default interface, the first non-loopback interface with an
// address stands in for it. errorText names what failed.
QByteArray macBytes(QString* errorText) {
    // A configured name that is not found is an error, as the search below would otherwise answer
    // with another interface's address.
    const bool configured = !qEnvironmentVariable("VUZ_MAC_INTERFACE").isEmpty();
    QNetworkInterface iface = QNetworkInterface::interfaceFromName(macInterfaceName());
    if (!iface.isValid() && !configured) {
        QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
        std::sort(all.begin(), all.end(),
                  [](const QNetworkInterface& a, const QNetworkInterface& b) {
                      return a.index() < b.index();
                  });
        for (const QNetworkInterface& candidate : all) {
            if (candidate.flags().testFlag(QNetworkInterface::IsLoopBack))
                continue;
            const QString hw = candidate.hardwareAddress();
            if (hw.isEmpty() || hw == QLatin1String("00:00:00:00:00:00"))
                continue;
            iface = candidate;
            break;
        }
    }
    if (!iface.isValid()) {
        *errorText = QStringLiteral("if_nametoindex failure");
        return {};
    }
    const QStringList parts = iface.hardwareAddress().split(QLatin1Char(':'));
    // An interface without an address lands here as well, because splitting an empty text yields
    // one part.
    if (parts.size() != 6) {
        *errorText = QStringLiteral("sysctl mgmtInfoBase failure");
        return {};
    }
    QByteArray bytes;
    for (const QString& part : parts) {
        bool ok = false;
        const uint v = part.toUInt(&ok, 16);
        if (!ok || v > 0xFF) {
            *errorText = QStringLiteral("sysctl msgBuffer failure");
            return {};
        }
        bytes.append(char(v));
    }
    return bytes;
}

struct Random {
    std::mutex mutex;
    bool seeded = false;
    quint32 a = 0;
    quint32 b = 0;
};

Random& randomState() {
    static Random r;
    return r;
}

// Mixed into the second word of the generator's seed.
constexpr quint32 kRandomSeedMask = 0x9E3779B9u;
// Seconds from 1970 to 2001-01-01, the reference date of the seed's time text.
constexpr double kReferenceDateOffset = 978307200.0;

} // namespace

// ---- Validators ----

bool XolUtils::isIpAddress(const QString& text) {
    // Each of the four parts runs from 0 to 255 without leading zeros, so a part of 255 passes
    // while 256 and 01 do not.
    return matchesWhole(text, QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){"
                                             "3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
}

QString XolUtils::getIp3Prefix(const QString& text) {
    if (text.isEmpty())
        return text;
    QString out = text;
    static const QRegularExpression lastPart(QStringLiteral("\\.[\\d]+$"));
    out.replace(lastPart, QString());
    return out;
}

bool XolUtils::isWiFiNameValid(const QString& text) {
    return matchesWhole(text, QStringLiteral("^[a-zA-Z0-9_\\- ]+$"));
}

bool XolUtils::isLetterOrNumber(const QString& text) {
    return matchesWhole(text, QStringLiteral("^[a-zA-Z0-9]+$"));
}

bool XolUtils::isMobilePhoneNumber(const QString& text) {
    return matchesWhole(text, QStringLiteral("^1[0-9]{10}$"));
}

bool XolUtils::isEmailAddress(const QString& text) {
    return matchesWhole(text, QStringLiteral(".+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2}[A-Za-z]*"));
}

bool XolUtils::isCommaAndQuotationLimit(const QString& text) {
    static const QString refused = QStringLiteral(",\uFF0C'\u2018\u2019\"\u201C\u201D");
    for (const QChar c : text)
        if (refused.contains(c))
            return true;
    return false;
}

bool XolUtils::isNumberValue(const QString& text) {
    if (text.isNull())
        return false;
    Scanner scanner{text};
    const bool readInt = scanner.scanInt();
    if (readInt && scanner.atEnd())
        return true;
    if (!readInt)
        scanner.pos = 0;
    // The float scan goes on from where the whole number ended, so 12.5 is read as 12 and then .5,
    // while 12abc fails on the rest.
    return scanner.scanFloat() && scanner.atEnd();
}

bool XolUtils::isJsonString(const QString& text) {
    return !text.isNull() && (text.contains(QLatin1Char('{')) || text.contains(QLatin1Char('[')));
}

// Drops the first label but keeps the dot after it, so a.b.com becomes .b.com. A host with fewer
// than two dots, such as b.com, and a numeric address stay whole.
QString XolUtils::getHostDomain(const QString& host) {
    if (host.isEmpty() || isIpAddress(host))
        return host;
    const qsizetype first = host.indexOf(QLatin1Char('.'));
    if (first < 0 || host.indexOf(QLatin1Char('.'), first + 1) < 0)
        return host;
    return host.mid(first);
}

// ---- URLs ----

QString XolUtils::urlDecodedString(const QString& text) {
    if (text.isEmpty())
        return text;
    // Plus signs turn into spaces before the escapes are resolved; the other way round an escaped
    // plus, %2B, would be lost as well. So a+b%2Bc gives a b+c.
    QString plus = text;
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    QByteArray bytes;
    if (!percentDecode(plus, &bytes))
        return {};
    return strictUtf8(bytes);
}

// The value is returned as it stands in the URL, without decoding, unlike in
// getAllParameterFromUrl. Null says the parameter was not found, empty that it has no value.
QString XolUtils::getParameter(const QString& name, const QString& url) {
    if (name.isEmpty() || url.isEmpty())
        return {};
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return {};
    const QString query = url.mid(mark + 1);
    if (query.isEmpty())
        return {};
    const QString key = name + QLatin1Char('=');
    const qsizetype at = query.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype begin = at + key.size();
    const qsizetype amp = query.indexOf(QLatin1Char('&'), begin);
    QString value = query.mid(begin, amp < 0 ? -1 : amp - begin);
    if (value.isNull())
        value = QString(QLatin1String(""));
    return value;
}

QVariantMap XolUtils::getAllParameterFromUrl(const QString& url) {
    QVariantMap out;
    if (url.isEmpty())
        return out;
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return out;
    const QString query = url.mid(mark + 1);
    // Splitting comes before decoding, so an escaped & or = inside a value does not break it
    // apart. For a=1&b&c=2=3&a=4 the pieces b and c=2=3 are skipped and the later a replaces the
    // earlier, leaving a as 4.
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const QStringList kv = piece.split(QLatin1Char('='));
        if (kv.size() != 2)
            continue;
        const QString value = urlDecodedString(kv.at(1));
        if (value.isNull())
            continue;
        out.insert(kv.at(0), value);
    }
    return out;
}

QString XolUtils::getURLHost(const QString& url) {
    if (url.isEmpty())
        return QString(QLatin1String(""));
    const QUrl parsed(url);
    // Text without a scheme, like a/b, parses as a path and has no host, so it gives null, whereas
    // an empty URL gives empty text.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return {};
    return parsed.host();
}

QString XolUtils::replaceURL(const QString& url, const QString& lastFileName) {
    if (url.isEmpty() || lastFileName.isEmpty())
        return {};
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString name =
        lastFileName.startsWith(QLatin1Char('/')) ? lastFileName : QLatin1Char('/') + lastFileName;
    return url.left(slash) + name;
}

void XolUtils::clearCookiesForUrl(const QString& url) {
    // The platform's HTTP clients keep no shared cookie store yet, so there is
    // nothing to clear for any address.
    Q_UNUSED(url);
}

// ---- Digests and the password encoding ----

QString XolUtils::SHA1Hash(const QString& text) {
    if (text.isNull())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Base64 text is ASCII, so adding a shift of at most 62 and wrapping at 128 loses nothing and
// xolPasswordDec can undo it. With a shift of 8, z is 122 and becomes 130, stored as 2. The second
// Base64 step makes the result printable again, since wrapped bytes can be control characters.
QString XolUtils::xolPasswordEnc(const QString& password) {
    if (password.isEmpty())
        return {};
    const QByteArray t = base64StringFromData(password.toUtf8()).toLatin1();
    Shifter shifter(t.size());
    QByteArray out(t.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < t.size(); ++i)
        out[i] = char((uchar(t.at(i)) + shifter.next()) % 128);
    return base64StringFromData(out);
}

QString XolUtils::xolPasswordDec(const QString& encoded) {
    if (encoded.isEmpty())
        return {};
    const QByteArray bytes = base64DecodeString(encoded);
    if (bytes.isEmpty())
        return {};
    Shifter shifter(bytes.size());
    QByteArray shifted(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        int v = int(uchar(bytes.at(i))) - shifter.next();
        // Takes back the wrap at 128: a stored 2 less a shift of 8 is -6, which becomes 122.
        if (v < 0)
            v += 128;
        shifted[i] = char(v);
    }
    const QString inner = strictUtf8(shifted);
    if (inner.isNull())
        return {};
    const QByteArray plain = base64DecodeString(inner);
    if (plain.isNull())
        return {};
    return strictUtf8(plain);
}

// ---- Identity and device ----

QString XolUtils::UUIDString() {
    // Kept for the process too, so the text stays the same even when the
    // secure store cannot be written.
    static std::mutex mutex;
    static QString cached;
    std::lock_guard lock(mutex);
    if (!cached.isEmpty())
        return cached;
    // The lock is held through reading and creating, so two threads cannot each make an
    // identifier. The secure store comes first, which keeps the one saved by an earlier run.
    QString id = platform::SecureStore::value(SettingsKeys::kDeviceIdentifier);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        platform::SecureStore::setValue(SettingsKeys::kDeviceIdentifier, id);
    }
    cached = id;
    return cached;
}

QString XolUtils::getMacAddress() {
    QString error;
    const QByteArray bytes = macBytes(&error);
    if (bytes.size() != 6) {
        WELOG("Error: %1", error);
        return {};
    }
    // Without the uchar casts a byte such as 0xAB could be a negative char and print as FFFFFFAB.
    const QString mac =
        QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", uchar(bytes[0]), uchar(bytes[1]),
                          uchar(bytes[2]), uchar(bytes[3]), uchar(bytes[4]), uchar(bytes[5]));
    WELOG("Mac Address: %1", mac);
    return mac;
}

QString XolUtils::macaddress() {
    QString error;
    const QByteArray bytes = macBytes(&error);
    if (bytes.size() != 6) {
        WeLog::writeSystemLog(QStringLiteral("macaddress: ") + error);
        return {};
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString XolUtils::getCurrentDeviceModel() {
    static const struct {
        const char* machine;
        const char* name;
    } table[] = {
        {"iPhone1,1", "iPhone 2"},  {"iPhone1,2", "iPhone 3"},      {"iPhone2,1", "iPhone 3S"},
        {"iPhone3,1", "iPhone 4"},  {"iPhone3,2", "iPhone 4"},      {"iPhone3,3", "iPhone 4"},
        {"iPhone4,1", "iPhone 4S"}, {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5c"}, {"iPhone5,4", "iPhone 5c"},     {"iPhone6,1", "iPhone 5s"},
        {"iPhone6,2", "iPhone 5s"}, {"iPhone7,1", "iPhone 6 Plus"}, {"iPhone7,2", "iPhone 6"},
        {"iPod1,1", "iPod Touch"},  {"iPod2,1", "iPod Touch"},      {"iPod3,1", "iPod Touch"},
        {"iPod4,1", "iPod Touch"},  {"iPod5,1", "iPod Touch"},      {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad 2"},      {"iPad2,2", "iPad 2"},          {"iPad2,3", "iPad 2"},
        {"iPad2,4", "iPad 2"},      {"iPad2,5", "iPad Mini"},       {"iPad2,6", "iPad Mini"},
        {"iPad2,7", "iPad Mini"},   {"iPad3,1", "iPad 3"},          {"iPad3,2", "iPad 3"},
        {"iPad3,3", "iPad 3"},      {"iPad3,4", "iPad 4"},          {"iPad3,5", "iPad 4"},
        {"iPad3,6", "iPad 4"},      {"iPad4,1", "iPad Air"},        {"iPad4,2", "iPad Air"},
        {"iPad4,3", "iPad Air"},    {"iPad4,4", "iPad Mini"},       {"iPad4,5", "iPad Mini"},
        {"iPad4,6", "iPad Mini"},   {"i386", "iPhone Simulator"},   {"x86_64", "iPhone Simulator"},
    };
    const QString machine = QSysInfo::currentCpuArchitecture();
    for (const auto& row : table)
        if (machine == QLatin1String(row.machine))
            return QString::fromLatin1(row.name);
    return QSysInfo::productType();
}

// Keeps the major and minor number: 14.2.1 gives 14.2, and 14.10 gives 14.1, so comparisons should
// be against whole major versions. Text without a leading number gives 0.0, which reads as a very
// old system.
double XolUtils::getOsVer() {
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
    const auto m = leading.match(QSysInfo::productVersion());
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

double XolUtils::getScreenScale() {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    return scale < 1.0 ? 1.0 : scale;
}

bool XolUtils::isIPad() {
    // This build is the phone form of the app.
    return false;
}

bool XolUtils::curDisplayChinese() {
    return platform::localized(QStringLiteral("sys.language"), QStringLiteral("commonlib"))
        .startsWith(QLatin1String("zh"));
}

int XolUtils::randLimit(int limit) {
    Random& r = randomState();
    std::lock_guard lock(r.mutex);
    if (!r.seeded) {
        const double seconds =
            double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
        const quint32 seed = quint32(qHash(QString::asprintf("%f", seconds)));
        r.a = seed;
        r.b = seed ^ kRandomSeedMask;
        r.seeded = true;
    }
    r.a = ((r.a << 16) | (r.a >> 16)) + r.b;
    r.b += r.a;
    if (limit < 1)
        return 0;
    // The widening to 64 bits comes before qAbs because the lowest 32-bit value, -2147483648, has
    // no positive 32-bit counterpart. A word read as -7 with a limit of 5 gives 7 % 5, which is 2;
    // results run from 0 to limit - 1.
    const qint64 value = qAbs(qint64(qint32(r.a)));
    return int(value % limit);
}
