/*
 * Builds a short-lived certificate chain with libcrypto: a self-signed authority, and a server
 * certificate signed with the authority's key. make() generates both keys, has makeCertificate()
 * fill and sign each certificate, then writes three PEM files. The authority comes first because
 * the server certificate takes its issuer name and signature from it.
 */
#include "platform/testing/servers/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace platform::testing {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        // X509_add_ext stores a copy, so ext is still ours to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

Cert makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                     bool isAuthority, const std::string& altNames) {
    Cert cert(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates a slightly slow clock, until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Without an issuer the certificate names itself, and the caller passes its own key as
    // issuerKey.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert.get();
    addExtension(cert.get(), signer, NID_basic_constraints, isAuthority ? "critical,CA:TRUE" : "CA:FALSE");
    if (isAuthority)
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    else
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str());
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert.get(), issuerKey, EVP_sha256());
    return cert;
}

bool writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    // A null cert selects the key, which is written unencrypted.
    const bool ok = cert ? PEM_write_X509(file, cert) == 1
                         : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    return ok;
}

} // namespace

TestCertificates TestCertificates::make(const std::string& folder, const std::string& host) {
    Key caKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Key serverKey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!caKey || !serverKey)
        return {};
    Cert ca = makeCertificate(caKey.get(), "Tuftin Test Authority", nullptr, caKey.get(), 1, true, "");
    Cert server = makeCertificate(serverKey.get(), host, ca.get(), caKey.get(), 2, false,
                                  "DNS:" + host + ",IP:127.0.0.1");
    TestCertificates out{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
    // A file that cannot be opened, as in a folder that does not exist, also gives empty paths.
    if (!writePem(out.caCertificate, ca.get(), nullptr) || !writePem(out.serverCertificate, server.get(), nullptr) ||
        !writePem(out.serverKey, nullptr, serverKey.get()))
        return {};
    return out;
}

} // namespace platform::testing
