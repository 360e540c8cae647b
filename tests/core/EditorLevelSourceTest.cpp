// The editor download against real servers on 127.0.0.1: one that answers from a table of paths,
// one that accepts and never answers, and a port where nobody listens.
#include "core/EditorLevelSource.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CoreTestEnv.h"
#include "LocalHttpServer.h"
#include "content/ContentPaths.h"
#include "content/LevelData.h"

namespace noctelle {
namespace {

// The version is text, not a number, so that a case can pass values such as "3.9", " 12 " or one
// too large for an int. Both arguments go in without escaping, so they must not hold markup
// characters.
std::string levelXml(const std::string& version, const std::string& name) {
    return "<?xml version=\"1.0\"?>\n<Level>\n  <Version>" + version + "</Version>\n  <Name>" + name +
           "</Name>\n</Level>\n";
}

// A file that can't be opened reads as an empty string, so comparing with a non-empty expected
// text also proves that the file is there. Binary mode keeps each byte as written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// stat follows links, so a link whose target is gone counts as absent. The link test further down
// calls lstat itself for that reason.
bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The test server looks up the whole request path exactly. If the program built any other path,
// even one with a doubled slash, the lookup would miss and the answer would be 404.
const char* const kRequestPath = "/prod/noceditor/FromEditor/XANU_LIVE/Levels/";

class EditorLevelSourceTest : public CoreTest {
  protected:
    // The base class runs first, then the fixture folder becomes the resource root, which the
    // relative names in the version test depend on.
    void SetUp() override {
        CoreTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(std::string(NOCTELLE_FIXTURES) + "/debug");
        // The server address has two sources, the environment variable and the option. Both are
        // emptied so that a value from the shell or from an earlier test in the same process can't
        // decide where a download goes.
        unsetenv("NOCTELLE_EDITOR_SERVER");
        EditorLevelSource::setServerAddress("");
    }
    void TearDown() override {
        // Undone before the base class tears down, so neither address outlives the test.
        unsetenv("NOCTELLE_EDITOR_SERVER");
        EditorLevelSource::setServerAddress("");
        CoreTest::TearDown();
    }
    bool download(const std::string& name) { return Singleton::getInstance()->downloadLevel(name); }
    // A downloaded copy already in place, as an earlier download would have left it.
    void placeDownloaded(const std::string& name, const std::string& text) {
        // mkdir makes one level at a time, so parents come first. The results are ignored because
        // the folders already exist when a loop places a copy again. The path spelled out here has
        // to agree with the one downloadedLevelPath gives.
        std::string folder = dir + "/FromEditor";
        mkdir(folder.c_str(), 0777);
        mkdir((folder + "/XANU_LIVE").c_str(), 0777);
        mkdir((folder + "/XANU_LIVE/Levels").c_str(), 0777);
        // The stream is a temporary: it is closed at the end of the statement, so the text is on
        // disk before the download starts. An older copy is truncated, which lets each case start
        // from the same state.
        std::ofstream(downloadedLevelPath(name), std::ios::binary) << text;
    }
    // The name doesn't depend on the level, so one check covers a download of any level. It goes
    // through the same path function as the installed copies.
    std::string tempFile() const { return downloadedLevelPath("level_temp.xml"); }
};

TEST_F(EditorLevelSourceTest, LibcurlIsOpenedByTheFirstDownloadNotAtStart) {
    // The library and its own (TLS, Kerberos, LDAP) are some 5 MB resident for every player;
    // only the designers' download needs them. Nothing in this program has downloaded yet (the
    // first test here, and ctest runs each test in a process of its own).
    EXPECT_EQ(dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr) << "libcurl loaded at start";
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    server.answer(std::string(kRequestPath) + "L_v2.xml", 200, levelXml("5", "From the editor"));
    // The address ends in a slash and the request path begins with one. The download succeeds only
    // if they are joined with a single slash, since the server's table is matched exactly.
    EditorLevelSource::setServerAddress(server.base() + "/");
    EXPECT_TRUE(download("L_v2.xml"));
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(lib, nullptr);
    // A successful dlopen adds a reference even with RTLD_NOLOAD, so it is given back.
    if (lib) dlclose(lib);
}

TEST_F(EditorLevelSourceTest, InstallsANewerVersionThatTheNextLoadUses) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    server.answer(std::string(kRequestPath) + "L_v2.xml", 200, levelXml("5", "From the editor"));
    EditorLevelSource::setServerAddress(server.base() + "/");

