#pragma once

// Shared pieces of the record tests: answers written as JSON text, and bodies
// compared as the JSON text they become.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace recordtest {

// The dictionary an answer's JSON object text stands for.
inline QVariantMap answer(const char* json) {
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// Bodies are compared as the JSON text they become, so a number where a text
// belongs shows up as a difference.
inline QByteArray bodyJson(const QVariantMap& body) {
    return QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact);
}

// The expected body, in the same compact form as bodyJson().
inline QByteArray normalized(const char* json) {
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}

} // namespace recordtest
