/*
 * Makes a throwaway certificate chain for TLS tests: a self-signed authority and one server
 * certificate signed by it, written as PEM files into a folder. Both certificates come from the
 * same builder, which signs with the issuer's key or, for the authority, with the certificate's
 * own. The authority has to be built first, since the server certificate takes its issuer name and
 * key identifier from it. The authority's private key stays in memory and is gone when generation
 * returns, so no more certificates can be signed under that authority.
 */
#include "sim/TestCa.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace sim {

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every early return.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key makeKey() {
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

// The context gives OpenSSL both certificates: "hash" is computed from the subject's public key,
// "keyid" is read from the issuer. Both must therefore be filled in before this is called.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so ext is freed here whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// A null issuer means self-signed; issuerKey must then be the private half of key. Returns null
// when an extension or the signature fails.
Cert makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial within 16 bytes in DER, where a set bit would need a
    // leading zero byte: 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour back tolerates a client clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Simulated cloud"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    // The name is copied, so a self-signed certificate needs its subject complete by now.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (isCa) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        ok = ok && addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(cert.get(), signer, NID_key_usage,
                                "critical,digitalSignature,keyEncipherment");
        ok = ok && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match the host they connect to against these entries; a simulator host other
        // than these two would fail that check.
        ok = ok &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        // "always" makes this fail unless the issuer carries a subject key identifier, which the
        // authority branch adds.
        ok = ok && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers all fields set above.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

bool writePem(const QString& path, const std::function<int(BIO*)>& write) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return false;
    char* data = nullptr;
    // data points into the BIO's own buffer, so bio must live until the write is done.
    const long length = BIO_get_mem_data(bio.get(), &data);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data, length) == length;
}

} // namespace

bool TestCa::generate(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        error_ = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    Key caKey = makeKey();
    Key serverKey = makeKey();
    if (!caKey || !serverKey) {
        error_ = QStringLiteral("key generation failed");
        return false;
    }
    Cert ca = makeCert(caKey.get(), "Simulated cloud test authority", nullptr, caKey.get(), true);
    if (!ca) {
        error_ = QStringLiteral("authority certificate failed");
        return false;
    }
    Cert server = makeCert(serverKey.get(), "localhost", ca.get(), caKey.get(), false);
    if (!server) {
        error_ = QStringLiteral("server certificate failed");
        return false;
    }
    const QDir dir(folder);
    caFile_ = dir.filePath(QStringLiteral("ca.pem"));
    serverCertFile_ = dir.filePath(QStringLiteral("server.pem"));
    serverKeyFile_ = dir.filePath(QStringLiteral("server.key"));
    // Writing stops at the first failure, and files already written stay in the folder.
    const bool ok =
        writePem(caFile_, [&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); }) &&
        writePem(serverCertFile_,
                 [&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }) &&
        writePem(serverKeyFile_, [&](BIO* bio) {
            // No cipher and no passphrase: the key is stored unencrypted, so a server can load it
            // without a prompt.
            return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr);
        });
    if (!ok) {
        error_ = QStringLiteral("cannot write the certificates into %1").arg(folder);
        return false;
    }
    QFile::setPermissions(serverKeyFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace sim
