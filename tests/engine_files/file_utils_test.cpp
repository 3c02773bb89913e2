/*
 * Checks file lookup, whole-file reads, folder operations and atomic writes against real files in
 * temporary folders. The search path tests share a fixture with a resource root and several
 * subfolders, and follow a name through the ordered paths and the lookup cache. The other tests
 * build their own folder and use full paths. Results are confirmed with small helpers that go to
 * the disk directly, so a wrong answer from the file utilities cannot confirm itself.
 */
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/file_utils.h"
#include "files_test_support.h"

namespace {

using engine::FileUtils;
using files_test::readFile;
using files_test::TempDir;
using files_test::writeFile;

// Asks the system directly instead of FileUtils. stat() follows links, so a link to a folder
// counts as a folder, and a missing path gives false.
bool isDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names come in whatever order the system returns them, so callers compare a single name or just
// the count. A folder that cannot be opened gives the same empty list as an empty one, which is
// why a check for an empty folder also needs isDir().
std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Only res/a and res/b are searched at the start; res/c and other are there for tests to add or
// switch to.
class SearchPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        // Parents come before their children because mkdir() creates one level at a time.
        for (const char* name : {"res", "res/a", "res/b", "res/c", "other"}) {
            ASSERT_EQ(::mkdir((tmp / name).c_str(), 0755), 0);
        }
        // The root goes first: relative entries such as a are turned into full paths when they are
        // set, using the root of that moment.
        fu->setDefaultResourceRootPath(tmp / "res");
        fu->setSearchPaths({"a", "b"});
    }

    TempDir tmp;
    files_test::FileUtilsStateGuard guard;
    FileUtils* fu = FileUtils::getInstance();
};

TEST_F(SearchPaths, AreKeptInOrderAsFullPathsEndingWithSlash) {
    const std::string root = tmp / "res/";
    EXPECT_EQ(fu->getDefaultResourceRootPath(), root);
    // Joined to the root as written; the parent steps are not collapsed.
    fu->addSearchPath("../../Resources");
    // With true the path goes to the front, ahead of a and b; the calls without it append.
    fu->addSearchPath(tmp / "other", true);
    // No such folder exists directly under the temporary one, so adding a path does not require it
    // to be there. The trailing slash is not doubled.
    fu->addSearchPath(tmp / "c/");
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{tmp / "other/", root + "a/", root + "b/",
                                                              root + "../../Resources/", tmp / "c/"}));
    // Saved paths put back through removeAll + add come back unchanged.
    std::vector<std::string> saved = fu->getSearchPaths();
    fu->removeAllSearchPaths();
    EXPECT_TRUE(fu->getSearchPaths().empty());
    // The saved entries are already absolute, so adding them must not put the root in front a
    // second time.
    for (const auto& path : saved) fu->addSearchPath(path);
    EXPECT_EQ(fu->getSearchPaths(), saved);
    // The short name is resolved like an added one and matches the full entry. The order was
    // other, a, b, Resources, so Resources moves from index 3 to 2.
    fu->removeSearchPath("b");
    EXPECT_EQ(fu->getSearchPaths().size(), saved.size() - 1);
    EXPECT_EQ(fu->getSearchPaths()[2], root + "../../Resources/");
}

// An entry equal to the old root follows the change. The entry for a was expanded when it was
// added, so it stays under res.
TEST_F(SearchPaths, RootChangeReplacesTheRootEntry) {
    fu->setSearchPaths({tmp / "res"});
    fu->addSearchPath("a");
    fu->setDefaultResourceRootPath(tmp / "other");
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{tmp / "other/", tmp / "res/a/"}));
}

TEST_F(SearchPaths, LookupTakesTheFirstPathHoldingTheFile) {
    writeFile(tmp / "res/a/both.txt", "A");
    writeFile(tmp / "res/b/both.txt", "B");
    ::mkdir((tmp / "res/b/sub").c_str(), 0755);
    writeFile(tmp / "res/b/sub/x.txt", "X");

    EXPECT_EQ(fu->fullPathForFilename("both.txt"), tmp / "res/a/both.txt");
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "A");
    EXPECT_EQ(fu->fullPathForFilename("sub/x.txt"), tmp / "res/b/sub/x.txt");
    EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    // A folder is not a file.
    EXPECT_EQ(fu->fullPathForFilename("sub"), "");
    // Folders are looked up through the search paths as well: sub exists only in res/b.
    EXPECT_TRUE(fu->isDirectoryExist("sub"));
    EXPECT_FALSE(fu->isDirectoryExist("nothing"));
    // Absolute paths are given back as they are, when they exist.
    EXPECT_EQ(fu->fullPathForFilename(tmp / "res/b/both.txt"), tmp / "res/b/both.txt");
    EXPECT_EQ(fu->fullPathForFilename(tmp / "res/b/none.txt"), "");
    EXPECT_TRUE(fu->isFileExist("both.txt"));
    EXPECT_FALSE(fu->isFileExist("missing.txt"));
}

