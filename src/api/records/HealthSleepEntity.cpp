/*
 * Converts sleep periods between answer dictionaries, editable items and request bodies. Reading
 * an entry starts from a default period, replaces its fields and then builds the countdown text.
 * Copying, comparing and the body builders each work on a snapshot taken under the lock, so one
 * result never mixes fields from before and after a setter call. Setters lock for a single field,
 * so a reader can still see a new hour together with the old minute.
 */
#include "api/records/HealthSleepEntity.h"

#include "api/records/RecordValue.h"

namespace {

// Sleep periods start an hour from now and last an hour.
constexpr qint64 kNewStartOffsetSeconds = 3600;
constexpr qint64 kNewEndOffsetSeconds = 7200;

// Only a one-character text is padded: "7" becomes "07", while "07" and an empty text pass
// unchanged. Null stays null, which putIfSet relies on to leave the key out.
QString padTime(const QString& t) {
    return t.size() == 1 ? QStringLiteral("0") + t : t;
}

// Tests for null and not for empty, so a field that was set to an empty text is still sent.
void putIfSet(QVariantMap& dic, const QString& key, const QString& value) {
    if (!value.isNull())
        dic.insert(key, value);
}

// Makes null an empty, non-null text, so the modify bodies carry the id key even for an item that
// never got an id.
QString orEmpty(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

HealthSleepEntity::HealthSleepEntity()
    : HealthSleepEntity(QDateTime::currentDateTime()) {}

// Only hours and minutes are kept, so a period may cross midnight: at 23:30 it runs from 00:30 to
// 01:30. The id and the countdown text stay null.
HealthSleepEntity::HealthSleepEntity(const QDateTime& now) {
    const QDateTime start = now.addSecs(kNewStartOffsetSeconds);
    const QDateTime end = now.addSecs(kNewEndOffsetSeconds);
    m_f.isEnable = true;
    m_f.start_h = start.toString(QStringLiteral("HH"));
    m_f.start_m = start.toString(QStringLiteral("mm"));
    m_f.end_h = end.toString(QStringLiteral("HH"));
    m_f.end_m = end.toString(QStringLiteral("mm"));
    m_f.repeat_day = QStringLiteral("-1");
}

// A mutex cannot be copied, so the new item takes over the fields alone and gets a lock of its
// own.
HealthSleepEntity::HealthSleepEntity(const HealthSleepEntity& other)
    : m_f(other.snapshot()) {}

HealthSleepEntity& HealthSleepEntity::operator=(const HealthSleepEntity& other) {
    if (this != &other) {
        // The copy is complete before this item's lock is taken. The two locks are never held
        // together, so a = b on one thread and b = a on another cannot deadlock.
        Fields f = other.snapshot();
        std::lock_guard lock(m_lock);
        m_f = std::move(f);
    }
    return *this;
}

// Takes the lock itself, and std::mutex is not recursive, so it must not be called by code that
// already holds m_lock.
HealthSleepEntity::Fields HealthSleepEntity::snapshot() const {
    std::lock_guard lock(m_lock);
    return m_f;
}

HealthSleepEntity HealthSleepEntity::parseDic(const QVariantMap& dic, const TextLookup& localized) {
    return parseDic(dic, QDateTime::currentDateTime(), localized);
}

HealthSleepEntity HealthSleepEntity::parseDic(const QVariantMap& dic, const QDateTime& now,
                                              const TextLookup& localized) {
    // The defaults derived from now do not survive: switch, times and days are all replaced below,
    // so a missing "enable" gives a period that is off.
    HealthSleepEntity item(now);
    Fields& f = item.m_f; // not shared yet: no lock needed

    const QString id = records::textAt(dic, "id");
    f.itemId = id.isEmpty() ? QStringLiteral("") : id;
    f.isEnable = boolValue(dic, "enable");
    f.start_h = padTime(records::textAt(dic, "start_h"));
    f.start_m = padTime(records::textAt(dic, "start_m"));
    f.end_h = padTime(records::textAt(dic, "end_h"));
    f.end_m = padTime(records::textAt(dic, "end_m"));
    f.repeat_day = records::textAt(dic, "repeat_day");

    auto text = [&](const char* key) {
        const QString k = QString::fromLatin1(key);
        return localized ? localized(k) : k;
    };
    f.countdownStr = QStringLiteral("");
    const QString countdown = records::textAt(dic, "countdown_m");
    // A period that is switched off keeps an empty countdown, even when the answer has a number
    // for it.
    if (!countdown.isEmpty() && f.isEnable) {
        int t = records::leadingInt(countdown);
        // The countdown is a total in minutes. 1530 gives 30 minutes and 25 whole hours, and those
        // split into 1 day and 1 hour.
        const int minutes = t % 60;
        t /= 60;
        const int hours = t % 24;
        const int days = t / 24;
        QString result;
        if (days > 0)
            result += QString::number(days) + text("health_sleep_day");
        if (hours > 0)
            result += QString::number(hours) + text("health_sleep_hour");
        // Minutes are shown only below one day, so 1530 reads as 1 day and 1 hour, while 90 reads
        // as 1 hour and 30 minutes.
        if (days == 0 && minutes > 0)
            result += QString::number(minutes) + text("health_sleep_minute");
        // The result is empty when no part is above 0. Only the exact text "0" then counts as a
        // running period; other such texts leave the countdown empty.
        if (!result.isEmpty())
            f.countdownStr =
                text("health_sleep_plan_count_down") + result + text("health_sleep_later");
        else if (countdown == QLatin1String("0"))
            f.countdownStr = text("health_sleep_doing");
    }
    return item;
}

void HealthSleepEntity::putPeriod(QVariantMap& body, const Fields& f) {
    putIfSet(body, "start_h", f.start_h);
    putIfSet(body, "start_m", f.start_m);
    putIfSet(body, "end_h", f.end_h);
    putIfSet(body, "end_m", f.end_m);
    putIfSet(body, "repeat_day", f.repeat_day);
}

QVariantMap HealthSleepEntity::getAddDic() const {
    const Fields f = snapshot();
    QVariantMap body{{"enable", QStringLiteral("1")}};
    putPeriod(body, f);
    return body;
}

QVariantMap HealthSleepEntity::getModifyDic() const {
    const Fields f = snapshot();
    QVariantMap body{{"id", orEmpty(f.itemId)},
                     {"enable", f.isEnable ? QStringLiteral("1") : QStringLiteral("0")}};
    putPeriod(body, f);
    return body;
}

QVariantMap HealthSleepEntity::getModifyEnableDic() const {
    const Fields f = snapshot();
    return {{"id", orEmpty(f.itemId)},
            {"enable", f.isEnable ? QStringLiteral("1") : QStringLiteral("0")}};
}

// The snapshots are taken one after the other, not nested, so comparing an item with itself does
// not lock twice. Two empty texts are equal, unlike two null ones.
bool HealthSleepEntity::isEqualTo(const HealthSleepEntity& other) const {
    const Fields a = snapshot();
    const Fields b = other.snapshot();
    auto same = [](const QString& x, const QString& y) {
        return !x.isNull() && !y.isNull() && x == y;
    };
    return same(a.start_h, b.start_h) && same(a.start_m, b.start_m) && same(a.end_h, b.end_h) &&
           same(a.end_m, b.end_m) && same(a.repeat_day, b.repeat_day);
}

// Defines a getter and a setter that hold the lock for one field; the getter returns a copy, so
// nothing refers to the field after unlocking. isEnable is written out by hand because its setter
// takes the bool by value, which does not fit the macro's signature.
#define VUZ_SLEEP_ACCESSORS(Type, field, setter)                                                   \
    Type HealthSleepEntity::field() const {                                                        \
        std::lock_guard lock(m_lock);                                                              \
        return m_f.field;                                                                          \
    }                                                                                              \
    void HealthSleepEntity::setter(const Type& v) {                                                \
        std::lock_guard lock(m_lock);                                                              \
        m_f.field = v;                                                                             \
    }

VUZ_SLEEP_ACCESSORS(QString, itemId, setItemId)
VUZ_SLEEP_ACCESSORS(QString, start_h, setStart_h)
VUZ_SLEEP_ACCESSORS(QString, start_m, setStart_m)
VUZ_SLEEP_ACCESSORS(QString, end_h, setEnd_h)
VUZ_SLEEP_ACCESSORS(QString, end_m, setEnd_m)
VUZ_SLEEP_ACCESSORS(QString, repeat_day, setRepeat_day)
VUZ_SLEEP_ACCESSORS(QString, countdownStr, setCountdownStr)

#undef VUZ_SLEEP_ACCESSORS

bool HealthSleepEntity::isEnable() const {
    std::lock_guard lock(m_lock);
    return m_f.isEnable;
}

void HealthSleepEntity::setIsEnable(bool v) {
    std::lock_guard lock(m_lock);
    m_f.isEnable = v;
}
