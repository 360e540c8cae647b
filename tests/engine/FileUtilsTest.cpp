/*
 * Checks how FileUtils turns names into paths, reads files and prepares the writable folder, using
 * real files in a temporary folder. The object is a process-wide singleton, so the fixture saves
 * its resource root and puts it back, and the tests that change the working folder or the
 * environment undo that themselves.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestSupport.h"

using eng::FileUtils;

namespace {

using enginetest::makeTempDir;
using enginetest::writeFile;

bool isDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        saved = FileUtils::instance().resourceRoot();
        // The root is given with a trailing slash, and the joined paths must still hold a single
        // one.
        FileUtils::instance().setResourceRoot(dir + "/");
    }
    void TearDown() override { FileUtils::instance().setResourceRoot(saved); }
    std::string dir, saved;
};

} // namespace

TEST_F(FileUtilsTest, FullPathJoinsRelativeNamesAndKeepsAbsoluteOnes) {
    FileUtils& fu = FileUtils::instance();
    EXPECT_EQ(fu.fullPath("GFX/a.png"), dir + "/GFX/a.png");
    EXPECT_EQ(fu.fullPath("/etc/hostname"), "/etc/hostname");
    EXPECT_EQ(fu.fullPath(""), "");
}

// `--assets assets` from the project folder: a full path handed back to a reader must read the
// same file again, not the root prefixed twice.
TEST_F(FileUtilsTest, RelativeRootIsAnchoredToTheWorkingFolder) {
    FileUtils& fu = FileUtils::instance();
    writeFile(dir + "/level.xml", "<Level/>");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir("/tmp"), 0);
    // Drops the 5 characters of "/tmp/", leaving a name that resolves only from /tmp.
    fu.setResourceRoot(dir.substr(5)); // relative to /tmp
    std::string full = fu.fullPath("level.xml");
    EXPECT_EQ(full, dir + "/level.xml");
    EXPECT_TRUE(fu.exists(full));
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    // full must not depend on the working folder, so it still resolves after the change back.
    EXPECT_TRUE(fu.exists(full));
}

TEST_F(FileUtilsTest, ReadsWholeFilesIncludingZeroBytesAndEmptyFiles) {
    FileUtils& fu = FileUtils::instance();
    // The explicit length 6 keeps the zero byte; without it the string would stop after "a".
    std::string bytes("a\0b\r\nc", 6);
    writeFile(dir + "/data.bin", bytes);
    writeFile(dir + "/empty.txt", "");
    mkdir((dir + "/folder").c_str(), 0755);

    bool ok = false;
    std::vector<unsigned char> got = fu.readAll("data.bin", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes);

    // Starts non-empty, so reading an empty file has to clear it.
    std::string text = "stale";
    EXPECT_TRUE(fu.readText("empty.txt", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(fu.exists("empty.txt"));

    // Missing files and folders are not files: nothing read, failure reported.
    for (const char* name : {"missing.txt", "folder", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fu.exists(name));
        // Preset to true, so the false below must have been written by readAll.
        ok = true;
        EXPECT_TRUE(fu.readAll(name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(fu.readText(name, text));
        EXPECT_EQ(text, "");
    }
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    FileUtils& fu = FileUtils::instance();
    fu.setWritablePath(dir + "/data/nested");
    EXPECT_EQ(fu.writablePath(), dir + "/data/nested/");
    EXPECT_TRUE(isDir(dir + "/data/nested"));

    // The default follows XDG_DATA_HOME.
    const char* oldXdg = getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string keep = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    fu.setAppFolderName("noctelle");
    fu.setWritablePath("");
    EXPECT_EQ(fu.writablePath(), dir + "/xdg/noctelle/");
    EXPECT_TRUE(isDir(dir + "/xdg/noctelle"));
    if (oldXdg)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Works the default out again from the restored variable, so the singleton stops pointing into
    // the temporary folder.
    fu.setWritablePath("");
}
