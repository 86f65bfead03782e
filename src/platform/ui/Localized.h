#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Localised texts and bundled resources.
//
// Texts live in resources/strings/<lang>/<Table>.json, one flat JSON object of
// key -> text per table; languages "en" and "zh-Hans"; tables "Localizable"
// (the default), "ErrorCodes", "SettingTitles", "Message", "commonlib".
// The language follows the flag the app core sets (English by default).
// Lookup: the current language's table, then the English table, then
// defaultValue when given (even ""), else the key itself.
// Tables load on first use and stay cached; safe from any thread.

namespace platform {

void setLanguageEnglish(bool english);
bool isLanguageEnglish();

QString localized(const QString& key, const QString& table = QStringLiteral("Localizable"),
                  const QString& defaultValue = QString());

// The key's text in each language that has one (English first), each once.
QStringList localizedInEveryLanguage(const QString& key,
                                     const QString& table = QStringLiteral("Localizable"));

// The texts of one table file: its string values by key. Values of other
// types, and a file that is not one JSON object, give nothing.
QHash<QString, QString> parseStringTable(const QByteArray& json);

// Where a bundled file (path relative to resources/) is found: under
// $VUZ_RESOURCES, else resources/ next to the executable, else the compiled-in
// Qt resource. Empty when none has it or the path would leave resources/.
QString resourcePath(const QString& relative);

} // namespace platform
