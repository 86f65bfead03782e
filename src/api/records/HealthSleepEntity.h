#pragma once

#include "api/records/BaseEntity.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <mutex>

// One period of the Wi-Fi sleep schedule: an entry of "get_health_mode", a new
// period being edited, and the bodies of "add_sleep_item" / "modify_sleep_item".
// Times are two-digit texts; repeat_day lists weekday digits ("0" Sunday ...
// "6" Saturday) joined by "," or is "-1" for a single run. A field that was
// never set is null and leaves its key out of the bodies; every field is read
// and written under the item's lock.
class HealthSleepEntity : public BaseEntity {
public:
    // Looks up a display text by its key in the default string table.
    using TextLookup = std::function<QString(const QString& key)>;

    // A new period, switched on, from an hour from now to two hours from now,
    // on no repeat day.
    HealthSleepEntity();
    explicit HealthSleepEntity(const QDateTime& now);
    HealthSleepEntity(const HealthSleepEntity& other);
    HealthSleepEntity& operator=(const HealthSleepEntity& other);

    // Reads one entry of the answer's "list". The countdown text is put
    // together from texts looked up by key; without a lookup the keys stand in.
    static HealthSleepEntity parseDic(const QVariantMap& dic, const TextLookup& localized = {});
    static HealthSleepEntity parseDic(const QVariantMap& dic, const QDateTime& now,
                                      const TextLookup& localized);

    // "add_sleep_item": enable "1" always, plus the times and days that are set.
    QVariantMap getAddDic() const;
    // "modify_sleep_item" replacing the whole item: id, enable, times and days.
    QVariantMap getModifyDic() const;
    // "modify_sleep_item" switching the item on or off: id and enable only.
    QVariantMap getModifyEnableDic() const;

    // Same period and days; id and switch are not compared, and a field that
    // was never set equals nothing.
    bool isEqualTo(const HealthSleepEntity& other) const;

    QString itemId() const;
    void setItemId(const QString& v);
    bool isEnable() const;
    void setIsEnable(bool v);
    QString start_h() const;
    void setStart_h(const QString& v);
    QString start_m() const;
    void setStart_m(const QString& v);
    QString end_h() const;
    void setEnd_h(const QString& v);
    QString end_m() const;
    void setEnd_m(const QString& v);
    QString repeat_day() const;
    void setRepeat_day(const QString& v);
    QString countdownStr() const;
    void setCountdownStr(const QString& v);

private:
    struct Fields {
        QString itemId;
        bool isEnable = true;
        QString start_h;
        QString start_m;
        QString end_h;
        QString end_m;
        QString repeat_day;
        QString countdownStr;
    };
    Fields snapshot() const;
    // The period's fields that are set, under their body keys.
    static void putPeriod(QVariantMap& body, const Fields& f);

    mutable std::mutex m_lock;
    Fields m_f;
};
