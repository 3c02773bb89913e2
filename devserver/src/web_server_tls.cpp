/*
 * Makes a throwaway certificate chain in memory with OpenSSL and writes it to disk as PEM. The
 * entry point generates two P-256 keys, builds the self-signed CA first, then has the CA's key
 * sign the server certificate, so the order is fixed. Both certificates go through one builder,
 * which tells them apart by whether an issuer is passed. Unique pointers own the OpenSSL keys and
 * certificates, so an early return frees them.
 */
#include "web_server_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace devserver {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kValidBeforeSeconds = 3600;        // a clock a little behind still accepts it
constexpr long kValidForSeconds = 365L * 86400;   // a year

bool add_extension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    // X509_add_ext stores a copy, so ext stays owned here and is freed whether or not adding
    // worked; -1 appends it at the end.
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (ext == nullptr) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// Self-signed CA when issuer is null, else a server certificate.
Cert make_cert(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    X509* x = cert.get();
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    // Clearing the top bit keeps the serial within 63 bits, so its DER form needs no leading zero
    // byte: a first byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serial_set = bn != nullptr && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x)) != nullptr;
    BN_free(bn);
    // Version numbers count from zero: 2 means X.509 v3, which extensions require. The public key
    // must be set before the subject key identifier below, which is a hash of it.
    if (!serial_set || X509_set_version(x, 2) != 1 || !X509_gmtime_adj(X509_getm_notBefore(x), -kValidBeforeSeconds) ||
        !X509_gmtime_adj(X509_getm_notAfter(x), kValidForSeconds) || X509_set_pubkey(x, key) != 1) {
        return nullptr;
    }
    // This points into the certificate, so entries added to it change the subject directly and it
    // must not be freed.
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Game hall dev server"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    if (X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : name) != 1) return nullptr;
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
    bool ok = add_extension(x, &ctx, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        ok = ok && add_extension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
             add_extension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Copied from the issuer's subject key identifier, which is why the CA gets that extension
        // before it signs anything.
        ok = ok && add_extension(x, &ctx, NID_authority_key_identifier, "keyid:always") &&
             add_extension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             add_extension(x, &ctx, NID_key_usage, "critical,digitalSignature") &&
             add_extension(x, &ctx, NID_ext_key_usage, "serverAuth") &&
             add_extension(x, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers every field set above. Without an issuer
    // key, the certificate's own key signs.
    if (!ok || X509_sign(x, issuer_key != nullptr ? issuer_key : key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

bool write_cert(const std::string& path, X509* cert) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    // fclose runs first so that the file is closed even after a failed write, and a failed flush
    // counts as failure too.
    return std::fclose(f) == 0 && ok;
}

bool write_key(const std::string& path, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool make_web_tls_files(const std::string& folder, WebTlsFiles& out, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Key ca_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    if (!ca_key || !server_key) {
        error = "TLS keys cannot be made";
        return false;
    }
    // The CA key is never written and is freed on return, so each call yields a new CA and clients
    // need the new ca.pem.
    Cert ca = make_cert(ca_key.get(), "Game hall dev CA", nullptr, nullptr);
    Cert server = ca ? make_cert(server_key.get(), "127.0.0.1", ca.get(), ca_key.get()) : nullptr;
    if (!ca || !server) {
        error = "TLS certificates cannot be made";
        return false;
    }
    // An empty folder leaves bare file names, relative to the working directory; "tls" gives
    // "tls/ca.pem".
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    out.ca_file = base + "ca.pem";
    out.cert_file = base + "server.pem";
    out.key_file = base + "server-key.pem";
    if (!write_cert(out.ca_file, ca.get()) || !write_cert(out.cert_file, server.get()) ||
        !write_key(out.key_file, server_key.get())) {
        error = "TLS files cannot be written to " + folder;
        return false;
    }
    std::filesystem::permissions(out.key_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ec);
    return true;
}

}  // namespace devserver
