#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

// Types of the formatting, validation and view helpers.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <optional>

class QFont;
class QWidget;
namespace platform {
struct HttpRequest; // the finished request that answer decoding reads
struct IndexPath;
class Label;
class TableView;
class TableViewCell;
class TextView;
} // namespace platform

// Class-method helpers used everywhere. Never instantiated; absent or empty
// input gives a fixed value (null, "", false or the input) instead of failing.
// The implementation is split by theme over several XolUtils*.cpp files.
class XolUtils {
public:
    XolUtils() = delete;

    // ---- Digests, query parameters, substrings (XolUtilsDigest.cpp) ----

    // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits; null for a
    // null or empty text.
    static QString calcMD5forString(const QString& text);
    // Percent-encodes every UTF-8 byte except A-Z a-z 0-9 - . _ ~ as "%XX"
    // (upper-case hex); a null or empty text is returned unchanged.
    static QString urlEncodedString(const QString& text);
    // Adds the query parameter name=value to the URL text, or replaces the value
    // of its first occurrence. The value is percent-encoded (null counts as ""),
    // the name is not. A null or empty URL or name returns the URL unchanged.
    static QString setURL(const QString& url, const QString& name, const QString& value);
    // Case-sensitive substring test. An empty part is never contained; a null
    // text is taken as containing any part.
    static bool isContainsString(const QString& text, const QString& sub);
    // Triple-DES in ECB mode with PKCS7 padding, keyed by the first 24 UTF-8
    // bytes of the key text. Operation 1 deciphers Base64 text to UTF-8 text,
    // any other value enciphers UTF-8 text to Base64. Null for a key text of
    // fewer than 24 bytes or deciphered bytes that are not UTF-8; "" when the
    // cipher fails. Not interchangeable with the transport cipher (AESCrypt).
    static QString TripleDES(const QString& text, int encryptOrDecrypt, const QString& key);

    // ---- end of digests ----

    // ---- Answer decoding and error-code reactions (XolUtilsResponse.cpp) ----

    // The answer's text. Local commands and plain cloud calls (the tags from
    // RequestTag::kPlainFirst to kPlainLast, and the administrator's
    // unbinding, which the router sends plain) come as they are; every other
    // answer is opened with the session key (the built-in key without one)
    // and a relay's "response" is unwrapped. The relay's compressed form
    // (answer header "X-encrypt: false") is inflated.
    // Null when an answer cannot be opened; a non-200 answer that carries no
    // "error_code" comes back raw.
    static QString handleResponseString(const platform::HttpRequest& request);
    // The JSON object an answer's text holds; no value when it holds none
    // (an empty text, text that is no JSON, or JSON of another kind).
    static std::optional<QVariantMap> jsonObject(const QString& text);
    static std::optional<QVariantMap> jsonObject(const QByteArray& bytes);
    // The map as compact JSON text in UTF-8: the form of every request body.
    static QByteArray jsonText(const QVariantMap& map);
    // The answer's "error_code" as text (a JSON number as its decimal text);
    // null when the answer is no JSON object or holds no code.
    static QString getResponseError(const platform::HttpRequest& request);
    // True when the answer is an error: it carries a code other than "0", or it
    // should be JSON and could not be opened or read. Runs the app-wide
    // reactions to a code and shows its "ErrorCodes" text where they say so (or
    // when showError is set). A success clears the router-unreachable flag.
    // An answer to the administrator's unbinding (RequestTag::kAdminUnbind)
    // only reports whether it carries a code: no reaction, no text, no change
    // to the app's state.
    // Main thread only.
    static bool handleResponseError(const platform::HttpRequest& request, bool showError);
    // An answer opened and read once, without any reaction: what
    // handleResponseError judges, and what the reader of a large answer (a
    // folder listing) reads instead of opening and parsing it a second time.
    struct OpenedAnswer {
        // Its "error_code" as text; null when it carries none.
        QString code;
        // Its text is a JSON object or array.
        bool json = false;
        // It should have been opened (deciphered or inflated) and was not.
        bool unreadable = false;
        // It came in the relay's compressed form.
        bool compressed = false;
        // Set when its text is a JSON object.
        std::optional<QJsonObject> object;
    };
    static OpenedAnswer openAnswer(const platform::HttpRequest& request);
    // handleResponseError on an answer opened by openAnswer.
    static bool handleResponseError(const platform::HttpRequest& request,
                                    const OpenedAnswer& answer, bool showError);
    // The "ErrorCodes" text of a code; the code itself when the table has none.
    static QString errorCodeText(const QString& code);
    // Opens the login screen.
    static void popToLogIn();
    // The delay between a forced log-out and the login screen.
    static constexpr int kPopToLogInDelayMs = 500;