    EXPECT_TRUE(download("L_v2.xml"));
    // One request with exactly this path: the version is judged from the level itself, with no
    // separate query beforehand.
    EXPECT_EQ(server.requests(), std::vector<std::string>{std::string(kRequestPath) + "L_v2.xml"});
    EXPECT_FALSE(exists(tempFile()));
    LevelData level;
    ASSERT_TRUE(readLevelData("L_v2.xml", level));
    EXPECT_EQ(level.Name, "From the editor");
    // currentLevelFile picks the copy the game would read, so version 5 here shows that the
    // download is now preferred to the level the game came with.
    EXPECT_EQ(EditorLevelSource::levelVersion(EditorLevelSource::currentLevelFile("L_v2.xml")), 5);

    // The installed copy is now the one to beat: the same version again is not installed.
    EXPECT_FALSE(download("L_v2.xml"));
    EXPECT_EQ(EditorLevelSource::levelVersion(downloadedLevelPath("L_v2.xml")), 5);
}

TEST_F(EditorLevelSourceTest, ALevelWithNoCurrentCopyTakesAnyPositiveVersion) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    server.answer(std::string(kRequestPath) + "Brand_new.xml", 200, levelXml("1", "New"));
    // A level without a copy counts as version 0, so 1 is newer and is installed, while 0 against
    // 0 is not.
    server.answer(std::string(kRequestPath) + "Zero.xml", 200, levelXml("0", "Zero"));
    // No trailing slash this time: both spellings of the address have to work.
    EditorLevelSource::setServerAddress(server.base());

    EXPECT_TRUE(download("Brand_new.xml"));
    EXPECT_EQ(readFile(downloadedLevelPath("Brand_new.xml")), levelXml("1", "New"));
    EXPECT_FALSE(download("Zero.xml"));
    EXPECT_FALSE(exists(downloadedLevelPath("Zero.xml")));
}

// Every refused answer keeps the old downloaded copy byte for byte and leaves no temporary file.
TEST_F(EditorLevelSourceTest, RefusedAnswersLeaveTheOldCopy) {
    // The filler alone is as long as the cap, so the tags around it push the body over. Its
    // version 9 would beat the old copy's 3, which leaves the size as the reason to refuse it.
    std::string bigLevel = "<?xml version=\"1.0\"?>\n<Level><Version>9</Version><!--" +
                           std::string(EditorLevelSource::kMaxBodyBytes, 'x') + "--></Level>\n";
    // Apart from the cases about the version itself and the empty body, the answers carry version
    // 9, so a check that was skipped would show up as an installed level.
    struct Case {
        const char* what;
        int status;
        std::string body;
        // When false, the server sends no Content-Length, so the size can be noticed only while
        // the body is arriving.
        bool sendLength = true;
    } cases[] = {
        {"same version", 200, levelXml("3", "Same")},
        {"lower version", 200, levelXml("1", "Older")},
        {"3.9 counts as 3", 200, levelXml("3.9", "Almost four")},
        {"html page holding a level", 200, "<html><body><Level><Version>9</Version></Level></body></html>"},
        {"not xml", 200, "<Level><Version>9</Version>"},
        {"server error with a level body", 500, levelXml("9", "Error")},
        {"redirect with a level body", 302, levelXml("9", "Moved")},
        {"permanent redirect with a level body", 301, levelXml("9", "Moved")},
        {"no content", 204, ""},
        {"version beyond int", 200, levelXml("99999999999", "Too far")},
        {"body over the cap", 200, bigLevel},
        {"body over the cap, no length announced", 200, bigLevel, false},
    };
    // Version 3 is the one to beat: 3.9 is cut to 3, and 3 against 3 is refused.
    const std::string old = levelXml("3", "Old download");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts with an empty request list, which the count below
        // relies on.
        LocalHttpServer server;
        ASSERT_TRUE(server.ok());
        server.answer(std::string(kRequestPath) + "L_v2.xml", c.status, c.body, c.sendLength);
        EditorLevelSource::setServerAddress(server.base());
        placeDownloaded("L_v2.xml", old);

        EXPECT_FALSE(download("L_v2.xml"));
        // Exactly one request shows both that the refusal came after asking the server and that
        // nothing was tried again.
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(readFile(downloadedLevelPath("L_v2.xml")), old);
        EXPECT_FALSE(exists(tempFile()));
    }
}

