#include "core/WeLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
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
                     (isSecretName(key) ? maskedValue() : QString::fromUtf8(value)));
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

namespace {

// Every value under a secret name, at any depth, becomes the masked text.
QJsonValue maskJson(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (WeLog::isSecretName(it.key()))
                it.value() = WeLog::maskedValue();
            else if (it.value().isObject() || it.value().isArray())
                it.value() = maskJson(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it) {
            if ((*it).isObject() || (*it).isArray())
                *it = maskJson(*it);
        }
        return array;
    }
    return value;
}

} // namespace

QString WeLog::maskAnswer(const QString& text) {
    if (text.size() <= kMaxAnswerChars)
        return maskText(text);
    QString head = text.left(kMaxAnswerChars);
    // A quoted text cut short has no closing quote for the masking to find its
    // end by, and a secret in it could show past a blank: it is shown masked,
    // whatever key it belongs to.
    qsizetype openedAt = -1;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const QChar c = head.at(i);
        if (openedAt >= 0 && c == u'\\')
            ++i;
        else if (c == u'"')
            openedAt = openedAt >= 0 ? -1 : i;
    }
    if (openedAt >= 0)
        head = head.left(openedAt) + u'"' + maskedValue() + u'"';
    return maskText(head) + QStringLiteral("… (%1 characters)").arg(text.size());
}

QString WeLog::maskText(const QString& text) {
    if (text.isEmpty())
        return text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && !doc.isNull()) {
            // Masked in place, without a detour through variants: listings of
            // thousands of entries are logged as they arrive.
            const QJsonDocument masked = doc.isObject()
                                             ? QJsonDocument(maskJson(doc.object()).toObject())
                                             : QJsonDocument(maskJson(doc.array()).toArray());
            return QString::fromUtf8(masked.toJson(QJsonDocument::Compact));
        }
    }

    // Not JSON (or broken JSON): mask by pattern. Quoted names first
    // ("name": "value" or "name": 123), then bare name=value / name: value,
    // which covers query strings, form bodies, header lines and dumps.
    static const QRegularExpression quoted(
        QStringLiteral(R"re("((?:[^"\\]|\\.)+)"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"));
    static const QRegularExpression bare(QStringLiteral(
        R"re((?<![\w"\-])([A-Za-z][\w\-]*)(\s*[=:]\s*)("(?:[^"\\]|\\.)*"|(?:(?:Bearer|Basic)\s+)?[^\s&;,"}\]]*))re"));

    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    auto it = quoted.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecretName(m.captured(1)))
            continue;
        out += QStringView(text).mid(from, m.capturedStart(2) - from);
        out += m.captured(2).startsWith(u'"') ? u'"' + maskedValue() + u'"' : maskedValue();
        from = m.capturedEnd(2);
    }
    out += QStringView(text).mid(from);

    QString result;
    result.reserve(out.size());
    from = 0;
    auto it2 = bare.globalMatch(out);
    while (it2.hasNext()) {
        const QRegularExpressionMatch m = it2.next();
        const QString value = m.captured(3);
        if (!isSecretName(m.captured(1)) || value.isEmpty() || value == maskedValue() ||
            value == u'"' + maskedValue() + u'"')
            continue;
        result += QStringView(out).mid(from, m.capturedStart(3) - from);
        result += m.captured(3).startsWith(u'"') ? u'"' + maskedValue() + u'"' : maskedValue();
        from = m.capturedEnd(3);
    }
    result += QStringView(out).mid(from);
    return result;
}
