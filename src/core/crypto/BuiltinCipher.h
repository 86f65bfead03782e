#pragma once

// The transport cipher's values shared with the cloud: the built-in key string
// (33 printable characters) and the 8-byte vector. The app's settings and the
// simulated cloud both start from these, so that a default app and a default
// simulator seal and open each other's messages. Header-only, so the simulator
// can use it without linking the app's core.
namespace builtin_cipher {

inline constexpr char kKeyString[] = "Vz7#kR2q!Lm9@Tx4$Pw8&Hn3*Jd6^Bf1Q";
inline constexpr char kIv[] = "20483617";

static_assert(sizeof(kKeyString) - 1 == 33);
static_assert(sizeof(kIv) - 1 == 8);

} // namespace builtin_cipher
