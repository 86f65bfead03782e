#include "core/WeLog.h"

#include <QJsonDocument>
#include <QMutex>
#include <QStringBuilder>
#include <QtDebug>
#include <memory>
#include <mutex>

namespace {

std::recursive_mutex& lineLock() {
    static std::recursive_mutex lock;
    return lock;
}

struct SinkHolder {
    QMutex mutex;
    std::shared_ptr<WeLog::Sink> sink;
};

SinkHolder& sinkHolder() {
    static SinkHolder holder;
    return holder;
}

void deliver(const QString& line) {
    std::shared_ptr<WeLog::Sink> sink;
    {
        QMutexLocker lock(&sinkHolder().mutex);
        sink = sinkHolder().sink;
    }
    if (sink && *sink)
        (*sink)(line);
    else
        qInfo().noquote() << line;
}

QString lastComponent(const char* path) {
    if (!path)
        return QString();
    // Only the name is decoded: loads log a line per stored transfer.
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\')
            name = c + 1;
    }
    return QString::fromUtf8(name);
}

} // namespace

void WeLog::output(const char* path, int lineNumber, const QString& message) {
    std::lock_guard<std::recursive_mutex> lock(lineLock());
    deliver(lastComponent(path) % u'[' % QString::number(lineNumber) % u"] " % message);
}

void WeLog::writeSystemLog(const QString& line) {
    deliver(line);
}

void WeLog::setSink(Sink sink) {
    QMutexLocker lock(&sinkHolder().mutex);
    sinkHolder().sink = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
}

