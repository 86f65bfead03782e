#pragma once

#include <mutex>

// The fields of a transfer record, each read and written whole under one
// small lock, so that a worker and the main thread never see half a value.
// A group of changes is not atomic; the record's monitor serves for that.
template <typename Fields> class RecordFields {
public:
    template <typename T> T get(T Fields::*field) const {
        std::lock_guard lock(m_mutex);
        return m_fields.*field;
    }
    template <typename T, typename V> void set(T Fields::*field, V&& value) {
        std::lock_guard lock(m_mutex);
        m_fields.*field = std::forward<V>(value);
    }
    Fields snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_fields;
    }
    // Replaces every field but those the keeper puts back: keep(next, current).
    template <typename Keep> void assign(Fields next, Keep keep) {
        std::lock_guard lock(m_mutex);
        keep(next, m_fields);
        m_fields = std::move(next);
    }

private:
    mutable std::mutex m_mutex;
    Fields m_fields;
};

// One getter and one setter of a field of a record's Fields, named as the record names them.
#define VUZ_RECORD_FIELD(Type, name, setter)                                                       \
    Type name() const {                                                                            \
        return m_fields.get(&Fields::name);                                                        \
    }                                                                                              \
    void setter(Type value) {                                                                      \
        m_fields.set(&Fields::name, std::move(value));                                             \
    }
