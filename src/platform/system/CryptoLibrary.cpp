#include "platform/system/CryptoLibrary.h"

#include <QLibrary>

namespace platform {

namespace {

struct Loaded {
    CryptoLibrary calls{};
    bool ready = false;
    QString error;
};

template <class Call> bool resolve(QLibrary& library, const char* name, Call* call) {
    *call = reinterpret_cast<Call>(library.resolve(name));
    return *call != nullptr;
}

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
    const bool found = resolve(library, "EVP_CIPHER_CTX_new", &c.cipherCtxNew) &&
                       resolve(library, "EVP_CIPHER_CTX_free", &c.cipherCtxFree) &&
                       resolve(library, "EVP_CipherInit_ex", &c.cipherInitEx) &&
                       resolve(library, "EVP_CIPHER_CTX_set_padding", &c.cipherCtxSetPadding) &&
                       resolve(library, "EVP_CipherUpdate", &c.cipherUpdate) &&
                       resolve(library, "EVP_CipherFinal_ex", &c.cipherFinalEx) &&
                       resolve(library, "EVP_des_ede3_cbc", &c.desEde3Cbc) &&
                       resolve(library, "EVP_des_ede3_ecb", &c.desEde3Ecb);
    if (!found) {
        out.error = QStringLiteral("The crypto library lacks a call: ") + library.errorString();
        return out;
    }
    out.ready = true;
    return out;
}

} // namespace

const CryptoLibrary* CryptoLibrary::get(QString* error) {
    static const Loaded loaded = load();
    if (!loaded.ready) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

} // namespace platform
