/*
 * Turns raw values into display text and parses text back into values: sizes and speeds, colours,
 * bytes in various character sets, Base64, comma lists, number ranges, dates and durations, along
 * with measurements of text views. Numbers held as text pass through leadingNumber, which
 * tolerates trailing text, and printf-style output goes through cformat. Decoding helpers report
 * failure with a null string, and stringFromData relies on that to move from one character set to
 * the next. The functions keep no state between calls, but the three measuring ones must run on
 * the main thread.
 */
#include "core/XolUtils.h"

#include "core/CFormat.h"

#include "platform/system/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localized.h"
#include "platform/ui/TextView.h"

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <limits>

namespace {

using core::cformat;

// The whole part of a number a peer sent, saturated at the int range: a speed
// of 1e30 must read as a large number, not as whatever an overflowing cast gives.
int wholePart(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value))
        return 0;
    // The int maximum, 2147483647, has no exact float and rounds up to 2147483648. The comparison
    // must therefore include equality, since that float no longer fits an int.
    if (value >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The cast cuts towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return int(value);
}

// Reads a number at the start of a text the way a text's float value is read:
// leading white space, sign, digits, fraction, exponent; 0 when none.
double leadingNumber(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "." or a lone sign gives 0.
    int digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && text.at(i).unicode() < 128 && text.at(i).isDigit()) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // The exponent is scanned with a separate index and taken in only if a digit follows. "5e" and
    // "5 extra" thus read as 5, and "2e3x" reads as 2000.
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        int j = i + 1;
        if (j < n && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        const int expStart = j;
        while (j < n && text.at(j).unicode() < 128 && text.at(j).isDigit())
            ++j;
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

// Texts go straight to leadingNumber, so "12 KB" gives 12 where QVariant's own conversion would
// fail. Other types are converted directly, with their text form as a fallback; an invalid or null
// value gives 0.
float floatOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0.0f;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return float(leadingNumber(value.toString()));
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? float(d) : float(leadingNumber(value.toString()));
}

bool isAbsentOrEmpty(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

// Strict decoding in a character set known to the C library; null on failure.
QString decodeWithIconv(const QByteArray& data, const QByteArray& charset) {
    iconv_t cd = iconv_open("UTF-16LE", charset.constData());
    if (cd == iconv_t(-1))
        return {};
    // iconv takes a pointer to non-const input, so it gets a copy that data() may detach from the
    // caller's bytes.
    QByteArray in = data;
    // Room for two UTF-16 units per input byte, plus a little spare. If that were too small, iconv
    // would return an error and the decoding would count as failed, not be cut short.
    QByteArray out(data.size() * 4 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // An invalid or incomplete sequence makes iconv return -1. The partial output is dropped, so
    // that the caller can try another character set on the whole data.
    if (r == size_t(-1) || inLeft != 0)
        return {};
    // The remaining room gives the bytes written; each UTF-16 unit takes two of them, hence the
    // halving below.
    const qsizetype produced = out.size() - qsizetype(outLeft);
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), produced / 2);
    // Null tells the caller that decoding failed, so a successful result must not be null.
    if (text.isNull())
        text = QString(QLatin1String(""));
    return text;
}

QString decodeUtf8(const QByteArray& data) {
    // With the stateless flag, a sequence cut off at the end of the data is an error; otherwise
    // the decoder would hold it back for a following call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object and the work happens on conversion to QString. Keep the
    // explicit type: with auto, hasError would be asked before anything was decoded.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    return text;
}

bool isUtf8Name(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n == QLatin1String("utf-8") || n == QLatin1String("utf8");
}

constexpr double kMaxMeasuredHeight = 1024.0;

