// TLS files of the bundled web server: a fresh CA (EC P-256) and a server
// certificate it signs for IP:127.0.0.1 and DNS:localhost, written as PEM
// files "ca.pem", "server.pem" and "server-key.pem" into a folder (created
// when missing). A client that trusts ca.pem accepts the server.
//
// Thread safety: no shared state; any thread.
#pragma once

#include <string>

namespace devserver {

struct WebTlsFiles {
    std::string ca_file;
    std::string cert_file;
    std::string key_file;
};

bool make_web_tls_files(const std::string& folder, WebTlsFiles& out, std::string& error);

}  // namespace devserver