QString WeLog::logText(const QVariant& v) {
    const int type = v.metaType().id();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
        type == QMetaType::QVariantHash || type == QMetaType::QStringList) {
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    }
    if (type == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// ---- masking ----

namespace {

// The words secret names are made of (see isSecretName): a text without any
// of them holds no secret name, and its values need no closer look.
bool mayNameSecret(QStringView text) {
    static const char* const words[] = {
        "password",   "passwd",          "pwd",   "token", "secret", "cookie", "authorization",
        "credential", "hasloginaccount", "vcode", "key"};
    for (const char* word : words) {
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

bool isNameChar(QChar c) {
    return isWordChar(c) || c == u'-';
}

bool startsName(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// A JSON string's content (between its quotes) as the text it stands for.
QString unescapeJson(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'u': {
            int code = 0;
            bool whole = i + 4 < s.size();
            for (qsizetype k = 1; whole && k <= 4; ++k) {
                const int d = hexDigit(s[i + k]);
                whole = d >= 0;
                code = code * 16 + d;
            }
            if (whole) {
                out += QChar(char16_t(code));
                i += 4;
            } else {
                out += e;
            }
            break;
        }
        default: // '"', '\\', '/' and anything unknown stand for themselves
            out += e;
            break;
        }
    }
    return out;
}

QString escapeJson(QStringView s) {
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
            break;
        }
    }
    return out;
}

// JSON texts carried in strings are looked into this many levels deep; a
// string deeper still that may name a secret is masked whole.
constexpr int kMaxNesting = 8;

// Masks a text of any form in one pass from its start: JSON (whole, cut short
// or broken), JSON texts carried in its strings, and name=value or name: value
// pairs (query strings, form bodies, header lines, dumps). Every value under
// a secret name is replaced wherever the name stands, nested or not. The
// whole value is read before anything of it is written, so a limit on the
// output cuts only text that has been masked already.
class Masker {
public:
    // limit: stop once the output is longer than this (-1: read everything).
    Masker(QStringView text, int depth, qsizetype limit)
        : t_(text)
        , depth_(depth)
        , limit_(limit) {}

    QString run() {
        out_.reserve(limit_ < 0 ? t_.size() : std::min(t_.size(), limit_ + 64));
        qsizetype i = 0;
        while (i < t_.size() && !full()) {
            const QChar c = t_[i];
            if (c == u'"')
                i = quoted(i);
            // A word right after a quote is a name too: one quote too many in
            // a peer's text pairs every later quote with the wrong one, and
            // leaves the names outside the strings read.
            else if (startsName(c) && (i == 0 || !isWordChar(t_[i - 1])))
                i = bareName(i);
            else {
                out_ += c;
                ++i;
            }
        }
        read_ = i;
        return out_;
    }

    // Whether run() read the whole text.
    bool complete() const { return read_ >= t_.size(); }

private:
    bool full() const { return limit_ >= 0 && out_.size() > limit_; }

    qsizetype skipBlanks(qsizetype i) const {
        while (i < t_.size() && t_[i].isSpace())
            ++i;
        return i;
    }

    // Just past the closing quote of the string opening at i; the text's end
    // when it is never closed.
    qsizetype stringEnd(qsizetype i, bool* closed = nullptr) const {
        for (++i; i < t_.size(); ++i) {
            if (t_[i] == u'\\') {
                ++i;
            } else if (t_[i] == u'"') {
                if (closed)
                    *closed = true;
                return i + 1;
            }
        }
        if (closed)
            *closed = false;
        return t_.size();
    }

    // Just past the bracket closing the one opening at i; the text's end when
    // it is never closed.
    qsizetype blockEnd(qsizetype i) const {
        int open = 0;
        while (i < t_.size()) {
            const QChar c = t_[i];
            if (c == u'"') {
                i = stringEnd(i);
                continue;
            }
            if (c == u'{' || c == u'[')
                ++open;
            else if ((c == u'}' || c == u']') && --open == 0)
                return i + 1;
            ++i;
        }
        return t_.size();
    }

    // Where a run of backslashes at i ends in a quote: the quote's index; -1
    // when no quote follows.
    qsizetype quoteAfterEscapes(qsizetype i) const {
        while (i < t_.size() && t_[i] == u'\\')
            ++i;
        return i < t_.size() && (t_[i] == u'"' || t_[i] == u'\'') ? i : -1;
    }

    // Just past the end of a quoted value whose opening mark (a quote with
    // the backslashes before it) is `mark` and whose text starts at i: the
    // first such mark where a value can end (before a separator, a bracket,
    // a blank or the text's end). A quote inside the value, as a peer that
    // writes its JSON by hand leaves it, does not end it; without such an
    // end the value runs to the text's end.
    qsizetype quotedValueEnd(qsizetype i, QStringView mark) const {
        const qsizetype escapes = mark.size() - 1;
        const QChar quote = mark.back();
        static const QString ends = QStringLiteral(",}];&");
        while (i < t_.size()) {
            qsizetype q = i;
            while (q < t_.size() && t_[q] == u'\\')
                ++q;
            if (q >= t_.size())
                break;
            // At the mark's own level of escaping, a quote that closes is
            // preceded by as many backslashes as the mark, plus escaped
            // backslashes (two per level) of the value's end.
            if (t_[q] != quote || (q - i) % (2 * escapes + 2) != escapes) {
                i = q + 1;
                continue;
            }
            const qsizetype after = q + 1;
            if (after >= t_.size() || t_[after].isSpace() || ends.contains(t_[after]) ||
                (escapes > 0 && t_[after] == u'\\'))
                return after;
            i = after;
        }
        return t_.size();
    }

    // The value starting at i stands under a secret name: written masked.
    qsizetype maskValueAt(qsizetype i, bool bare) {
        if (i >= t_.size())
            return i;
        const QChar c = t_[i];
        if (c == u'{' || c == u'[') {
            out_ += u'"' + WeLog::maskedValue() + u'"';
            return blockEnd(i);
        }
        // Quoted, also with escaped quotes (a JSON text carried in a string,
        // read outside it once its quotes were paired wrongly).
        if (const qsizetype quote = quoteAfterEscapes(i); quote >= 0) {
            const QStringView mark = t_.mid(i, quote + 1 - i);
            out_ += mark;
            out_ += WeLog::maskedValue();
            out_ += mark;
            return quotedValueEnd(quote + 1, mark);
        }
        qsizetype end = i;
        if (bare) {
            for (const QLatin1String scheme : {QLatin1String("Bearer"), QLatin1String("Basic")}) {
                const qsizetype after = i + scheme.size();
                if (t_.mid(i).startsWith(scheme) && after < t_.size() && t_[after].isSpace()) {
                    end = skipBlanks(after);
                    break;
                }
            }
        }
        static const QString bareStops = QStringLiteral("&;,\"}]");
        static const QString jsonStops = QStringLiteral(",}]");
        const QString& stops = bare ? bareStops : jsonStops;
        while (end < t_.size() && !t_[end].isSpace() && !stops.contains(t_[end]))
            ++end;
        if (end == i)
            return i;
        out_ += WeLog::maskedValue();
        return end;
    }

    // A quoted text at i: a name (followed by ':' or '='), or a value that
    // may carry a JSON text or name=value pairs of its own.
    qsizetype quoted(qsizetype i) {
        bool closed = false;
        const qsizetype end = stringEnd(i, &closed);
        const QStringView content = t_.mid(i + 1, (closed ? end - 1 : end) - (i + 1));
        const qsizetype sep = skipBlanks(end);
        const bool isName = sep < t_.size() && (t_[sep] == u':' || t_[sep] == u'=');
        // Escapes can spell a name ("pass\u0077ord"): the words are sought in
        // the text the string stands for.
        QString unescaped;
        QStringView plain = content;
        if (content.contains(u'\\')) {
            unescaped = unescapeJson(content);
            plain = unescaped;
        }
        if (!mayNameSecret(plain)) {
            out_ += t_.mid(i, end - i);
            return end;
        }
        if (isName && WeLog::isSecretName(plain.toString())) {
            const qsizetype value = skipBlanks(sep + 1);
            out_ += t_.mid(i, value - i);
            return maskValueAt(value, false);
        }
        if (isName) {
            out_ += t_.mid(i, end - i);
            return end;
        }
        QString inner;
        if (depth_ >= kMaxNesting) {
            inner = WeLog::maskedValue();
        } else {
            Masker nested(plain, depth_ + 1, limit_ < 0 ? -1 : limit_ - out_.size() + 1);
            inner = nested.run();
        }
        if (inner == plain) {
            out_ += t_.mid(i, end - i);
            return end;
        }
        out_ += u'"' + escapeJson(inner);
        if (closed)
            out_ += u'"';
        return end;
    }

    // A bare name at i: masked with its value when it is a secret one
    // followed by '=' or ':'.
    qsizetype bareName(qsizetype i) {
        qsizetype end = i + 1;
        while (end < t_.size() && isNameChar(t_[end]))
            ++end;
        // A name whose quotes were paired with others keeps its closing
        // quote (also escaped) before the separator.
        const qsizetype quote = quoteAfterEscapes(end);
        const qsizetype sep = skipBlanks(quote >= 0 ? quote + 1 : end);
        if (sep < t_.size() && (t_[sep] == u'=' || t_[sep] == u':') &&
            WeLog::isSecretName(t_.mid(i, end - i).toString())) {
            const qsizetype value = skipBlanks(sep + 1);
            out_ += t_.mid(i, value - i);
            return maskValueAt(value, true);
        }
        out_ += t_.mid(i, end - i);
        return end;
    }

    QStringView t_;
    int depth_;
    qsizetype limit_;
    QString out_;
    qsizetype read_ = 0;
};

} // namespace