// Matches on the first three letters in any case, so "Monday" and "MON" both look up prefix +
// "mon". "teu" is taken as another spelling of "tue". Text that starts with no known day comes
// back unchanged.
QString weekDayKey(const QString& text, const QString& prefix) {
    if (text.isEmpty())
        return QString(QLatin1String(""));
    const QString lower = text.toLower();
    static const struct {
        const char* start;
        const char* key;
    } days[] = {{"sun", "sun"}, {"mon", "mon"}, {"tue", "tue"}, {"teu", "tue"},
                {"wed", "wed"}, {"thu", "thu"}, {"fri", "fri"}, {"sat", "sat"}};
    for (const auto& d : days)
        if (lower.startsWith(QLatin1String(d.start)))
            return platform::localized(prefix + QLatin1String(d.key), QStringLiteral("commonlib"));
    return text;
}

} // namespace

// ---- Text measures ----

double XolUtils::getLabelWidth(const platform::Label* label) {
    platform::assertMainThread("XolUtils::getLabelWidth");
    if (!label)
        return 0.0;
    // Measured as a single line with no width passed, whatever line count the label itself has.
    return platform::Label::textSize(label->text(), label->font(), 0.0, 1).width();
}

double XolUtils::getLabelHeight(const platform::Label* label) {
    platform::assertMainThread("XolUtils::getLabelHeight");
    if (!label)
        return 0.0;
    // One line: the label elides; any other count wraps at the label's width.
    const int lines = label->numberOfLines();
    const double width = lines == 1 ? 0.0 : double(label->width());
    const double h = platform::Label::textSize(label->text(), label->font(), width, lines).height();
    return std::min(h, kMaxMeasuredHeight);
}

double XolUtils::getTextViewHeight(const platform::TextView* textView) {
    platform::assertMainThread("XolUtils::getTextViewHeight");
    if (!textView)
        return 0.0;
    // The line count of 0 is passed with the view's width, so the height follows from the text
    // wrapped at that width, up to the common maximum.
    const double h =
        platform::Label::textSize(textView->text(), textView->font(), textView->width(), 0)
            .height();
    return std::min(h, kMaxMeasuredHeight);
}

// ---- Speeds and sizes ----

QString XolUtils::handSpeedValueKB(const QVariant& kbPerSecond) {
    if (isAbsentOrEmpty(kbPerSecond))
        return QStringLiteral("0KB/s");
    const float v = floatOf(kbPerSecond);
    if (v == 0.0f)
        return QStringLiteral("0KB/s");
    // Decimals shrink as the number grows: 5 gives "5.00KB/s", 1536 is 1.5 MB and gives
    // "1.50MB/s", 20480 gives "20.0MB/s". MB/s is the largest unit here.
    if (v < 10.0f)
        return cformat("%.2fKB/s", double(v));
    if (v < 1024.0f)
        return cformat("%.0fKB/s", double(v));
    const float m = v / 1024.0f;
    if (m < 10.0f)
        return cformat("%.2fMB/s", double(m));
    if (m < 100.0f)
        return cformat("%.1fMB/s", double(m));
    return cformat("%.0fMB/s", double(m));
}

// Puts a comma between number and unit so that a caller can split them: "2048" gives "2.00,MB/s".
// Text that is not empty shows at least 1, even if it holds no number.
QString XolUtils::handSpeedValueKBForSplit(const QString& kbPerSecond) {
    if (kbPerSecond.isEmpty())
        return QStringLiteral("0,KB/s");
    const float v = float(leadingNumber(kbPerSecond));
    if (v < 1.0f)
        return QStringLiteral("1,KB/s");
    if (v < 1024.0f)
        return cformat("%.0f,KB/s", double(v));
    const float m = v / 1024.0f;
    if (m < 10.0f)
        return cformat("%.2f,MB/s", double(m));
    if (m < 100.0f)
        return cformat("%.1f,MB/s", double(m));
    return cformat("%.0f,MB/s", double(m));
}

