#include "platform/system/Orientation.h"

#include "platform/system/MainThread.h"

#include <QCoreApplication>

namespace platform {

Orientation::Orientation(QObject* parent)
    : QObject(parent) {}

Orientation* Orientation::instance() {
    // Parented to the application so it goes away with it.
    static Orientation* self = new Orientation(QCoreApplication::instance());
    return self;
}

int Orientation::current() {
    return instance()->m_code;
}

void Orientation::set(int code) {
    platform::assertMainThread("Orientation::set");
    Orientation* self = instance();
    self->m_code = code;
    emit self->changed(code);
}

} // namespace platform
