#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <type_traits>
#include <utility>

// The app's one logging call. Each call writes exactly one line,
// "<file name>[<line>] <message>", under a process-wide re-entrant lock, so
// lines of the main thread and of the workers never interleave.
//
// Whoever logs a request, its headers, its body or an answer passes it through
// maskAnswer() first (maskMap() and maskHeaders() for a body or headers held
// as such, under the same rules): passwords, tokens and keys never reach the
// log in the clear.
class WeLog {
public:
    WeLog() = delete;

    // path: the caller's source path (its folders are dropped); may be null.
    static void output(const char* path, int lineNumber, const QString& message);

    // output(__FILE__, __LINE__, "setBackupArea:%1 isBackup:%2", name, flag): the
    // arguments replace %1, %2 ... in one pass (see logText for their forms).
    template <typename First, typename... Rest>
    static void output(const char* path, int lineNumber, const QString& format, const First& first,
                       const Rest&... rest) {
        if constexpr (sizeof...(Rest) == 0)
            output(path, lineNumber, format.arg(logText(first)));
        else
            output(path, lineNumber, format.arg(logText(first), logText(rest)...));
    }

    // Writes one line straight to the system log: no file, no line, no lock.
    static void writeSystemLog(const QString& line);

    // Where lines go: the platform's system log by default. Tests install a
    // collecting sink; null restores the default.
    using Sink = std::function<void(const QString& line)>;
    static void setSink(Sink sink);

    // ---- masking ----

    // Key names whose values are secret: passwords, tokens, session and key
    // texts, cookies, verification codes, remembered accounts.
    static bool isSecretName(const QString& name);
    // The value shown instead of a secret.
    static QString maskedValue() { return QStringLiteral("***"); }
    // Maps and lists at any depth: every value under a secret name is replaced,
    // and the texts in them are masked as maskText() masks.
    static QVariant maskValue(const QVariant& value);
    static QVariantMap maskMap(const QVariantMap& map);
    // Header pairs as "{name: value, ...}" with secret values masked.
    static QString maskHeaders(const QList<std::pair<QByteArray, QByteArray>>& headers);
    // Any text, whole: JSON (also cut short or broken, and JSON texts carried
    // in its strings) and name=value, name: value pairs; the value under every
    // secret name is masked wherever the name stands.
    static QString maskText(const QString& text);
    static QString maskText(const QByteArray& utf8) { return maskText(QString::fromUtf8(utf8)); }
    // The one helper for a text a log line shows (an answer, a body, a URL):
    // masked as maskText() does, and only then cut to its first maxChars
    // characters, followed by the whole text's length. Reading stops once the
    // shown part is masked, so a long answer costs no more than its beginning.
    static constexpr qsizetype kMaxAnswerChars = 4096;
    static QString maskAnswer(const QString& text, qsizetype maxChars = kMaxAnswerChars);

    // ---- argument forms for output() ----
    static QString logText(const QString& s) { return s; }
    static QString logText(const char* s) { return QString::fromUtf8(s); }
    static QString logText(const QByteArray& b) { return QString::fromUtf8(b); }
    static QString logText(const QStringList& l) { return l.join(QStringLiteral(", ")); }
    static QString logText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    // Maps and lists as compact JSON; other values as their text form.
    static QString logText(const QVariant& v);
    static QString logText(const QVariantMap& m) { return logText(QVariant(m)); }
    template <typename T>
    requires std::is_arithmetic_v<T>
    static QString logText(T n) { return QString::number(n); }
};

#define WELOG(...) WeLog::output(__FILE__, __LINE__, __VA_ARGS__)
