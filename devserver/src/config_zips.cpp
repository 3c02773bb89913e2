#include "config_zips.h"

#include <iconv.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/class_tools.h"
#include "engine/file_utils.h"

namespace devserver {

// ---- Texts ------------------------------------------------------------------

bool utf8_to_gbk(const std::string& text, std::string& out) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Without a converter the text is handed back unchanged, so out is filled even when the result
    // is false.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out = text;
        return false;
    }
    // A character takes no more bytes in GBK than in UTF-8: room to spare.
    std::string result(text.size() * 2 + 4, '\0');
    // iconv wants a non-const pointer for its input but does not write through it.
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* dst = &result[0];
    size_t out_left = result.size();
    // iconv moves both pointers and lowers both counts as it goes. It stops with -1 at an invalid
    // or incomplete sequence, or at a character it cannot convert.
    const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
    iconv_close(cd);
    // Cuts the buffer to the bytes written. After a failure this is the part converted so far,
    // which out then holds.
    result.resize(result.size() - out_left);
    out.swap(result);
    return rc != static_cast<size_t>(-1) && in_left == 0;
}

namespace {

// What one member of a record becomes in the zip.
enum class kind { gbk, url };

// Rewrites members in place and remembers why a conversion failed. Absent members and members of
// another type count as success, so a document may leave out what the converters look for.
struct converter {
    std::string error;

    // Must run only once on a member: a GBK result is no longer UTF-8, so a second pass would
    // misread it.
    bool text(Json::Value& object, const char* key, kind how) {
        if (!object.isObject() || !object.isMember(key) || !object[key].isString()) return true;
        const std::string value = object[key].asString();
        if (how == kind::url) {
            // The URL form is made from the UTF-8 bytes, without a step through GBK.
            object[key] = class_tools::url_encode(value);
            return true;
        }
        std::string gbk;
        if (!utf8_to_gbk(value, gbk)) {
            error = std::string("\"") + key + "\": \"" + value + "\" cannot be written in GBK";
            return false;
        }
        object[key] = gbk;
        return true;
    }

    // The members keys (GBK or URL) of every object element of list key.
    bool list(Json::Value& object, const char* key, std::initializer_list<const char*> keys, kind how = kind::gbk) {
        if (!object.isObject() || !object.isMember(key) || !object[key].isArray()) return true;
        for (Json::Value& element : object[key]) {
            for (const char* k : keys) {
                // Elements that are not objects are passed over by text, so a mixed list does no
                // harm.
                if (!text(element, k, how)) return false;
            }
        }
        return true;
    }
};

// The parser also accepts an array at the top, but the converters look members up by name, so
// anything but an object is refused here.
bool parse(const std::string& readable, Json::Value& root, std::string& error) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(readable.data(), readable.data() + readable.size(), &root, &errors)) {
        error = "not JSON: " + errors;
        return false;
    }
    if (!root.isObject()) {
        error = "the document is not a JSON object";
        return false;
    }
    return true;
}

// Bytes as they are: GBK texts must not be re-encoded as \u escapes.
std::string write(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root);
}

