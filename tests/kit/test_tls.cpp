/*
 * Builds a throwaway certificate chain with OpenSSL and keeps it as PEM files in a temporary
 * folder. The constructor writes the CA certificate and its key, then calls issue(), which reads
 * both back from disk, so the first server certificate is made the same way as later ones. A step
 * that fails in the constructor leaves its reason in error_, which is what ok() tests. The
 * file-local helpers do the OpenSSL work and report failure by a null pointer or false.
 */
#include "test_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace testkit {

namespace {

// Deleters for unique_ptr, so that each early return below releases the OpenSSL objects made so
// far.
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* x) const { X509_free(x); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kValidBeforeSeconds = 3600;       // tolerate a skewed clock
constexpr long kValidForSeconds = 30L * 86400;   // far beyond any test run

Key makeKey() { return Key(EVP_EC_gen("P-256")); }

// The value uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. X509_add_ext stores a copy, so ext is freed here whether or not it was added; -1
// appends it.
bool addExtension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
    if (!ext) {
        return false;
    }
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A CA certificate when `issuer` is null (self-signed), else a server
// certificate for `altNames` signed by issuer/issuerKey.
Cert makeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
              const std::string& altNames) {
    Cert cert(X509_new());
    if (!cert) {
        return nullptr;
    }
    X509* x = cert.get();
    // With its top bit cleared this gives 63 random bits, so serials of one CA are very unlikely
    // to repeat without a counter being kept.
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        return nullptr;
    }
    serial[0] &= 0x7f;  // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x));
    BN_free(bn);
    // Version fields count from zero: 2 means X.509 v3, the version that allows the extensions
    // added below.
    if (!serialSet || X509_set_version(x, 2) != 1 ||
        !X509_gmtime_adj(X509_getm_notBefore(x), -kValidBeforeSeconds) ||
        !X509_gmtime_adj(X509_getm_notAfter(x), kValidForSeconds) ||
        X509_set_pubkey(x, key) != 1) {
        return nullptr;
    }
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Game hall tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // The issuer name is copied, so a self-signed certificate can take its own subject name only
    // after the O and CN entries are in.
    if (X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name) != 1) {
        return nullptr;
    }

    X509V3_CTX ctx;
    // "hash" derives the subject key identifier from the public key, so the key must already be
    // set. "keyid:always" takes the issuer's identifier and fails if there is none, which is why
    // the CA gets one too.
    X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
    bool ok = addExtension(x, &ctx, NID_subject_key_identifier, "hash");
    if (!issuer) {
        ok = ok && addExtension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(x, &ctx, NID_authority_key_identifier, "keyid:always") &&
             addExtension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(x, &ctx, NID_key_usage, "critical,digitalSignature") &&
             addExtension(x, &ctx, NID_ext_key_usage, "serverAuth") &&
             (altNames.empty() || addExtension(x, &ctx, NID_subject_alt_name, altNames));
    }
    // The signature covers the fields and extensions, so signing comes last. Without an issuerKey
    // the certificate is signed with its own key.
    if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
        return nullptr;
    }
    return cert;
}

bool writeCert(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = PEM_write_X509(f, cert) == 1;
    // fclose flushes buffered data and can fail even after a good write. It stands first so that
    // the file is closed when ok is false as well.
    return std::fclose(f) == 0 && ok;
}

bool writeKey(const std::string& path, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    // The null cipher writes the key unencrypted, so readKey() needs no passphrase.
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

Key readKey(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return nullptr;
    }
    Key key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return key;
}

Cert readCert(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return nullptr;
    }
    Cert cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return cert;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) {
        joined += (joined.empty() ? "" : ",") + n;
    }
    return joined;
}

}  // namespace

TestTls& TestTls::instance() {
    static TestTls tls;
    return tls;
}

TestTls::TestTls() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hall-tls-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder";
        return;
    }
    // mkdtemp has replaced the X's in pattern with the real name. folder_ stays empty until then,
    // so the destructor has nothing to remove after a failure.
    folder_ = pattern;
    caFile_ = folder_ + "/ca.pem";
    caKeyFile_ = folder_ + "/ca-key.pem";

    Key caKey = makeKey();
    Cert ca = caKey ? makeCert(caKey.get(), "Game hall test CA", nullptr, nullptr, "") : nullptr;
    if (!ca || !writeCert(caFile_, ca.get()) || !writeKey(caKeyFile_, caKey.get())) {
        error_ = "cannot make the test CA";
        return;
    }
    // issue() depends on folder_ and on both CA files, so it can run only after they are written.
    server_ = issue({"IP:127.0.0.1", "DNS:localhost"});
    if (server_.certFile.empty()) {
        error_ = "cannot make the server certificate";
    }
}

TestTls::~TestTls() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

TlsFiles TestTls::issue(const std::vector<std::string>& altNames) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key caKey = readKey(caKeyFile_);
    Cert ca = readCert(caFile_);
    Key key = makeKey();
    if (!caKey || !ca || !key) {
        return {};
    }
    Cert cert = makeCert(key.get(), "Game hall test server", ca.get(), caKey.get(),
                         joinNames(altNames));
    if (!cert) {
        return {};
    }
    // The lock held since the top keeps issued_ unique per call, so two threads do not write to
    // the same file names. The constructor's certificate is server-1.
    const std::string stem = folder_ + "/server-" + std::to_string(++issued_);
    TlsFiles files{stem + ".pem", stem + "-key.pem"};
    if (!writeCert(files.certFile, cert.get()) || !writeKey(files.keyFile, key.get())) {
        return {};
    }
    return files;
}

}  // namespace testkit
