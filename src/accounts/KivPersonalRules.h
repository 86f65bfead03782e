#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The personal page's decisions, apart from its widgets: reading the cloud's
// router list and portrait upload answers, which router is the related one,
// whether the found-router row shows, and what saving a nickname does.
namespace KivPersonalRules {

// The entries of a router-list answer's "list", in answer order; entries that
// are no objects are dropped. Empty when the text holds no object or no list.
QVariantList routerEntries(const QString& answerText);

// The first entry whose "is_relate" has the whole-number value 1; -1 when none.
int relatedIndex(const QVariantList& entries);
// How a row draws an entry: related and online when the value's text is "1".
bool rowRelated(const QVariantMap& entry);
bool online(const QVariantMap& entry);
// The text of an entry's value; "" when it is missing or no text.
QString entryText(const QVariantMap& entry, const char* key);

// Makes the entry the bound router: its MAC and name go to the session store.
// Answers the name.
QString adoptRouter(const QVariantMap& entry);

enum class FoundRow { Keep, Hide, Show };
// Shown when a router is discovered whose MAC (exactly as written) no entry
// lists; with no discovered router the row stays as it is.
FoundRow foundRow(const QVariantList& entries, const QString& discoveryMac);

// A nickname that is empty once its spaces are gone is shown as "not filled".
bool isBlankNickname(const QString& nickname);

enum class Save {
    // The field is empty while the label shows text: refused, edit mode stays.
    Refuse,
    // The field says what the label says: edit mode ends, nothing is sent.
    Leave,
    // Edit mode ends and the field's text is sent.
    Send,
};
Save save(const QString& labelText, const QString& fieldText);

// The new portrait id of an upload answer (plain JSON); null when the answer
// carries none, which makes the upload a failed one.
QString uploadedPortraitId(const QByteArray& answer);

} // namespace KivPersonalRules
