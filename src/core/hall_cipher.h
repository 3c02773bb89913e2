// Internal header: sealing of the stored passwords (table `accouts` and the
// account list). Not for use outside core/.
//
// A sealed password is "gcm1:" followed by the base64 text of a 12-byte random
// nonce, the AES-256-GCM cipher text and its 16-byte tag, under the key of
// class_key_store. Each sealing draws a new nonce, so the same password never
// gives the same text twice. An empty password stays empty.
//
// Thread safety: main thread only (the key store is).
#pragma once

#include <string>

namespace hall_cipher {

// The sealed text, or an empty text when password is empty or no key can be
// had (nothing is then stored in clear).
std::string seal_password(const std::string& password);

// Opens a sealed text. False, and password emptied, when the text is not a
// sealed password, was changed, or was sealed under another key.
bool open_password(const std::string& sealed, std::string& password);

}  // namespace hall_cipher