// Converts kilobytes to kilobits before choosing the unit: "100" gives "800,Kb/s", while "1000"
// becomes 8000, which is 7.8125 after division, and gives "7.81,Mb/s". The %d formats need a real
// int, which wholePart supplies within range, cutting the fraction.
QString XolUtils::handSpeedValueX8(const QString& kbPerSecond) {
    const float b = float(leadingNumber(kbPerSecond)) * 8.0f;
    if (b < 1024.0f)
        return cformat("%d,Kb/s", wholePart(b));
    const float m = b / 1024.0f;
    if (m < 10.0f)
        return cformat("%.2f,Mb/s", double(m));
    if (m < 100.0f)
        return cformat("%.1f,Mb/s", double(m));
    return cformat("%d,Mb/s", wholePart(m));
}

// Starts from megabytes and divides by 1024 per unit: 2048 gives "2.0GB", and 1572864 is 1536 GB
// and gives "1.50TB".
QString XolUtils::handleMBtoFloatValue(const QVariant& megabytes) {
    const float v = isAbsentOrEmpty(megabytes) ? 0.0f : floatOf(megabytes);
    if (v == 0.0f)
        return QStringLiteral("0MB");
    if (v < 100.0f)
        return cformat("%.2fMB", double(v));
    if (v < 1024.0f)
        return cformat("%.1fMB", double(v));
    const float g = v / 1024.0f;
    if (g < 1024.0f)
        return cformat("%.1fGB", double(g));
    return cformat("%.2fTB", double(g / 1024.0f));
}

// Units change at 1023, not 1024, so rounding to one decimal cannot print "1024.0KB". 1022 gives
// "1022 bytes" and 1023 already gives "1.0KB". The largest qint32 comes out as "2.0 GB".
QString XolUtils::stringFromFileSize(qint32 bytes) {
    if (bytes < 1023)
        return cformat("%i bytes", int(bytes));
    const float k = float(bytes) / 1024.0f;
    if (k < 1023.0f)
        return cformat("%1.1fKB", double(k));
    const float m = k / 1024.0f;
    if (m < 1023.0f)
        return cformat("%1.1fMB", double(m));
    return cformat("%1.1f GB", double(m / 1024.0f));
}

// ---- Colours, bytes and texts ----

QString XolUtils::stringFromUIColor(const QColor& color) {
    // The result holds red, green, blue and alpha as fractions from 0 to 1, in the order
    // colorFromNSString reads; opaque red is "1.000000,0.000000,0.000000,1.000000".
    if (!color.isValid())
        return QString(QLatin1String(""));
    float r = 0, g = 0, b = 0, a = 0;
    color.getRgbF(&r, &g, &b, &a);
    return cformat("%f,%f,%f,%f", double(r), double(g), double(b), double(a));
}

// Needs at least four parts, otherwise the colour is invalid. Further parts are ignored, and a
// part without a number counts as 0.
QColor XolUtils::colorFromNSString(const QString& text) {
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return {};
    return QColor::fromRgbF(float(leadingNumber(parts[0])), float(leadingNumber(parts[1])),
                            float(leadingNumber(parts[2])), float(leadingNumber(parts[3])));
}

