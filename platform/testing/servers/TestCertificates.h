#pragma once

// TestCertificates: a certificate authority and a server certificate signed by it, made at test
// time with libcrypto (EC P-256) and written as PEM files into a folder, for TLS tests against a
// loopback server. The server certificate names `host` (and 127.0.0.1).

#include <string>

namespace platform::testing {

struct TestCertificates {
    std::string caCertificate;     // PEM path: trust this to trust the server
    std::string serverCertificate; // PEM path
    std::string serverKey;         // PEM path

    // Empty paths when libcrypto failed.
    static TestCertificates make(const std::string& folder, const std::string& host);
};

} // namespace platform::testing