// A copy installed with a version beyond int (an older build took it as the largest) no longer
// blocks the level: any real version replaces it.
TEST_F(EditorLevelSourceTest, ACopyWithAVersionBeyondIntIsReplaced) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    server.answer(std::string(kRequestPath) + "L_v2.xml", 200, levelXml("2", "Fixed"));
    EditorLevelSource::setServerAddress(server.base());
    // The out-of-range version reads as 0, so the server's 2 is newer. Taken as the largest int,
    // it would have refused every later version.
    placeDownloaded("L_v2.xml", levelXml("99999999999", "Stuck"));
    EXPECT_TRUE(download("L_v2.xml"));
    EXPECT_EQ(readFile(downloadedLevelPath("L_v2.xml")), levelXml("2", "Fixed"));
}

// Someone left a link under the temporary file's name: the download never writes (nor empties)
// what it points to.
TEST_F(EditorLevelSourceTest, ALinkUnderTheTemporaryNameIsNeverFollowed) {
    // One case goes through the install and one through a failed request, because the temporary
    // name has to be dealt with on both ways out.
    struct Case {
        const char* what;
        int status;
        bool installed;
    } cases[] = {{"newer level", 200, true}, {"not found", 404, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        ASSERT_TRUE(server.ok());
        // The 404 answer carries the same version 8 level, so only the status separates the two
        // cases.
        server.answer(std::string(kRequestPath) + "L_v2.xml", c.status, levelXml("8", "Newer"));
        EditorLevelSource::setServerAddress(server.base());
        placeDownloaded("L_v2.xml", levelXml("3", "Old"));
        const std::string victim = dir + "/victim.txt";
        std::ofstream(victim) << "precious";
        // symlink fails if the name is taken, so anything there is removed first. When there is
        // nothing to remove, the failure doesn't matter.
        std::remove(tempFile().c_str());
        ASSERT_EQ(symlink(victim.c_str(), tempFile().c_str()), 0);

        EXPECT_EQ(download("L_v2.xml"), c.installed);
        // Opening the temporary name for writing in the plain way would follow the link and
        // truncate this file, even when no byte was received.
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_EQ(readFile(downloadedLevelPath("L_v2.xml")),
                  c.installed ? levelXml("8", "Newer") : levelXml("3", "Old"));
        struct stat st;
        // lstat looks at the link itself, so a leftover link is found whether or not its target
        // exists.
        EXPECT_NE(lstat(tempFile().c_str(), &st), 0) << "nothing is left under the temporary name";
    }
}

TEST_F(EditorLevelSourceTest, NamesThatAreNotPlainFileNamesNeverLeaveTheGame) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    EditorLevelSource::setServerAddress(server.base());
    // The names cover separators of both kinds, dot names, a double dot inside a name, the empty
    // name, a space, a percent escape, a trailing newline and a letter outside ASCII.
    const char* names[] = {
        "../L_v2.xml", "../../escape.xml", "a/b.xml",  "/tmp/abs.xml", "..",         ".",    "",
        "x..y.xml",    "a b.xml",          "x%2F.xml", "L\\v2.xml",    "L_v2.xml\n", "é.xml"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(EditorLevelSource::isPlainFileName(name));
        EXPECT_FALSE(download(name));
    }
    // The server is running and would have recorded a request, so an empty list shows that the
    // names were turned down before any connection.
    EXPECT_TRUE(server.requests().empty());
    // The download folder isn't even created for a refused name.
    EXPECT_FALSE(exists(dir + "/FromEditor"));
    EXPECT_FALSE(exists(dir + "/escape.xml"));
    // Letters, digits, underscores, hyphens and single dots are accepted, and no extension is
    // required.
    for (const char* name : {"M01_01.xml", "level-2.v3.xml", "A"})
        EXPECT_TRUE(EditorLevelSource::isPlainFileName(name));
}

