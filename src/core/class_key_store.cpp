// Host stand-in of the platform's key store: a key file in the writable folder.
#include "core/class_key_store.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/class_tools.h"

namespace {

class_key_store* g_installed = nullptr;

bool read_all(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    // Exactly size bytes: one more byte means the file is not a key.
    unsigned char extra;
    ssize_t n;
    do {
        n = ::read(fd, &extra, 1);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

bool write_all(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

class_key_store* class_key_store::current() {
    if (g_installed != nullptr) {
        return g_installed;
    }
    // One host store per writable folder; the folder can change between
    // tests, so the stand-in is rebuilt when it does.
    static std::unique_ptr<class_file_key_store> host;
    static std::string host_folder;
    std::string folder = class_tools::get_document_path();
    if (!host || folder != host_folder) {
        host = std::make_unique<class_file_key_store>(folder);
        host_folder = folder;
    }
    return host.get();
}

void class_key_store::set_current(class_key_store* store) {
    g_installed = store;
}

bool class_file_key_store::get_app_key(key_bytes& key) {
    if (loaded_) {
        key = cached_;
        return true;
    }
    if (folder_.empty()) {
        return false;
    }
    const std::string path = folder_ + kFileName;

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat st {};
        bool good = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_all(fd, cached_.data(), kKeySize);
        if (good && (st.st_mode & 077) != 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        }
        ::close(fd);
        if (good) {
            loaded_ = true;
            key = cached_;
            return true;
        }
        OPENSSL_cleanse(cached_.data(), kKeySize);
    }

    // No usable key: make one. It is written to a temporary file with mode
    // 0600 and renamed into place, so a crash never leaves half a key.
    if (RAND_bytes(cached_.data(), static_cast<int>(kKeySize)) != 1) {
        return false;
    }
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    bool ok = write_all(fd, cached_.data(), kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        OPENSSL_cleanse(cached_.data(), kKeySize);
        return false;
    }
    loaded_ = true;
    key = cached_;
    return true;
}