// Parses, lets convert edit the tree, then writes it out. jsoncpp reports misuse of a value's type
// by throwing; the catch turns this into an ordinary error text. out is assigned only after
// convert succeeded.
template <typename Convert>
bool convert_document(const std::string& readable, std::string& out, std::string& error, Convert convert) {
    try {
        Json::Value root;
        if (!parse(readable, root, error)) return false;
        converter c;
        if (!convert(root, c)) {
            error = c.error;
            return false;
        }
        out = write(root);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// ---- Zip in memory -------------------------------------------------------------

struct memory_file {
    // Belongs to the caller; the callbacks grow and fill it but do not free it.
    std::vector<uint8_t>* bytes;
    size_t position;
};

// minizip passes functions.opaque here and gives the returned pointer to the other callbacks as
// stream, so all of them share one memory_file. The name and mode are ignored, and the file starts
// out empty.
voidpf ZCALLBACK memory_open(voidpf opaque, const char*, int) {
    auto* file = static_cast<memory_file*>(opaque);
    file->bytes->clear();
    file->position = 0;
    return file;
}

uLong ZCALLBACK memory_read(voidpf, voidpf stream, void* buf, uLong size) {
    auto* file = static_cast<memory_file*>(stream);
    // A seek may leave the position beyond the end; without this test the subtraction below would
    // wrap around to a huge size.
    if (file->position >= file->bytes->size()) return 0;
    const size_t n = std::min<size_t>(size, file->bytes->size() - file->position);
    std::memcpy(buf, file->bytes->data() + file->position, n);
    file->position += n;
    return static_cast<uLong>(n);
}

// Overwrites what lies at the position and grows the vector only past its end. minizip needs both,
// because it goes back to fill in an entry's checksum and sizes after its data. With 12 bytes
// held, writing 4 at position 10 replaces two, adds two and leaves the position at 14.
uLong ZCALLBACK memory_write(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* file = static_cast<memory_file*>(stream);
    const size_t end = file->position + size;
    if (end > file->bytes->size()) file->bytes->resize(end);
    std::memcpy(file->bytes->data() + file->position, buf, size);
    file->position = end;
    return size;
}

long ZCALLBACK memory_tell(voidpf, voidpf stream) {
    return static_cast<long>(static_cast<memory_file*>(stream)->position);
}

// Moves the position only. Going past the end is allowed and leaves the vector as it is until the
// next write, whose resize fills the gap with zeros.
long ZCALLBACK memory_seek(voidpf, voidpf stream, uLong offset, int origin) {
    auto* file = static_cast<memory_file*>(stream);
    size_t base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->bytes->size(); break;
    default: return -1;
    }
    file->position = base + offset;
    return 0;
}

// Nothing to release: the vector and its state are locals of zip_in_memory.
int ZCALLBACK memory_close(voidpf, voidpf) { return 0; }
int ZCALLBACK memory_error(voidpf, voidpf) { return 0; }

// ---- Folder -----------------------------------------------------------------------

}  // namespace