    // ---- end of answer decoding ----

    // ---- Text, number and date formatting (XolUtilsFormat.cpp) ----

    // Text measures of a label or text view: its text in its font, as the kit's
    // label metrics lay it out; 0 without a view. Main thread only.
    static double getLabelWidth(const platform::Label* label);
    // Height at the label's width, wrapped when the label wraps (numberOfLines
    // other than 1, on at most that many lines), at most 1024.
    static double getLabelHeight(const platform::Label* label);
    // Height at the text view's width, wrapped, at most 1024.
    static double getTextViewHeight(const platform::TextView* textView);

    // Speed and size texts; a text that is no number counts as 0.
    static QString handSpeedValueKB(const QVariant& kbPerSecond);        // "5.00KB/s"
    static QString handSpeedValueKBForSplit(const QString& kbPerSecond); // "500,KB/s"
    static QString handSpeedValueX8(const QString& kbPerSecond);         // "1.00,Mb/s"
    static QString handleMBtoFloatValue(const QVariant& megabytes);      // "1.0GB"
    static QString stringFromFileSize(qint32 bytes);                     // "1.0KB"
    // Minutes as days, hours and minutes in the localised run-time format.
    static QString runTimeText(qint64 minutes);

    static QString stringFromUIColor(const QColor& color);
    // Invalid colour for fewer than four comma-separated numbers.
    static QColor colorFromNSString(const QString& text);
    // The bytes as text in the named character set, else UTF-8, else GBK; "" when none fits.
    static QString stringFromData(const QByteArray& data, const QString& encoding);
    // Null for no bytes.
    static QString base64StringFromData(const QByteArray& data);
    // Null for a text that is not strict Base64.
    static QByteArray base64DecodeString(const QString& text);
    static bool parseBoolean(const QString& text, bool def);
    static QString commaStringFromStringArray(const QStringList& list);
    // Trimmed, non-empty pieces; empty when none.
    static QStringList parseCommaString(const QString& text);
    // Localised short ("Tue") and long week-day names of a text beginning with a day's name.
    static QString localizedWeekDayStr(const QString& text);
    static QString localizedWeekDayLongStr(const QString& text);
    // Every character of text found in characters becomes replacement.
    static QString replaceString(const QString& text, const QString& characters,
                                 const QString& replacement);
    static QString parseCharsetInContentType(const QString& contentType);

    struct Range {
        qint64 location = 0;
        qint64 length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    // Sorted runs of consecutive whole numbers (numbers or texts).
    static QList<Range> genRangeFromIntArray(const QVariantList& values);

    static QDateTime todayZeroTime();
    static QString todayTimeStr();                            // "yyyyMMdd"
    static QString todayCurHourTimeStr();                     // "yyyyMMddHH"
    static QString timeDurationStrWithSecond(qint64 seconds); // "1:15", "1:00:00"

    // ---- end of formatting ----

    // ---- Validation, URL, hashing and identity (XolUtilsValidation.cpp) ----

    // Validators: each pattern must match the whole text.
    static bool isIpAddress(const QString& text);     // dotted IPv4, no leading zeros
    static QString getIp3Prefix(const QString& text); // "192.168.1.10" -> "192.168.1"
    static bool isWiFiNameValid(const QString& text);
    static bool isLetterOrNumber(const QString& text);
    static bool isMobilePhoneNumber(const QString& text);
    static bool isEmailAddress(const QString& text);
    // True when the text holds a comma or a quotation mark (ASCII or full-width): refused input.
    static bool isCommaAndQuotationLimit(const QString& text);
    static bool isNumberValue(const QString& text);
    static bool isJsonString(const QString& text);
    // ".b.c" for "a.b.c"; the text itself for an IPv4 address or fewer than two dots.
    static QString getHostDomain(const QString& host);

    // "+" as blank, then percent escapes as UTF-8; null for a malformed escape.
    static QString urlDecodedString(const QString& text);
    // Raw value of name in the URL's query; null when absent.
    static QString getParameter(const QString& name, const QString& url);
    static QVariantMap getAllParameterFromUrl(const QString& url);
    // "" for an empty text; null when there is no host.
    static QString getURLHost(const QString& url);
    // The URL with its last path name replaced.
    static QString replaceURL(const QString& url, const QString& lastFileName);
    static void clearCookiesForUrl(const QString& url);

    // Upper-case hexadecimal SHA-1 of the UTF-8 bytes; null for no text.
    static QString SHA1Hash(const QString& text);
    // The keyless encoding in which the cloud account calls carry a password.
    static QString xolPasswordEnc(const QString& password);
    static QString xolPasswordDec(const QString& encoded);

