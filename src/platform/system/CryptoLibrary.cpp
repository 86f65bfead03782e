/*
 * Loads the crypto library at run time and resolves its cipher calls into one table of function
 * pointers. The first get() does this for the whole process. Later ones answer from the stored
 * result, so a failed load is not tried again.
 */
#include "platform/system/CryptoLibrary.h"

#include "platform/system/LoadedLibrary.h"

namespace platform {

namespace {

using Loaded = LoadedLibrary<CryptoLibrary>;

Loaded load() {
    Loaded out;
    // Never unloaded: cipher contexts may be in use on any thread.
    static QLibrary library(QStringLiteral("crypto"), 3);
    if (!library.load()) {
        out.error =
            QStringLiteral("The crypto library could not be loaded: ") + library.errorString();
        return out;
    }
    CryptoLibrary& c = out.calls;
    // The chain stops at the first call that does not resolve, so errorString() below still speaks
    // of that one.
    const bool found = resolveCall(library, "EVP_CIPHER_CTX_new", &c.cipherCtxNew) &&
                       resolveCall(library, "EVP_CIPHER_CTX_free", &c.cipherCtxFree) &&
                       resolveCall(library, "EVP_CipherInit_ex", &c.cipherInitEx) &&
                       resolveCall(library, "EVP_CIPHER_CTX_set_padding", &c.cipherCtxSetPadding) &&
                       resolveCall(library, "EVP_CipherUpdate", &c.cipherUpdate) &&
                       resolveCall(library, "EVP_CipherFinal_ex", &c.cipherFinalEx) &&
                       resolveCall(library, "EVP_des_ede3_cbc", &c.desEde3Cbc) &&
                       resolveCall(library, "EVP_des_ede3_ecb", &c.desEde3Ecb);
    if (!found) {
        out.error = QStringLiteral("The crypto library lacks a call: ") + library.errorString();
        return out;
    }
    out.ready = true;
    return out;
}

} // namespace

const CryptoLibrary* CryptoLibrary::get(QString* error) {
    // Threads that arrive together wait here for a single load, as a function-local static is
    // initialised once.
    static const Loaded loaded = load();
    return loaded.get(error);
}

} // namespace platform
