// AES-256-GCM sealing of stored passwords under the platform's application key.
#include "core/hall_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

#include "core/class_key_store.h"

namespace hall_cipher {

namespace {

constexpr const char kPrefix[] = "gcm1:";
// sizeof counts the terminating NUL, so the subtraction leaves the 5 characters that are compared
// and cut off when opening.
constexpr size_t kPrefixSize = sizeof(kPrefix) - 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Bound into every tag, so a sealed text made for another purpose under the
// same key does not open as a password.
constexpr unsigned char kPurpose[] = {'h', 'a', 'l', 'l', '-', 'p', 'w', 'd'};

// Lets the early returns below release the cipher context without a call of their own.
struct ctx_free {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using ctx_ptr = std::unique_ptr<EVP_CIPHER_CTX, ctx_free>;

// Holds the key for the length of one operation and wipes it afterwards.
struct scoped_key {
    class_key_store::key_bytes bytes{};
    bool ok = false;
    // bytes may be used only when ok is true; both callers check it before they touch the cipher.
    scoped_key() {
        class_key_store* store = class_key_store::current();
        ok = store != nullptr && store->get_app_key(bytes);
    }
    // OPENSSL_cleanse is used because a plain memset on memory about to die may be optimised away.
    ~scoped_key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

std::string to_base64(const std::vector<unsigned char>& data) {
    // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // writes; the resize below drops it. 36 bytes need 49 here and leave 48 characters.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), data.data(), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

bool from_base64(const std::string& text, std::vector<unsigned char>& out) {
    // Refusing the empty text also keeps the two look-ups from the end, further down, inside the
    // string.
    if (text.empty() || text.size() % 4 != 0) {
        return false;
    }
    out.assign(3 * text.size() / 4 + 1, 0);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) {
        return false;
    }
    // EVP_DecodeBlock counts the padding bytes as data; take them off.
    size_t pad = 0;
    // "QQ==" decodes to n = 3 with two padding signs, which leaves the 1 real byte. Without this
    // the tag, read from the end of the data, would be looked for in the wrong place.
    if (text[text.size() - 1] == '=') pad++;
    if (text[text.size() - 2] == '=') pad++;
    out.resize(static_cast<size_t>(n) - pad);
    return true;
}

}  // namespace

std::string seal_password(const std::string& password) {
    if (password.empty()) {
        return std::string();
    }
    scoped_key key;
    if (!key.ok) {
        return std::string();
    }
    // One buffer holds nonce, cipher text and tag in that order, and open_password cuts it by the
    // same offsets. GCM does not lengthen the text: an 8-byte password takes 12 + 8 + 16 = 36
    // bytes.
    std::vector<unsigned char> out(kNonceSize + password.size() + kTagSize);
    // GCM breaks down if a nonce repeats under one key, so without random bytes nothing is sealed.
    if (RAND_bytes(out.data(), kNonceSize) != 1) {
        return std::string();
    }
    ctx_ptr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    // The nonce length is set before the key and nonce are loaded. The update with a null output
    // only feeds kPurpose into the tag; the next one overwrites len, so total counts cipher text
    // alone.
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, kPurpose, sizeof(kPurpose)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len,
                          reinterpret_cast<const unsigned char*>(password.data()),
                          static_cast<int>(password.size())) != 1) {
        return std::string();
    }
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + total, &len) != 1) {
        return std::string();
    }
    total += len;
    // The tag exists only after EVP_EncryptFinal_ex, so this step cannot move up.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kNonceSize + total) != 1) {
        return std::string();
    }
    out.resize(kNonceSize + static_cast<size_t>(total) + kTagSize);
    return std::string(kPrefix) + to_base64(out);
}

bool open_password(const std::string& sealed, std::string& password) {
    password.clear();
    if (sealed.size() <= kPrefixSize || sealed.compare(0, kPrefixSize, kPrefix) != 0) {
        return false;
    }
    std::vector<unsigned char> raw;
    // At least 28 bytes are required, so the subtraction that gives body cannot wrap around.
    if (!from_base64(sealed.substr(kPrefixSize), raw) || raw.size() < static_cast<size_t>(kNonceSize + kTagSize)) {
        return false;
    }
    scoped_key key;
    if (!key.ok) {
        return false;
    }
    const size_t body = raw.size() - kNonceSize - kTagSize;
    // The extra byte keeps the buffer non-empty when body is 0.
    std::vector<unsigned char> clear(body + 1);
    ctx_ptr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    bool ok = ctx &&
              EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), raw.data()) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, kPurpose, sizeof(kPurpose)) == 1 &&
              EVP_DecryptUpdate(ctx.get(), clear.data(), &len, raw.data() + kNonceSize, static_cast<int>(body)) == 1;
    // The bytes in clear are unverified at this point. The final call compares the tag and fails
    // on a mismatch, so password is assigned only after it succeeds.
    if (ok) {
        total = len;
        ok = EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                                 raw.data() + kNonceSize + body) == 1 &&
             EVP_DecryptFinal_ex(ctx.get(), clear.data() + total, &len) == 1;
        total += len;
    }
    if (ok) {
        password.assign(reinterpret_cast<const char*>(clear.data()), static_cast<size_t>(total));
    }
    // Runs on failure too, since the decryption may already have written clear text.
    OPENSSL_cleanse(clear.data(), clear.size());
    return ok;
}

}  // namespace hall_cipher
