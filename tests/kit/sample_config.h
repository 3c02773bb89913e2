// The bundled sample configuration (devserver/data/config) for a test's own
// login server, with every address of the sample's fixed servers taken away:
// the web addresses ("http://127.0.0.1:<port>...", the web API, package and
// update servers) lead to http_host instead, and the push-server list is
// empty, so that the push client connects nowhere. A test that logs in with
// it reaches only what it runs itself, never the servers of a runner that
// happens to be up on this machine.
#pragma once

#include <string>

namespace testkit {

// Writes the changed copy into folder (made when missing; its subfolders
// "0", "1" and "2" are replaced) for LoginServerOptions::config_folder.
// http_host is "127.0.0.1:<port>" of a port the test holds. False with a
// reason when a document cannot be read, parsed or written. With a
// package_host, the addresses of the package server (the sample's port
// 8081) go there instead.
bool write_isolated_sample_config(const std::string& folder, const std::string& http_host, std::string& error,
                                  const std::string& package_host = std::string());

}  // namespace testkit
