// The application key that protects stored passwords.
//
// On a phone the platform keeps a key for the application (the Android key
// store); here the host stand-in keeps a per-installation key file with
// owner-only permissions (0600) in the writable folder. The settings store asks
// the current key store for the key each time it seals or opens a password, so
// the real platform can install its own store before start-up.
//
// Thread safety: main thread only.
#pragma once

#include <array>
#include <string>

class class_key_store {
public:
    static constexpr size_t kKeySize = 32;  // AES-256
    using key_bytes = std::array<unsigned char, kKeySize>;

    virtual ~class_key_store() = default;
    // Fills key with the application's key, creating it on first use. False
    // when no key can be had; nothing is then sealed or opened.
    virtual bool get_app_key(key_bytes& key) = 0;

    // The store in use: the one installed by set_current, else the host
    // stand-in keeping its key file in class_tools::get_document_path().
    static class_key_store* current();
    // Installs a store (not owned; null goes back to the host stand-in).
    static void set_current(class_key_store* store);
};

// The host stand-in: a key file of 32 random bytes, created with mode 0600
// (and tightened to 0600 when found looser). A file of the wrong size is
// replaced by a new key; passwords sealed under the old one then no longer
// open and read as empty.
class class_file_key_store : public class_key_store {
public:
    explicit class_file_key_store(std::string folder) : folder_(std::move(folder)) {}
    bool get_app_key(key_bytes& key) override;

    static constexpr const char* kFileName = "hall_app.key";

private:
    std::string folder_;
    bool loaded_ = false;
    key_bytes cached_{};
};
