#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>

namespace sim {

// Times as the router and the cloud write them: "yyyy-MM-dd HH:mm:ss".
QString timeText(const QDateTime& time);

// The text a JSON value carries: texts as they are, whole numbers as digits;
// containers and values without a text form give no value (a null QString).
QString textOf(const QVariant& value);

// A whole non-negative decimal text (at most 18 digits) as its number; -1
// for anything else, JSON numbers included: the peers send numbers as texts.
qint64 decimalText(const QString& text);
qint64 decimalValue(const QVariant& value);

// The password a cloud client sent in its keyless encoding (Base64 of the
// Base64 text, each byte shifted by a length-dependent sawtooth), or a null
// QString when the text is not in that form.
QString decodeCloudPassword(const QString& sent);

// Data the simulator keeps beside an object it does not own (a cloud, a
// router), found again by that object's address while the data lives.
template <class Owner, class Data> class AttachedData {
public:
    static void attach(const Owner& owner, const std::shared_ptr<Data>& data) {
        std::lock_guard guard(mutex());
        table().insert(&owner, data);
    }
    static std::shared_ptr<Data> of(const Owner& owner) {
        std::lock_guard guard(mutex());
        return table().value(&owner).lock();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QHash<const Owner*, std::weak_ptr<Data>>& table() {
        static QHash<const Owner*, std::weak_ptr<Data>> t;
        return t;
    }
};

} // namespace sim