TEST_F(EditorLevelSourceTest, ServerAddressComesFromTheOptionThenTheEnvironment) {
    // With neither source set the address is empty, and a download then fails without a server to
    // ask.
    EXPECT_EQ(EditorLevelSource::serverAddress(), "");
    EXPECT_FALSE(download("L_v2.xml"));

    setenv("NOCTELLE_EDITOR_SERVER", "http://env.example:8000", 1);
    EXPECT_EQ(EditorLevelSource::serverAddress(), "http://env.example:8000");
    // The variable is still set at this point, so the result shows that the option wins over it.
    EditorLevelSource::setServerAddress("https://option.example");
    EXPECT_EQ(EditorLevelSource::serverAddress(), "https://option.example");

    EXPECT_EQ(EditorLevelSource::levelAddress("https://option.example/", "M01_01.xml"),
              "https://option.example/prod/noceditor/FromEditor/XANU_LIVE/Levels/M01_01.xml");
}

TEST_F(EditorLevelSourceTest, LevelVersionIsTheIntegerPartOrZero) {
    // The files are relative to the resource root chosen in SetUp. A missing file and a level
    // without a version both give 0, so a caller can't tell them apart.
    struct Case {
        const char* file;
        int version;
    } cases[] = {
        {"FromEditor/XANU_LIVE/XMLDatas/Levels/L_v3.xml", 3},
        {"FromEditor/XANU_LIVE/XMLDatas/Levels/L_noversion.xml", 0},
        {"FromEditor/XANU_LIVE/XMLDatas/Levels/missing.xml", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorLevelSource::levelVersion(c.file), c.version) << c.file;

    // Spaces around the number are ignored and a fraction is cut off. 2147483647 is the largest
    // int and is kept, while one more gives 0 rather than wrapping or being clamped. Text that
    // isn't closed XML gives 0 even though a number can be seen in it.
    struct Text {
        std::string body;
        int version;
    } texts[] = {{levelXml("3.9", "a"), 3},        {levelXml(" 12 ", "a"), 12},
                 {levelXml("v4", "a"), 0},         {levelXml("2147483647", "a"), 2147483647},
                 {levelXml("2147483648", "a"), 0}, {levelXml("99999999999999", "a"), 0},
                 {"<Level><Version>7", 0}};
    for (const Text& t : texts) {
        std::string path = dir + "/version.xml";
        std::ofstream(path) << t.body;
        EXPECT_EQ(EditorLevelSource::levelVersion(path), t.version) << t.body;
    }
}

TEST_F(EditorLevelSourceTest, AServerThatNeverAnswersFailsAtTheTimeOut) {
    // The kernel completes the connection from the listen queue, so connecting succeeds and the
    // time limit has to cover the wait for a reply as well.
    int port = 0;
    int fd = listenLocal(&port); // accepted by the kernel, never read nor answered
    ASSERT_GE(fd, 0);
    EditorLevelSource::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    // The steady clock isn't moved by changes to the system time, which would upset the measured
    // span.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(download("L_v2.xml"));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    // The lower bound proves that the download really waited and didn't fail early for another
    // reason. The upper one leaves 10 s of slack for a busy machine.
    EXPECT_GE(s, EditorLevelSource::kTimeoutSeconds - 0.5);
    EXPECT_LT(s, EditorLevelSource::kTimeoutSeconds + 10.0);
    EXPECT_FALSE(exists(tempFile()));
    EXPECT_FALSE(exists(downloadedLevelPath("L_v2.xml")));
}

TEST_F(EditorLevelSourceTest, ARefusedConnectionFailsAtOnce) {
    // Listening first and closing afterwards yields a port number that was free a moment ago, so
    // the connection is refused instead of reaching some other program.
    int port = 0;
    int fd = listenLocal(&port);
    ASSERT_GE(fd, 0);
    close(fd); // nobody listens there any more
    EditorLevelSource::setServerAddress("http://127.0.0.1:" + std::to_string(port));
    placeDownloaded("L_v2.xml", levelXml("3", "Kept"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(download("L_v2.xml"));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ending at least a second before the limit shows that the refusal itself ended the download,
    // not the time-out.
    EXPECT_LT(s, EditorLevelSource::kTimeoutSeconds - 1.0);
    EXPECT_EQ(readFile(downloadedLevelPath("L_v2.xml")), levelXml("3", "Kept"));
    EXPECT_FALSE(exists(tempFile()));
}

} // namespace
} // namespace noctelle