// Tries the named character set, then UTF-8, then GBK, and takes the first that decodes all the
// bytes. Strict decoding makes this work: the bytes D6 D0 are invalid as UTF-8 and so reach GBK,
// where they are one character.
QString XolUtils::stringFromData(const QByteArray& data, const QString& encoding) {
    if (data.isEmpty())
        return QString(QLatin1String(""));
    QString text;
    bool triedUtf8 = false;
    if (!encoding.isEmpty() && !isUtf8Name(encoding)) {
        const QByteArray name = encoding.trimmed().toLatin1();
        // Opening the converter first tells an unknown name from data that does not fit a known
        // one, since decodeWithIconv returns null for both.
        iconv_t probe = iconv_open("UTF-16LE", name.constData());
        if (probe != iconv_t(-1)) {
            iconv_close(probe);
            text = decodeWithIconv(data, name);
            if (!text.isNull())
                return text;
        } else {
            // An unknown name reads as UTF-8.
            triedUtf8 = true;
            text = decodeUtf8(data);
            if (!text.isNull())
                return text;
        }
    } else {
        triedUtf8 = true;
        text = decodeUtf8(data);
        if (!text.isNull())
            return text;
    }
    // Reached with the flag unset if a known character set other than UTF-8 was named and did not
    // fit.
    if (!triedUtf8) {
        text = decodeUtf8(data);
        if (!text.isNull())
            return text;
    }
    text = decodeWithIconv(data, "GBK");
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QString XolUtils::base64StringFromData(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    return QString::fromLatin1(data.toBase64());
}

// Strict decoding: the length must be a multiple of four, and one character outside the alphabet,
// a line break included, makes the whole result empty.
QByteArray XolUtils::base64DecodeString(const QString& text) {
    if (text.isNull() || text.size() % 4 != 0)
        return {};
    qsizetype left = text.size();
    while (left > 0 && text.at(left - 1) == u'=')
        --left;
    // A single character left over carries 6 bits, too few for a byte, so "T===" is refused.
    if (left == 0 || left % 4 == 1)
        return {};
    auto sextet = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            return u - u'A';
        if (u >= u'a' && u <= u'z')
            return u - u'a' + 26;
        if (u >= u'0' && u <= u'9')
            return u - u'0' + 52;
        if (u == u'+')
            return 62;
        if (u == u'/')
            return 63;
        return -1;
    };
    // Each character carries 6 bits, so three quarters of the unpadded length is the byte count:
    // "TWE=" leaves 3 characters and 2 bytes.
    const qsizetype outLen = (left * 3) / 4;
    QByteArray out(outLen, Qt::Uninitialized);
    qsizetype o = 0;
    for (qsizetype i = 0; i < left; i += 4) {
        // Places beyond the end of the text stay 0, which fills the missing low bits of a short
        // last group.
        int v[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            if (i + k >= left)
                break;
            v[k] = sextet(text.at(i + k));
            if (v[k] < 0)
                return {};
        }
        // For "TWE=" the values 19, 22, 4 and 0 join to 0x4D6100, that is "M", "a" and a zero
        // byte. The outLen bound in the loop below drops that last byte.
        const unsigned group = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) |
                               (unsigned(v[2]) << 6) | unsigned(v[3]);
        const char bytes[3] = {char((group >> 16) & 0xFF), char((group >> 8) & 0xFF),
                               char(group & 0xFF)};
        for (int k = 0; k < 3 && o < outLen; ++k)
            out[o++] = bytes[k];
    }
    return out;
}

// Case is ignored but blanks are not trimmed, so " yes" gives the default, as does empty text.
bool XolUtils::parseBoolean(const QString& text, bool def) {
    const QString t = text.toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("no") || t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return def;
}

// Items are not escaped: one that contains a comma comes back from parseCommaString as two.
QString XolUtils::commaStringFromStringArray(const QStringList& list) {
    if (list.isEmpty())
        return QString(QLatin1String(""));
    return list.join(QLatin1Char(','));
}

// Trims blanks around each piece and drops pieces left empty, so "a, ,b " gives "a" and "b".
// Blanks inside a piece stay.
QStringList XolUtils::parseCommaString(const QString& text) {
    QStringList out;
    if (text.isEmpty())
        return out;
    const QString blanks = QStringLiteral(" \t\r\n");
    for (const QString& piece : text.split(QLatin1Char(','))) {
        qsizetype b = 0, e = piece.size();
        while (b < e && blanks.contains(piece.at(b)))
            ++b;
        while (e > b && blanks.contains(piece.at(e - 1)))
            --e;
        if (e > b)
            out.append(piece.mid(b, e - b));
    }
    return out;
}

QString XolUtils::localizedWeekDayStr(const QString& text) {
    return weekDayKey(text, QStringLiteral("day."));
}