bool WeLog::isSecretName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n.isEmpty())
        return false;
    static const char* const parts[] = {"password",      "passwd",     "pwd",
                                        "token",         "secret",     "cookie",
                                        "authorization", "credential", "hasloginaccount"};
    for (const char* part : parts) {
        if (n.contains(QLatin1String(part)))
            return true;
    }
    return n == QLatin1String("vcode") || n.endsWith(QLatin1String("key"));
}

QVariant WeLog::maskValue(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return maskMap(value.toMap());
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return maskMap(map);
    }
    case QMetaType::QVariantList: {
        QVariantList out;
        for (const QVariant& item : value.toList())
            out.append(maskValue(item));
        return out;
    }
    case QMetaType::QStringList: {
        QStringList out;
        for (const QString& item : value.toStringList())
            out.append(maskText(item));
        return out;
    }
    case QMetaType::QString:
        // A text may carry a JSON text or pairs of its own.
        return maskText(value.toString());
    default:
        return value;
    }
}

QVariantMap WeLog::maskMap(const QVariantMap& map) {
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(),
                   isSecretName(it.key()) ? QVariant(maskedValue()) : maskValue(it.value()));
    return out;
}

QString WeLog::maskHeaders(const QList<std::pair<QByteArray, QByteArray>>& headers) {
    QStringList parts;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromUtf8(name);
        parts.append(key + QStringLiteral(": ") +
                     (isSecretName(key) ? maskedValue() : maskText(QString::fromUtf8(value))));
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

QString WeLog::maskText(const QString& text) {
    // Escapes can spell a secret name in words the text does not show.
    if (!mayNameSecret(text) && !text.contains(u'\\'))
        return text;
    return Masker(text, 0, -1).run();
}

QString WeLog::maskAnswer(const QString& text, qsizetype maxChars) {
    maxChars = std::max<qsizetype>(0, maxChars);
    Masker masker(text, 0, maxChars);
    const QString shown = masker.run();
    if (masker.complete() && shown.size() <= maxChars)
        return shown;
    return shown.left(maxChars) + QStringLiteral("… (%1 characters)").arg(text.size());
}