    // The device identifier, made once and kept in the secure store.
    static QString UUIDString();
    // Hardware address of the configured interface (VUZ_MAC_INTERFACE), "AA:BB:..".
    static QString getMacAddress();
    static QString macaddress(); // "AABB.."
    static QString getCurrentDeviceModel();
    static double getOsVer();
    static double getScreenScale();
    static bool isIPad();
    static bool curDisplayChinese();
    // 0 .. limit-1; 0 for a limit below 1.
    static int randLimit(int limit);

    // ---- end of validation ----

    // ---- View, drawing and geometry (XolUtilsView.cpp) ----

    // Table looks: separators from edge to edge, one line in grey 236, no
    // vertical scroll indicator.
    static void setTableViewStyle(platform::TableView* tableView);
    // No highlight when tapped (the separator's inset is the table's).
    static void setTableCellStyle(platform::TableViewCell* cell);
    static int statusBarHeight();
    // "RRGGBB" hexadecimal.
    static QColor getColor(const QString& hex);

    // Moves the view up (or down) by length points in an animation of duration
    // seconds. With wait the call returns once the animation is over, serving the
    // event loop meanwhile; it also returns when the view goes away.
    static void moveUp(QWidget* view, float duration, bool wait, float length);
    static void moveDown(QWidget* view, float duration, bool wait, float length);
    // "Trapezoidal", "Elliptical", "Curl" or "NoShadow" (any other text: a plain
    // shadow). The shadow path, if any, goes to the view's "shadowPath" property;
    // "Curl" also gives a platform::View a white 5-point border.
    static void shadowOnView(QWidget* view, const QString& shadowType);

    // Images at the screen's scale.
    static QImage imageWithColor(const QColor& color); // 1 x 1 point
    static QImage drawBorderAroundImage(const QImage& image, const QColor& color);
    // An image of the box's size with the image fitted, centred and framed.
    static QImage drawImageInBox(const QImage& image, const QColor& border, const QRectF& box);

    static double distancePoint1(const QPointF& point1, const QPointF& point2);
    static float getFontHeight(const QFont& font);
    static QSizeF getFontChineseSize(const QFont& font);
    static QSizeF getFontAsciiSize(const QFont& font);
    // The rectangle inside the edge insets (QMarginsF: left, top, right, bottom).
    static QRectF rect(const QRectF& rect, const QMarginsF& insets);
    static QRectF shrinkCenterSize(const QSizeF& size, const QRectF& rect);
    static QRectF fitSize(const QSizeF& size, const QRectF& rect);
    static QRectF fillSize(const QSizeF& size, const QRectF& rect);
    // Scale and translation that centre src, aspect kept, in a box of dst's size at (0, 0).
    static QTransform aspectFitFromRc(const QRectF& src, const QRectF& dst);
    // The index path that the cell's table view gives for it; invalid when the
    // cell is not in a table view.
    static platform::IndexPath getTableCellIndex(platform::TableViewCell* cell);

    // ---- end of view helpers ----

    // ---- Local files (XolUtilsFiles.cpp) ----
    // Each does nothing and answers false or 0 for a missing or empty path (the
    // archive pair answers false or null). Any thread.

    // The item's size attribute cut to 32 bits; 0 when it cannot be read.
    static qint32 fileSize(const QString& path);
    // Removes the file or folder tree and writes the outcome to the system log.
    static void deleteDirectory(const QString& path);
    // Removes the file or folder tree when something is there; failures are ignored.
    static void deletePath(const QString& path);
    // Runs doClearTrashPath on a thread of its own and returns at once.
    static void clearTrashPathBackground(const QString& path);
    static void doClearTrashPath(const QString& path);
    // Makes sure a folder stands at the path, with every missing parent; whatever
    // else stands there is removed first. Errors are ignored.
    static void checkCreateDir(const QString& path);
    // Copies (moves) the file or folder tree; false when the target exists.
    static bool copyFile(const QString& source, const QString& target);
    static bool moveFile(const QString& source, const QString& target);
    // An archived value (path first, value second): maps, lists, texts, bytes,
    // numbers, booleans, dates, URLs, UUIDs and nulls, written whole or not at
    // all; false for any other kind of value. Lists read back as QVariantList,
    // whole numbers as qint64. Reading checks the file's form and size and
    // builds data only: a damaged or foreign file reads as null.
    static bool writeObject(const QString& path, const QVariant& object);
    static QVariant readObject(const QString& path);
    // Archives larger than this are neither written nor read.
    static constexpr qint64 kMaxArchiveBytes = 8 * 1024 * 1024;

    // ---- end of local files ----
};
