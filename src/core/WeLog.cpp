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
        : m_t(text)
        , m_depth(depth)
        , m_limit(limit) {}

    QString run() {
        m_out.reserve(m_limit < 0 ? m_t.size() : std::min(m_t.size(), m_limit + 64));
        qsizetype i = 0;
        while (i < m_t.size() && !full()) {
            const QChar c = m_t[i];
            if (c == u'"')
                i = quoted(i);
            // A word right after a quote is a name too: one quote too many in
            // a peer's text pairs every later quote with the wrong one, and
            // leaves the names outside the strings read.
            else if (startsName(c) && (i == 0 || !isWordChar(m_t[i - 1])))
                i = bareName(i);
            else {
                m_out += c;
                ++i;
            }
        }
        m_read = i;
        return m_out;
    }

    // Whether run() read the whole text.
    bool complete() const { return m_read >= m_t.size(); }

private:
    bool full() const { return m_limit >= 0 && m_out.size() > m_limit; }

    qsizetype skipBlanks(qsizetype i) const {
        while (i < m_t.size() && m_t[i].isSpace())
            ++i;
        return i;
    }

    // Just past the closing quote of the string opening at i; the text's end
    // when it is never closed.
    qsizetype stringEnd(qsizetype i, bool* closed = nullptr) const {
        for (++i; i < m_t.size(); ++i) {
            if (m_t[i] == u'\\') {
                ++i;
            } else if (m_t[i] == u'"') {
                if (closed)
                    *closed = true;
                return i + 1;
            }
        }
        if (closed)
            *closed = false;
        return m_t.size();
    }

    // Just past the bracket closing the one opening at i; the text's end when
    // it is never closed.
    qsizetype blockEnd(qsizetype i) const {
        int open = 0;
        while (i < m_t.size()) {
            const QChar c = m_t[i];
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
        return m_t.size();
    }

    // Where a run of backslashes at i ends in a quote: the quote's index; -1
    // when no quote follows.
    qsizetype quoteAfterEscapes(qsizetype i) const {
        while (i < m_t.size() && m_t[i] == u'\\')
            ++i;
        return i < m_t.size() && (m_t[i] == u'"' || m_t[i] == u'\'') ? i : -1;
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
        while (i < m_t.size()) {
            qsizetype q = i;
            while (q < m_t.size() && m_t[q] == u'\\')
                ++q;
            if (q >= m_t.size())
                break;
            // At the mark's own level of escaping, a quote that closes is
            // preceded by as many backslashes as the mark, plus escaped
            // backslashes (two per level) of the value's end.
            if (m_t[q] != quote || (q - i) % (2 * escapes + 2) != escapes) {
                i = q + 1;
                continue;
            }
            const qsizetype after = q + 1;
            if (after >= m_t.size() || m_t[after].isSpace() || ends.contains(m_t[after]) ||
                (escapes > 0 && m_t[after] == u'\\'))
                return after;
            i = after;
        }
        return m_t.size();
    }

    // The value starting at i stands under a secret name: written masked.
    qsizetype maskValueAt(qsizetype i, bool bare) {
        if (i >= m_t.size())
            return i;
        const QChar c = m_t[i];
        if (c == u'{' || c == u'[') {
            m_out += u'"' + WeLog::maskedValue() + u'"';
            return blockEnd(i);
        }
        // Quoted, also with escaped quotes (a JSON text carried in a string,
        // read outside it once its quotes were paired wrongly).
        if (const qsizetype quote = quoteAfterEscapes(i); quote >= 0) {
            const QStringView mark = m_t.mid(i, quote + 1 - i);
            m_out += mark;
            m_out += WeLog::maskedValue();
            m_out += mark;
            return quotedValueEnd(quote + 1, mark);
        }
        qsizetype end = i;
        if (bare) {
            for (const QLatin1String scheme : {QLatin1String("Bearer"), QLatin1String("Basic")}) {
                const qsizetype after = i + scheme.size();
                if (m_t.mid(i).startsWith(scheme) && after < m_t.size() && m_t[after].isSpace()) {
                    end = skipBlanks(after);
                    break;
                }
            }
        }
        static const QString bareStops = QStringLiteral("&;,\"}]");
        static const QString jsonStops = QStringLiteral(",}]");
        const QString& stops = bare ? bareStops : jsonStops;
        while (end < m_t.size() && !m_t[end].isSpace() && !stops.contains(m_t[end]))
            ++end;
        if (end == i)
            return i;
        m_out += WeLog::maskedValue();
        return end;
    }

    // A quoted text at i: a name (followed by ':' or '='), or a value that
    // may carry a JSON text or name=value pairs of its own.
    qsizetype quoted(qsizetype i) {
        bool closed = false;
        const qsizetype end = stringEnd(i, &closed);
        const QStringView content = m_t.mid(i + 1, (closed ? end - 1 : end) - (i + 1));
        const qsizetype sep = skipBlanks(end);
        const bool isName = sep < m_t.size() && (m_t[sep] == u':' || m_t[sep] == u'=');
        // Escapes can spell a name ("pass\u0077ord"): the words are sought in
        // the text the string stands for.
        QString unescaped;
        QStringView plain = content;
        if (content.contains(u'\\')) {
            unescaped = unescapeJson(content);
            plain = unescaped;
        }
        if (!mayNameSecret(plain)) {
            m_out += m_t.mid(i, end - i);
            return end;
        }
        if (isName && WeLog::isSecretName(plain.toString())) {
            const qsizetype value = skipBlanks(sep + 1);
            m_out += m_t.mid(i, value - i);
            return maskValueAt(value, false);
        }
        if (isName) {
            m_out += m_t.mid(i, end - i);
            return end;
        }
        QString inner;
        if (m_depth >= kMaxNesting) {
            inner = WeLog::maskedValue();
        } else {
            Masker nested(plain, m_depth + 1, m_limit < 0 ? -1 : m_limit - m_out.size() + 1);
            inner = nested.run();
        }
        if (inner == plain) {
            m_out += m_t.mid(i, end - i);
            return end;
        }
        m_out += u'"' + escapeJson(inner);
        if (closed)
            m_out += u'"';
        return end;
    }

    // A bare name at i: masked with its value when it is a secret one
    // followed by '=' or ':'.
    qsizetype bareName(qsizetype i) {
        qsizetype end = i + 1;
        while (end < m_t.size() && isNameChar(m_t[end]))
            ++end;
        // A name whose quotes were paired with others keeps its closing
        // quote (also escaped) before the separator.
        const qsizetype quote = quoteAfterEscapes(end);
        const qsizetype sep = skipBlanks(quote >= 0 ? quote + 1 : end);
        if (sep < m_t.size() && (m_t[sep] == u'=' || m_t[sep] == u':') &&
            WeLog::isSecretName(m_t.mid(i, end - i).toString())) {
            const qsizetype value = skipBlanks(sep + 1);
            m_out += m_t.mid(i, value - i);
            return maskValueAt(value, true);
        }
        m_out += m_t.mid(i, end - i);
        return end;
    }

    QStringView m_t;
    int m_depth;
    qsizetype m_limit;
    QString m_out;
    qsizetype m_read = 0;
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