QString XolUtils::localizedWeekDayLongStr(const QString& text) {
    return weekDayKey(text, QStringLiteral("day.long."));
}

// The second argument is a set of single characters, not a substring: "a-b_c" with "-_" and a
// space gives "a b c". Each match is replaced separately, and a null argument leaves the text as
// it is.
QString XolUtils::replaceString(const QString& text, const QString& characters,
                                const QString& replacement) {
    if (text.isEmpty() || characters.isNull() || replacement.isNull())
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (characters.contains(c))
            out += replacement;
        else
            out += c;
    }
    return out;
}

// Finds the marker in any case: from text/html; Charset="GBK"; x=1 it returns GBK. Without a
// marker the result is null.
QString XolUtils::parseCharsetInContentType(const QString& contentType) {
    if (contentType.isEmpty())
        return {};
    const QLatin1String marker("charset=");
    const qsizetype at = contentType.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QString rest = contentType.mid(at + marker.size());
    // The cut at the semicolon must come before the trimming, or a closing quote in front of the
    // semicolon would stay in the name.
    const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        rest.truncate(semicolon);
    const QString trimmed = QStringLiteral(" '\"\n\r\t");
    qsizetype b = 0, e = rest.size();
    while (b < e && trimmed.contains(rest.at(b)))
        ++b;
    while (e > b && trimmed.contains(rest.at(e - 1)))
        --e;
    return rest.mid(b, e - b);
}

// Groups consecutive numbers into start and length: 5, "1", 2, 3 gives {1, 3} and {5, 1}. Input
// order does not matter.
QList<XolUtils::Range> XolUtils::genRangeFromIntArray(const QVariantList& values) {
    QList<Range> ranges;
    if (values.isEmpty())
        return ranges;
    QList<qint64> numbers;
    numbers.reserve(values.size());
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString)
            numbers.append(qint64(leadingNumber(v.toString())));
        else
            numbers.append(v.toLongLong());
    }
    // The loop compares neighbours alone, so a run is found only once the numbers are in ascending
    // order.
    std::sort(numbers.begin(), numbers.end());
    Range current{numbers.first(), 1};
    for (qsizetype i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == numbers[i - 1] + 1) {
            ++current.length;
        } else {
            ranges.append(current);
            current = Range{numbers[i], 1};
        }
    }
    ranges.append(current);
    return ranges;
}

// ---- Dates and durations ----

QDateTime XolUtils::todayZeroTime() {
    // Midnight at the start of today in local time.
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

QString XolUtils::todayTimeStr() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

QString XolUtils::todayCurHourTimeStr() {
    // HH is the 24-hour form with a leading zero, so these texts sort in order of time; nine in
    // the morning ends in "09".
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHH"));
}

// Hours appear from 60 minutes on, and minutes get a leading zero only then: 75 gives "1:15" and
// 3725 gives "1:02:05". There is no day unit, so 90000 gives "25:00:00".
QString XolUtils::timeDurationStrWithSecond(qint64 seconds) {
    const long long s = seconds % 60;
    long long minutes = seconds / 60;
    if (minutes >= 60) {
        const long long hours = minutes / 60;
        minutes %= 60;
        return cformat("%lld:%02lld:%02lld", hours, minutes, s);
    }
    return cformat("%lld:%02lld", minutes, s);
}

QString XolUtils::runTimeText(qint64 minutes) {
    const qint64 rest = minutes % 60;
    // The first format writes the minutes with a leading zero.
    const QString format =
        platform::localized(rest < 10 ? QStringLiteral("status_list_time_format_1")
                                      : QStringLiteral("status_list_time_format_2"));
    // Fills in days, hours and minutes: 1505 gives 1, 1 and 5, and the 5 selects the first format.
    // Each arg call replaces the lowest-numbered place marker left, so a translation may put the
    // three in another order.
    return format.arg(minutes / 1440).arg((minutes % 1440) / 60).arg(rest);
}
