// A certificate authority made at test time, and server certificates it signs.
//
// TestTls::instance() makes, once per test process, a fresh EC (P-256) CA and
// a server certificate for IP:127.0.0.1 and DNS:localhost in a new temporary
// folder, as PEM files; the folder is removed when the process ends. A client
// that trusts caFile() (for the engine's HTTP client: setSslCaFilename)
// accepts an HttpTestServer started with TLS; a client without it rejects it.
//
//     const testkit::TestTls& tls = testkit::TestTls::instance();
//     ASSERT_TRUE(tls.ok()) << tls.error();
//     client->setSslCaFilename(tls.caFile());
//
// issue() signs further certificates with other names, for tests of the host
// name check ("DNS:other.invalid" presented by a server on 127.0.0.1).
//
// Thread safety: instance() and issue() may be called from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace testkit {

struct TlsFiles {
    std::string certFile;  // PEM certificate
    std::string keyFile;   // PEM private key (unencrypted)
};

class TestTls {
public:
    static TestTls& instance();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The folder that holds every file made here.
    const std::string& folder() const { return folder_; }
    // PEM of the CA certificate: the one file a client must trust.
    const std::string& caFile() const { return caFile_; }
    // The server certificate for IP:127.0.0.1 and DNS:localhost.
    const TlsFiles& serverFiles() const { return server_; }

    // Signs a new server certificate whose subjectAltName lists `altNames`
    // ("IP:127.0.0.1", "DNS:localhost", ...). Empty files on failure.
    TlsFiles issue(const std::vector<std::string>& altNames);

    TestTls(const TestTls&) = delete;
    TestTls& operator=(const TestTls&) = delete;

private:
    TestTls();
    ~TestTls();

    std::mutex mutex_;
    std::string error_;
    std::string folder_;
    std::string caFile_;
    std::string caKeyFile_;
    TlsFiles server_;
    int issued_ = 0;
};

}  // namespace testkit