TEST_F(SearchPaths, CachedLookupHoldsUntilPurgedOrPathsChange) {
    writeFile(tmp / "res/b/f.txt", "B");
    // Fills the cache with the copy in b, the only one so far; the checks below depend on it.
    ASSERT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/b/f.txt");

    // A copy appearing in an earlier path is seen only after a purge.
    writeFile(tmp / "res/a/f.txt", "A");
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/b/f.txt");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/a/f.txt");

    // Every change of the search paths drops the cache.
    writeFile(tmp / "res/c/f.txt", "C");
    fu->addSearchPath("c", true);
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/c/f.txt");
    // With c gone the lookup starts over and finds the copy in a, although c was the last answer.
    fu->removeSearchPath("c");
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/a/f.txt");
    fu->setSearchPaths({"b"});
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/b/f.txt");
    fu->removeAllSearchPaths();
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), "");

    // A cached file that has gone is looked up afresh.
    fu->setSearchPaths({"a", "b"});
    // Puts the copy in a into the cache, so that deleting it leaves a stale entry to detect.
    ASSERT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/a/f.txt");
    ASSERT_EQ(::unlink((tmp / "res/a/f.txt").c_str()), 0);
    EXPECT_EQ(fu->fullPathForFilename("f.txt"), tmp / "res/b/f.txt");

    // A miss is not remembered: a file that appears is found at once.
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), "");
    writeFile(tmp / "res/b/late.txt", "L");
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), tmp / "res/b/late.txt");
}

TEST_F(SearchPaths, WholeFileReadsTellEmptyFromMissing) {
    writeFile(tmp / "res/a/empty.bin", "");
    // The explicit length is needed: the data contains zero bytes, and without it the string would
    // end at the first one.
    std::string binary("\x00\x01\xff\x00z", 5);
    writeFile(tmp / "res/b/data.bin", binary);

    // Filled beforehand to show that a successful read replaces the old content instead of
    // appending to it.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(fu->readData("empty.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fu->readData("missing.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(fu->getDataFromFile("data.bin"), files_test::bytesOf(binary));
    EXPECT_EQ(fu->getStringFromFile("data.bin"), binary);
    // An empty result alone does not tell a missing file from an empty one. The return value of
    // readData() does, and so does getFileSize() with -1 against 0.
    EXPECT_TRUE(fu->getDataFromFile("missing.bin").empty());
    EXPECT_EQ(fu->getFileSize("data.bin"), 5);
    EXPECT_EQ(fu->getFileSize("empty.bin"), 0);
    EXPECT_EQ(fu->getFileSize("missing.bin"), -1);
}

TEST(WritablePath, EndsWithSlashAndIsCreated) {
    TempDir tmp;
    FileUtils* fu = FileUtils::getInstance();
    // Neither w nor x exists yet, so both levels have to be created.
    fu->setWritablePath(tmp / "w/x");
    EXPECT_EQ(fu->getWritablePath(), tmp / "w/x/");
    EXPECT_TRUE(isDir(tmp / "w/x"));
    fu->setWritablePath(tmp / "w/y/");
    EXPECT_EQ(fu->getWritablePath(), tmp / "w/y/");

    // The default follows XDG_DATA_HOME and is made when first asked for.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv() may no longer be valid after the setenv() below.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), tmp / "data/gamehall/");
    EXPECT_TRUE(isDir(tmp / "data/gamehall"));
    // Tests the pointer, not the copy, so a variable that was unset before is unset again instead
    // of being left defined.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    fu->setWritablePath(tmp / "w/x");
}

