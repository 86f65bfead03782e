#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Class-method helpers used everywhere. Never instantiated; absent or empty
// input gives a fixed value (null, "", false or the input) instead of failing.
// The implementation is split by theme over several XolUtils*.cpp files.
namespace platform {
struct HttpRequest;
}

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

    // The answer's text. Local commands and plain cloud calls (tags 2000-2999,
    // and the administrator's unbinding 1004, which the router sends plain) come
    // as they are; every other answer is opened with the session key (the
    // built-in key without one) and a relay's "response" is unwrapped. The
    // relay's compressed form (answer header "X-encrypt: false") is inflated.
    // Null when an answer cannot be opened; a non-200 answer that carries no
    // "error_code" comes back raw.
    static QString handleResponseString(const platform::HttpRequest& request);
    // The answer's "error_code" as text (a JSON number as its decimal text);
    // null when the answer is no JSON object or holds no code.
    static QString getResponseError(const platform::HttpRequest& request);
    // True when the answer is an error: it carries a code other than "0", or it
    // should be JSON and could not be opened or read. Runs the app-wide
    // reactions to a code and shows its "ErrorCodes" text where they say so (or
    // when showError is set). A success clears the router-unreachable flag.
    // Main thread only.
    static bool handleResponseError(const platform::HttpRequest& request, bool showError);
    // Opens the login screen.
    static void popToLogIn();
    // The delay between a forced log-out and the login screen.
    static constexpr int kPopToLogInDelayMs = 500;

    // ---- end of answer decoding ----


    // ---- Text, number and date formatting (XolUtilsFormat.cpp) ----

    // ---- end of formatting ----


    // ---- Validation, URL, hashing and identity (XolUtilsValidation.cpp) ----

    // ---- end of validation ----


    // ---- View, drawing and geometry (XolUtilsView.cpp) ----

    // ---- end of view helpers ----
};
