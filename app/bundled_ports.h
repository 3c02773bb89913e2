// Where the bundled servers listen when they take free ports: the map from
// each built-in port of the sample data (web API 8080, packages 8081, HTTPS
// 8443, push 9004, rooms 9101..9107, ...) to the port its server took, and
// the rewrite of the sample documents that name those addresses, so that
// the hall's configuration leads to the servers of this run and to no other
// run's on the same machine.
//
// Thread safety: none; built and used on the runner's main thread before the
// hall starts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Json {
class Value;
}

class BundledPortMap {
public:
    // The server of built-in port fixed listens on taken.
    void add(uint16_t fixed, uint16_t taken) { ports_[fixed] = taken; }
    // The port for fixed; fixed itself when it is not in the map.
    uint16_t taken(uint16_t fixed) const;

    // "127.0.0.1:<fixed>" in a text becomes "127.0.0.1:<taken>" (the port
    // must end there: 8080 is not the start of 80801).
    std::string rewrite_text(const std::string& text) const;
    // Every text of a document as rewrite_text() does, and every object
    // {"address": "127.0.0.1", "port": <fixed>} (the push services, the
    // rooms of the game list) gets the taken port.
    void rewrite(Json::Value& document) const;

    // Copies the sample configuration (the "*.json" documents of the
    // subfolders "0", "1" and "2" of from_folder) into to_folder with every
    // address rewritten, for the login server's configuration zips. Each
    // subfolder of to_folder is made again. False with a reason when a
    // document cannot be read, parsed or written.
    bool write_config(const std::string& from_folder, const std::string& to_folder, std::string& error) const;

private:
    std::map<uint16_t, uint16_t> ports_;
};
