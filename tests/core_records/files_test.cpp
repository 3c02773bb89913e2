// Files and folders on a temporary tree: path parts, folder creation, moves
// and copies that leave no partial target, listings, and removal of a tree
// that holds symbolic links without following them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "core/class_tools.h"
#include "records_test_support.h"

namespace {

// Each test builds a small tree below the fixture's folder, calls class_tools on it and then looks
// at the disk through the helpers here or through stat and lstat. The helpers go past class_tools,
// so a mistake there cannot hide itself in the check. root() is used as a prefix without adding a
// slash, so the folder path has to end in one.
class FilesAndFolders : public records_test::records_fixture {
protected:
    // Replaces the content of an existing file. The parent folder has to exist: a failed open is
    // not reported and simply leaves no file.
    void write(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    // Gives an empty string for a file that cannot be opened as well, so a test that expects an
    // empty file has to ask exists() too.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // lstat looks at the entry itself, so a link whose target is gone still counts as existing.
    bool exists(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }
    std::string root() { return folder(); }
};

TEST_F(FilesAndFolders, PathParts) {
    struct part_case {
        const char* path;
        const char* name;
        const char* extension;
        const char* directory;
    };
    // The name is what follows the last slash, and without a slash there is none: "c.png" gives an
    // empty name. The extension runs from the last dot of the whole path, even when that dot is in
    // a folder name, so "a.b/c" gives ".b/c". Backslashes count as slashes and come back as
    // slashes in the directory.
    const part_case cases[] = {
        {"a\\b\\c.png", "c.png", ".png", "a/b"},
        {"c.png", "", ".png", ""},
        {"a/b/c.png", "c.png", ".png", "a/b"},
        {"/c.png", "c.png", ".png", ""},
        {"a/b/", "", "", "a/b"},
        {"a.b/c", "c", ".b/c", "a.b"},
        {"archive.tar.gz", "", ".gz", ""},
        {"", "", "", ""},
    };
    for (const part_case& c : cases) {
        EXPECT_EQ(class_tools::get_file_name(c.path), c.name) << c.path;
        EXPECT_EQ(class_tools::get_file_extension(c.path), c.extension) << c.path;
        EXPECT_EQ(class_tools::get_file_directory(c.path), c.directory) << c.path;
    }
}

TEST_F(FilesAndFolders, CreateDirectory) {
    const std::string target = root() + "data/x/y/";
    EXPECT_TRUE(class_tools::create_directory(target));
    struct stat st;
    EXPECT_EQ(::stat((root() + "data/x").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(::stat((root() + "data/x/y").c_str(), &st), 0);
    EXPECT_TRUE(class_tools::create_directory(target)) << "again: true at once";
    EXPECT_TRUE(class_tools::create_directory(root() + "data\\w\\v")) << "backslashes";
    EXPECT_EQ(::stat((root() + "data/w/v").c_str(), &st), 0);

    // A path element that is a regular file cannot be entered, so nothing can be created below it.
    write(root() + "data/file", "x");
    EXPECT_FALSE(class_tools::create_directory(root() + "data/file/z")) << "a file in the way";
    EXPECT_FALSE(class_tools::create_directory(""));
}

TEST_F(FilesAndFolders, MoveFile) {
    const std::string from = root() + "from.bin";
    const std::string to = root() + "to.bin";
    std::string big(5000, '\0');
    // Multiplying by 7 runs through all 256 byte values before it repeats, so the content includes
    // zero bytes and line breaks, which a copy made as text or as a C string would damage.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    write(from, big);
    write(to, "old target");
    EXPECT_TRUE(class_tools::move_file(from, to));
    EXPECT_EQ(read(to), big) << "replaced, byte for byte across chunks";
    EXPECT_FALSE(exists(from));

    // The old target is lost even though the source is missing: after a failed move the caller
    // finds no file there rather than an outdated one.
    write(to, "old target");
    EXPECT_FALSE(class_tools::move_file(root() + "missing", to));
    EXPECT_FALSE(exists(to)) << "no target is left after a failed move";

    write(from, "keep me");
    EXPECT_FALSE(class_tools::move_file(from, root() + "no/such/folder/t"));
    EXPECT_EQ(read(from), "keep me") << "the source stays when the target cannot be written";

    // Moving a file onto itself must not destroy it.
    EXPECT_TRUE(class_tools::move_file(from, root() + "./from.bin"));
    // Both names mean the same file although the strings differ, so comparing the paths as text
    // would not notice it. Clearing the target first would have lost the content.
    EXPECT_EQ(read(from), "keep me");

    ASSERT_TRUE(class_tools::create_directory(root() + "adir"));
    write(to, "old target");
    // A folder as the source fails like a missing file: the old target is removed and the folder
    // stays.
    EXPECT_FALSE(class_tools::move_file(root() + "adir", to)) << "a folder is not a file to move";
    EXPECT_FALSE(exists(to));
    EXPECT_TRUE(exists(root() + "adir"));
}

// A link at the target that points at the source is not the source itself:
// the link is replaced by a real file, and a move then removes the source.
TEST_F(FilesAndFolders, ALinkAtTheTargetIsReplacedNotFollowed) {
    const std::string from = root() + "source.bin";
    const std::string to = root() + "link.bin";
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        ::unlink(to.c_str());
        // The source is written again on each pass because the move of the first pass takes it
        // away. The link from the previous pass has to be gone by now, since symlink fails when
        // the name is taken.
        write(from, "payload");
        ASSERT_EQ(::symlink(from.c_str(), to.c_str()), 0);
        // Opening the target for writing through the link would empty the source before it was
        // read.
        EXPECT_TRUE(move ? class_tools::move_file(from, to) : class_tools::copy_file(from, to));
        struct stat st;
        // lstat is needed here: stat would follow a link that was still in place and report the
        // regular file behind it.
        ASSERT_EQ(::lstat(to.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the target is a file of its own";
        EXPECT_EQ(read(to), "payload");
        // A move leaves no source and a copy keeps it, hence the negation.
        EXPECT_EQ(exists(from), !move);
        if (!move) {
            EXPECT_EQ(read(from), "payload");
        }
    }
}

TEST_F(FilesAndFolders, CopyFileReadsThroughTheSearchPaths) {
    // A "package" folder found through the engine's search paths.
    const std::string package = root() + "package/";
    ASSERT_TRUE(class_tools::create_directory(package + "common"));
    write(package + "common/a.txt", "packaged");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The engine's file object is shared by the whole process, so its search paths are saved here
    // and put back once the package folder is no longer needed.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(package, true);

    const std::string to = root() + "out/a.txt";
    ASSERT_TRUE(class_tools::create_directory(root() + "out"));
    EXPECT_TRUE(class_tools::file_exist("common/a.txt"));
    // The relative source is found below the package folder, with its backslash taken as a slash,
    // while the target is a full path.
    EXPECT_TRUE(class_tools::copy_file("common\\a.txt", to));
    EXPECT_EQ(read(to), "packaged");
    EXPECT_EQ(class_tools::get_file_data("common/a.txt"), "packaged");
    EXPECT_EQ(read(package + "common/a.txt"), "packaged") << "the source stays";

    EXPECT_FALSE(class_tools::copy_file("common/missing.txt", to));
    EXPECT_FALSE(exists(to)) << "no target is left after a failed copy";

    write(to, "self");
    // The same file as source and target has to be noticed before the target is cleared; otherwise
    // "self" would be gone.
    EXPECT_TRUE(class_tools::copy_file(to, to)) << "a copy onto itself changes nothing";
    EXPECT_EQ(read(to), "self");

    write(root() + "empty", "");
    EXPECT_TRUE(class_tools::copy_file(root() + "empty", to));
    // The existence check carries this case, because read() gives an empty string for a missing
    // file too.
    EXPECT_TRUE(exists(to));
    EXPECT_EQ(read(to), "");
    files->setSearchPaths(saved);

    EXPECT_FALSE(class_tools::file_exist(""));
    EXPECT_FALSE(class_tools::file_exist(root() + "nothing"));
    EXPECT_EQ(class_tools::get_file_data(root() + "nothing"), "");
}

TEST_F(FilesAndFolders, FileSize) {
    write(root() + "sized", std::string(1234, 'x'));
    EXPECT_EQ(class_tools::get_file_size(root() + "sized"), 1234u);
    // A missing file gives 0, so the size alone does not tell it from an empty file.
    EXPECT_EQ(class_tools::get_file_size(root() + "missing"), 0u);
    class_tools::delete_file(root() + "sized");
    EXPECT_FALSE(exists(root() + "sized"));
    // Deleting an empty path or a missing file has no result to compare; the calls only have to
    // return.
    class_tools::delete_file("");
    class_tools::delete_file(root() + "missing");
}

TEST_F(FilesAndFolders, GetFilesAppendsEveryFileAtEveryDepth) {
    ASSERT_TRUE(class_tools::create_directory(root() + "tree/sub/deeper"));
    write(root() + "tree/sub/one", "1");
    write(root() + "tree/sub/two", "2");
    write(root() + "tree/sub/deeper/three", "3");
    std::vector<std::string> out = {"earlier"};
    class_tools::get_files(root() + "tree", out);
    // One earlier entry and three files make 4, so the folders sub and deeper are not listed
    // themselves.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "earlier") << "entries already there stay in front";
    std::vector<std::string> found(out.begin() + 1, out.end());
    // The order of a folder listing is not fixed, so the found paths are sorted before they are
    // compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{root() + "tree/sub/deeper/three", root() + "tree/sub/one",
                                               root() + "tree/sub/two"}));

    std::vector<std::string> none;
    class_tools::get_files(root() + "missing", none);
    class_tools::get_files("", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FilesAndFolders, DeleteDirectoryDoesNotFollowLinks) {
    // Outside the tree: a folder and a file that links inside point to.
    const std::string outside = root() + "outside/";
    ASSERT_TRUE(class_tools::create_directory(outside + "keep"));
    write(outside + "keep/precious", "precious");
    write(outside + "file", "also precious");

    const std::string tree = root() + "tree/";
    ASSERT_TRUE(class_tools::create_directory(tree + "a/b"));
    write(tree + "a/b/f", "f");
    write(tree + "top", "t");
    ASSERT_EQ(::symlink((outside + "keep").c_str(), (tree + "a/to_folder").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "file").c_str(), (tree + "to_file").c_str()), 0);
    // Nothing exists at this link's target. A removal that asked stat about each entry would miss
    // the link, and the folder holding it could not be removed.
    ASSERT_EQ(::symlink((root() + "gone").c_str(), (tree + "dangling").c_str()), 0);

    // The folder is passed with its trailing slash here, and the listed paths still have to
    // contain a single one.
    std::vector<std::string> listed;
    class_tools::get_files(tree, listed);
    EXPECT_NE(std::find(listed.begin(), listed.end(), tree + "a/to_folder"), listed.end())
        << "a link is listed as an entry, not walked";
    EXPECT_EQ(std::find(listed.begin(), listed.end(), tree + "a/to_folder/precious"), listed.end());

    // A link named as the folder itself is not opened.
    ASSERT_EQ(::symlink((outside + "keep").c_str(), (root() + "link_to_keep").c_str()), 0);
    // The result is 0, the same as for a missing folder, so 0 does not mean that a folder was
    // removed.
    EXPECT_EQ(class_tools::delete_directory(root() + "link_to_keep"), 0);
    EXPECT_EQ(read(outside + "keep/precious"), "precious");

    EXPECT_EQ(class_tools::delete_directory(root() + "tree/"), 0);
    // The tree can only be gone if its three links were removed as entries, because a folder has
    // to be empty before it can be removed.
    EXPECT_FALSE(exists(root() + "tree"));
    EXPECT_EQ(read(outside + "keep/precious"), "precious");
    EXPECT_EQ(read(outside + "file"), "also precious");

    EXPECT_EQ(class_tools::delete_directory(root() + "missing"), 0);
    EXPECT_EQ(class_tools::delete_directory(""), 0);
    EXPECT_TRUE(exists(outside + "keep"));
}

TEST_F(FilesAndFolders, DeleteDirectoryReportsAFolderThatStays) {
    // Root may delete entries whatever the mode bits say, so the deletion would succeed and the
    // test would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    const std::string locked = root() + "locked";
    ASSERT_TRUE(class_tools::create_directory(locked + "/inner"));
    write(locked + "/inner/f", "f");
    // Removing a file needs write permission on the folder that holds it. Mode 0500 lets the owner
    // list and enter inner but not change it, so f stays, and with it both folders. The mode is
    // set back at the end so that the tree can be removed.
    ASSERT_EQ(::chmod((locked + "/inner").c_str(), 0500), 0);
    EXPECT_EQ(class_tools::delete_directory(locked), -1);
    EXPECT_EQ(read(locked + "/inner/f"), "f");
    ::chmod((locked + "/inner").c_str(), 0700);
}

}  // namespace
