#pragma once

// What every fuzz program shares. Linking this in also sets the process up
// before the first input: a private app home (VUZ_HOME) removed at exit, and
// no log or Qt message output, which would only slow the runs down.
// A program needing more set-up does it once inside LLVMFuzzerTestOneInput.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input as an owning copy: code under test may keep what it is given.
QByteArray bytes(const uint8_t* data, size_t size);

// Writes the bytes to one scratch file in the private home and returns its
// path, for readers that only take files.
QString scratchFile(const QByteArray& bytes);

// Stops the run with the reason when a property of the decoder does not hold.
void require(bool holds, const char* what);

// A router answer in the cloud relay's envelopes, as the relay sends it:
// {"error_code": "0", "response": response} as JSON text; the compressed form
// (the envelope around Base64 of zlib data of Base64 of inner); the sealed
// form (the envelope around Base64 of inner, enciphered with key).
QByteArray relayEnvelope(const QByteArray& response);
QByteArray relayCompressed(const QByteArray& inner);
QByteArray relaySealed(const QByteArray& inner, const QString& key);

} // namespace fuzz
