#pragma once

namespace platform {

// The kind of device the app runs on. The desktop stand-in is a phone-sized
// window, so it reports a phone unless a test says otherwise.
class DeviceInfo {
public:
    enum class Idiom { Phone, Tablet };

    static Idiom idiom();
    static bool isPhone() { return idiom() == Idiom::Phone; }
    // Tests.
    static void setIdiom(Idiom idiom);
};

} // namespace platform