TEST(FolderOperations, CreateRemoveRename) {
    TempDir tmp;
    FileUtils* fu = FileUtils::getInstance();
    // Creates the missing parents too. Asking again for a folder that exists also counts as
    // success.
    EXPECT_TRUE(fu->createDirectory(tmp / "a/b/c/"));
    EXPECT_TRUE(isDir(tmp / "a/b/c"));
    EXPECT_TRUE(fu->createDirectory(tmp / "a/b/c"));
    EXPECT_FALSE(fu->createDirectory(""));
    writeFile(tmp / "a/file", "f");
    EXPECT_FALSE(fu->createDirectory(tmp / "a/file/d"));  // a file in the way

    // Removing a tree removes a link to a folder outside it, never its target.
    ::mkdir((tmp / "outside").c_str(), 0755);
    writeFile(tmp / "outside/keep.txt", "k");
    // The link sits inside the tree that is removed next. A removal that followed it would delete
    // keep.txt.
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "a/b/link").c_str()), 0);
    writeFile(tmp / "a/b/c/deep.txt", "d");
    EXPECT_TRUE(fu->removeDirectory(tmp / "a/"));
    EXPECT_FALSE(isDir(tmp / "a"));
    EXPECT_EQ(readFile(tmp / "outside/keep.txt"), "k");
    EXPECT_FALSE(fu->removeDirectory(tmp / "a"));

    writeFile(tmp / "old.txt", "new content");
    writeFile(tmp / "target.txt", "old content");
    // This form takes a folder and two names within it, and replaces a target that already exists.
    // The two-path form below fails when the source is missing.
    EXPECT_TRUE(fu->renameFile(tmp.path(), "old.txt", "target.txt"));
    EXPECT_EQ(readFile(tmp / "target.txt"), "new content");
    EXPECT_FALSE(fu->isFileExist(tmp / "old.txt"));
    EXPECT_FALSE(fu->renameFile(tmp / "old.txt", tmp / "x.txt"));

    EXPECT_TRUE(fu->removeFile(tmp / "target.txt"));
    EXPECT_FALSE(fu->removeFile(tmp / "target.txt"));
    EXPECT_FALSE(fu->removeFile(tmp / "outside"));  // folders are not removed as files
}

TEST(AtomicWrites, ReplaceWholeAndLeaveNoTemporaryFiles) {
    TempDir tmp;
    FileUtils* fu = FileUtils::getInstance();
    const std::string target = tmp / "settings.bin";
    EXPECT_TRUE(fu->writeStringToFile("first", target));
    // The zero byte at the front shows that length, not a terminator, decides what is written.
    EXPECT_TRUE(fu->writeDataToFile(files_test::bytesOf(std::string("\0two", 4)), target));
    EXPECT_EQ(readFile(target), std::string("\0two", 4));
    EXPECT_TRUE(fu->writeStringToFile("", target));
    EXPECT_EQ(readFile(target), "");
    // A temporary file left behind by one of the three writes would show up as an extra name.
    EXPECT_EQ(listFolder(tmp.path()), std::vector<std::string>{"settings.bin"});

    // Failures report false and change nothing.
    EXPECT_FALSE(fu->writeStringToFile("x", tmp / "no/such/folder/f"));
    ::mkdir((tmp / "dir").c_str(), 0755);
    // The target is an existing folder, which must be neither replaced nor filled with leftovers.
    EXPECT_FALSE(fu->writeStringToFile("x", tmp / "dir"));
    EXPECT_TRUE(isDir(tmp / "dir"));
    EXPECT_FALSE(fu->writeStringToFile("x", ""));
    EXPECT_EQ(listFolder(tmp / "dir").size(), 0u);

    // A writer that is not committed leaves the old content and no trace.
    ASSERT_TRUE(fu->writeStringToFile("kept", target));
    {
        // The inner scope matters: the writer has to be destroyed, without a commit, before the
        // checks that follow.
        engine::AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.ok());
        ASSERT_TRUE(writer.write("half", 4));
    }
    EXPECT_EQ(readFile(target), "kept");
    EXPECT_EQ(listFolder(tmp.path()).size(), 2u);  // settings.bin and dir
}

TEST(AtomicWrites, ReadersNeverSeeAPartialFile) {
    TempDir tmp;
    FileUtils* fu = FileUtils::getInstance();
    const std::string target = tmp / "big.bin";
    // Different letters and different lengths make a torn read recognisable: a cut-off or mixed
    // file equals neither string, and even the first half of a, which is as long as b, differs
    // from it.
    const std::string a(256 * 1024, 'a');
    const std::string b(128 * 1024, 'b');
    ASSERT_TRUE(fu->writeStringToFile(a, target));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::string seen = readFile(target);
            // Only counted here; the result is checked on the main thread after the join.
            if (seen != a && seen != b) torn.fetch_add(1);
        }
    });
    // The file starts as a and i = 0 writes b, so every write changes both content and length.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(fu->writeStringToFile(i % 2 ? a : b, target));
    // Must be set before join(), as the reader loops until it sees it.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
