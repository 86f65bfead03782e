/*
 * Holds a user profile behind one mutex and converts it from and to the cloud's key/value maps.
 * Copying and building the outgoing map go through snapshot(), which locks once and returns all
 * fields as they stood together. The getters and setters lock for one field per call, so a read
 * followed by a write is not atomic.
 */
#include "api/records/UserInfoReq.h"

#include "api/records/RecordValue.h"

namespace {

// Peers send JSON null for an unset profile text; it reads as "".
QString profileText(const QVariantMap& dic, const char* key) {
    // A missing key comes back as a null QString and passes through unchanged; orEmpty() evens
    // that out when the map is built.
    const QString text = records::textAt(dic, QLatin1String(key));
    return text == QLatin1String("<null>") ? QStringLiteral("") : text;
}

QString orEmpty(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

UserInfoReq::UserInfoReq() {
    m_f.portraitId = QStringLiteral("");
    m_f.nickname = QStringLiteral("");
    m_f.birthday = QStringLiteral("");
    m_f.gender = 2;
}

UserInfoReq::UserInfoReq(const QVariantMap& dic, const QString& currentLoginAccount) {
    m_f.portraitId = profileText(dic, "portrait_id");
    m_f.nickname = profileText(dic, "nickname");
    if (m_f.nickname.isEmpty())
        m_f.nickname = currentLoginAccount;
    m_f.birthday = profileText(dic, "birthday");
    const QString gender = records::textAt(dic, "gender");
    // A missing or empty gender gives 2; "1" gives 1, and a text with no leading digits gives 0.
    m_f.gender = gender.isEmpty() ? 2 : records::leadingInt(gender);
}

UserInfoReq::UserInfoReq(const UserInfoReq& other)
    : m_f(other.snapshot()) {}

UserInfoReq& UserInfoReq::operator=(const UserInfoReq& other) {
    if (this != &other) {
        // The copy is taken and the other record's lock released before this lock is taken. Two
        // mutexes are never held at once, so a = b on one thread and b = a on another cannot
        // deadlock.
        Fields f = other.snapshot();
        std::lock_guard lock(m_lock);
        m_f = std::move(f);
    }
    return *this;
}

UserInfoReq::Fields UserInfoReq::snapshot() const {
    std::lock_guard lock(m_lock);
    return m_f;
}

QVariantMap UserInfoReq::createUserInfoDict() const {
    const Fields f = snapshot();
    return {{"nickname", orEmpty(f.nickname)},
            {"birthday", orEmpty(f.birthday)},
            {"gender", QString::number(f.gender)}};
}

// The getter returns by value: a reference would be read after the lock is gone.
#define VUZ_PROFILE_ACCESSORS(Type, field, setter)                                                 \
    Type UserInfoReq::field() const {                                                              \
        std::lock_guard lock(m_lock);                                                              \
        return m_f.field;                                                                          \
    }                                                                                              \
    void UserInfoReq::setter(const Type& v) {                                                      \
        std::lock_guard lock(m_lock);                                                              \
        m_f.field = v;                                                                             \
    }

VUZ_PROFILE_ACCESSORS(QString, portraitId, setPortraitId)
VUZ_PROFILE_ACCESSORS(QString, nickname, setNickname)
VUZ_PROFILE_ACCESSORS(QString, birthday, setBirthday)

#undef VUZ_PROFILE_ACCESSORS

qint32 UserInfoReq::gender() const {
    std::lock_guard lock(m_lock);
    return m_f.gender;
}

void UserInfoReq::setGender(qint32 v) {
    std::lock_guard lock(m_lock);
    m_f.gender = v;
}
