#pragma once

#include <QString>

#include <openssl/evp.h>

namespace platform {

// The cipher calls of the system's crypto library, loaded the first time a
// text is enciphered rather than linked: the library binds thousands of its
// symbols when it loads, which cost every start time before its first frame,
// and no cipher is needed that early. Thread-safe; loaded once and kept for
// the life of the process.
struct CryptoLibrary {
    decltype(&::EVP_CIPHER_CTX_new) cipherCtxNew;
    decltype(&::EVP_CIPHER_CTX_free) cipherCtxFree;
    decltype(&::EVP_CipherInit_ex) cipherInitEx;
    decltype(&::EVP_CIPHER_CTX_set_padding) cipherCtxSetPadding;
    decltype(&::EVP_CipherUpdate) cipherUpdate;
    decltype(&::EVP_CipherFinal_ex) cipherFinalEx;
    decltype(&::EVP_des_ede3_cbc) desEde3Cbc;
    decltype(&::EVP_des_ede3_ecb) desEde3Ecb;

    // The library with every call found, or null when it is not installed or
    // lacks one; the reason is then in error.
    static const CryptoLibrary* get(QString* error = nullptr);
};

} // namespace platform