bool read_whole_file(const std::filesystem::path& path, std::string& out) {
    // Absolute, so that the engine does not look a relative name up in its
    // resource search paths.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    std::vector<uint8_t> bytes;
    if (ec || !engine::FileUtils::getInstance()->readData(full.string(), bytes)) return false;
    // out changes only after a successful read.
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool common_document_for_zip(const std::string& readable, std::string& out, std::string& error) {
    return convert_document(readable, out, error, [](Json::Value& root, converter& c) {
        // How the picture generators draw a prop is no part of the hall's
        // configuration.
        if (root.isMember("prop_data") && root["prop_data"].isArray()) {
            for (Json::Value& prop : root["prop_data"]) {
                if (prop.isObject()) prop.removeMember("picture");
            }
        }
        return c.list(root, "message_v40", {"text"}) && c.list(root, "message_v50", {"text"}) &&
               c.list(root, "game_version", {"desc", "name"}) &&
               c.list(root, "sharedata", {"title", "message", "username", "path"}) &&
               c.list(root, "prop_data", {"name", "desc"}) &&
               c.list(root, "prop_shop", {"fund_desc", "prop_name", "fund_name"}) &&
               c.list(root, "status_data", {"name", "desc"}) && c.list(root, "noble_data", {"name"});
    });
}

// Converts the message list at the root, then walks two levels down, from keyword to section, and
// converts the lists found in each section. In {"k": {"s": {"products": [{"name": "x"}]}}} the
// keyword is k, the section is s, and the name x is rewritten.
bool package_document_for_zip(const std::string& readable, std::string& out, std::string& error) {
    return convert_document(readable, out, error, [](Json::Value& root, converter& c) {
        if (!c.list(root, "message_v50", {"text"})) return false;
        // Every object member of the root is a keyword's holder of sections.
        for (const std::string& keyword : root.getMemberNames()) {
            Json::Value& holder = root[keyword];
            // Skips "message_v50", an array converted above, and plain values; asking those for
            // member names is an error in jsoncpp.
            if (!holder.isObject()) continue;
            for (const std::string& name : holder.getMemberNames()) {
                Json::Value& section = holder[name];
                if (!c.text(section, "updatehint", kind::gbk)) return false;
                for (const char* list : {"products", "products_ingot", "monthly_card", "first_produces",
                                         "products_package"}) {
                    if (!c.list(section, list, {"name", "desc", "exhibition"})) return false;
                }
                if (!c.list(section, "message", {"text"})) return false;
            }
        }
        return true;
    });
}

// Display texts become GBK while petrule and the two conditions become URL text. "node_list" and
// "guide_list" are therefore visited twice, with different members each time, so no member is
// converted twice.
bool gamelist_document_for_zip(const std::string& readable, std::string& out, std::string& error) {
    return convert_document(readable, out, error, [](Json::Value& root, converter& c) {
        if (!c.list(root, "game", {"name", "desc"}) || !c.list(root, "room", {"rule"}) ||
            !c.list(root, "friend", {"name"}) || !c.list(root, "node_list", {"name"}) ||
            !c.list(root, "node_list", {"petrule"}, kind::url) || !c.list(root, "guide_list", {"name", "describe"}) ||
            !c.list(root, "guide_list", {"show_condition", "operation_condition"}, kind::url)) {
            return false;
        }
        if (root.isMember("friend") && root["friend"].isArray()) {
            // Friend games nest two levels: each game has items, and each of those may have items
            // of its own with a desc.
            for (Json::Value& game : root["friend"]) {
                if (!c.list(game, "items", {"name", "desc"})) return false;
                // The call above accepts a game without items, but the loop below indexes it
                // directly and so needs its own check.
                if (!game.isObject() || !game.isMember("items") || !game["items"].isArray()) continue;
                for (Json::Value& variant : game["items"]) {
                    if (!c.list(variant, "items", {"desc"})) return false;
                }
            }
        }
        return true;
    });
}

bool zip_in_memory(const std::vector<std::pair<std::string, std::string>>& entries, std::vector<uint8_t>& out,
                   std::string& error) {
    std::vector<uint8_t> bytes;
    // bytes and file must live until zipClose, as minizip writes through these pointers up to
    // then.
    memory_file file{&bytes, 0};
    zlib_filefunc_def functions{};
    functions.zopen_file = memory_open;
    functions.zread_file = memory_read;
    functions.zwrite_file = memory_write;
    functions.ztell_file = memory_tell;
    functions.zseek_file = memory_seek;
    functions.zclose_file = memory_close;
    functions.zerror_file = memory_error;
    functions.opaque = &file;
    zipFile zf = zipOpen2("memory.zip", APPEND_STATUS_CREATE, nullptr, &functions);
    if (zf == nullptr) {
        error = "the zip cannot be started";
        return false;
    }
    bool ok = true;
    for (const auto& entry : entries) {
        // All zero, so no time of day enters the zip.
        zip_fileinfo info{};
        // The steps depend on each other: an entry must be open before it is written, and closed
        // before the next one opens.
        ok = zipOpenNewFileInZip(zf, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zf, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK &&
             zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok) break;
    }
    // zipClose stands first so that it runs after a failed entry too; it writes the central
    // directory and frees the handle. With ok in front, a failure would skip it and leak.
    ok = zipClose(zf, nullptr) == ZIP_OK && ok;
    if (!ok) {
        error = "the zip could not be written";
        return false;
    }
    out.swap(bytes);
    return true;
}

bool build_config_zips(const std::string& folder, ConfigZips& zips, std::string& error) {
    using convert_fn = bool (*)(const std::string&, std::string&, std::string&);
    // The index is the folder's name: files in folder/2 go through gamelist_document_for_zip into
    // zips[2]. The order here must match the folders, and ConfigZips may not hold more than three
    // zips.
    const convert_fn converters[3] = {common_document_for_zip, package_document_for_zip, gamelist_document_for_zip};
    ConfigZips built;
    for (size_t i = 0; i < built.size(); ++i) {
        const std::filesystem::path sub = std::filesystem::path(folder) / std::to_string(i);
        std::error_code ec;
        // A missing folder is no error; its zip stays empty.
        if (!std::filesystem::is_directory(sub, ec)) continue;
        std::vector<std::filesystem::path> files;
        // The error_code forms keep the iterator from throwing. A failed open or step ends the
        // loop and is reported after it.
        for (std::filesystem::directory_iterator it(sub, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
        }
        if (ec) {
            error = sub.string() + ": cannot be listed";
            return false;
        }
        // Directory order is unspecified; sorting gives the entries the same order on each run.
        std::sort(files.begin(), files.end());
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& path : files) {
            std::string readable, converted, reason;
            if (!read_whole_file(path, readable)) {
                error = path.string() + ": cannot be read";
                return false;
            }
            if (!converters[i](readable, converted, reason)) {
                error = path.string() + ": " + reason;
                return false;
            }
            // Only the file name goes into the zip, without its folder.
            entries.emplace_back(path.filename().string(), std::move(converted));
        }
        // A folder without JSON files leaves its slot empty, not filled with a zip of no entries.
        if (entries.empty()) continue;
        if (!zip_in_memory(entries, built[i], error)) return false;
    }
    // Reached only when every folder succeeded, so the caller never gets a mix of new and old
    // zips.
    zips = std::move(built);
    return true;
}

}  // namespace devserver
