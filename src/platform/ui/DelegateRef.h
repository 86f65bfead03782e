#pragma once

#include <QObject>
#include <QPointer>

// A non-owning reference to a delegate (an abstract interface). When the object
// behind it is also a QObject, the reference empties itself once that object
// is destroyed, so a screen that goes away is never called back.

namespace platform {

template <typename T> class DelegateRef {
public:
    DelegateRef() = default;
    DelegateRef(T* delegate) { *this = delegate; } // NOLINT: implicit on purpose
    DelegateRef& operator=(T* delegate) {
        m_ptr = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = m_object != nullptr;
        return *this;
    }
    T* get() const {
        if (m_isObject && !m_object)
            return nullptr;
        return m_ptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_ptr = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

} // namespace platform
