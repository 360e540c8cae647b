// The settings store on storage that fights back: a data folder that is a file, a store path
// that is a folder, a folder without write permission, a full disk (a file-size limit), and
// damaged store files. Each case runs in a child process, so that the store's one instance and
// the file-size limit start clean and stay there.
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using eng::SettingsStore;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// What a child saw of the store, one "name=value" a line.
struct Seen {
    bool opened = false;
    int cannotSave = 0, setAside = 0;
    std::string asideName;
    int kept = -1, fresh = -1;
    bool flushed = false;
};

class SettingsStoreOnHostileStorage : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/noctelle-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }

    // In a child: `prepare` (hostile set-up), then open `file`, read "kept", write "fresh" and
    // flush three times, as three level ends would.
    Seen run(
        const std::string& file, const std::function<void()>& prepare = [] {}) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            prepare();
            SettingsStore& s = SettingsStore::instance();
            int cannotSave = 0, setAside = 0;
            std::string aside;
            s.setProblemHandler([&](SettingsStore::Problem p, const std::string& detail) {
                if (p == SettingsStore::Problem::CannotSave)
                    ++cannotSave;
                else {
                    ++setAside;
                    aside = detail;
                }
            });
            bool opened = s.open(file);
            int kept = s.getInt("kept", -1);
            s.setInt("fresh", 5);
            bool flushed = s.flush();
            s.setInt("fresh", 6);
            flushed = s.flush() || flushed;
            flushed = s.flush() || flushed;
            std::string out = std::to_string(opened) + " " + std::to_string(cannotSave) + " " +
                              std::to_string(setAside) + " " + std::to_string(kept) + " " +
                              std::to_string(s.getInt("fresh", -1)) + " " + std::to_string(flushed) + " " +
                              aside;
            if (write(fds[1], out.data(), out.size()) < 0) _exit(2);
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buf[512];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            text.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
        Seen seen;
        std::istringstream in(text);
        in >> seen.opened >> seen.cannotSave >> seen.setAside >> seen.kept >> seen.fresh >> seen.flushed >>
            seen.asideName;
        return seen;
    }

    // A sound store holding "kept" = 7 (and enough keys to fill several pages).
    void saveKept(const std::string& file) {
        Seen s = run(file);
        ASSERT_TRUE(s.flushed);
        pid_t pid = fork();
        if (pid == 0) {
            SettingsStore& st = SettingsStore::instance();
            if (!st.open(file)) _exit(3);
            st.setInt("kept", 7);
            for (int i = 0; i < 300; ++i)
                st.setString("level_" + std::to_string(i) + ".xml_levelStatus", "2");
            bool ok = st.flush();
            st.close(); // the journal goes into the file: what follows damages the store itself
            _exit(ok ? 0 : 4);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::string dir;
};

} // namespace

TEST_F(SettingsStoreOnHostileStorage, NothingSavableIsToldOnceWhileStoredAndNewValuesStayReadable) {
    struct Case {
        const char* what;
        bool storedBefore; // a store with "kept" = 7 is there before the trouble starts
        bool needsNonRoot; // permissions do not stop root
        std::function<void(const std::string& folder)> makeHostile;
        std::function<void()> inChild;
    };
    const Case cases[] = {
        {"data folder is a file", false, false,
         [](const std::string& f) { std::ofstream(f) << "not a folder"; }, [] {}},
        {"store path is a folder", false, false,
         [](const std::string& f) {
             ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
             ASSERT_EQ(mkdir((f + "/settings.db").c_str(), 0755), 0);
         },
         [] {}},
        {"folder without write permission", true, true,
         [](const std::string& f) {
             ASSERT_EQ(chmod(f.c_str(), 0555), 0);
             ASSERT_EQ(chmod((f + "/settings.db").c_str(), 0444), 0);
         },
         [] {}},
        {"full disk", true, false, [](const std::string&) {},
         [] {
             // Writes past the limit fail with an error, as on a full disk, instead of a signal.
             signal(SIGXFSZ, SIG_IGN);
             struct rlimit none = {0, 0};
             setrlimit(RLIMIT_FSIZE, &none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && geteuid() == 0) continue; // checked where the tests run unprivileged
        std::string folder = dir + "/" + std::to_string(&c - cases);
        std::string file = folder + "/settings.db";
        if (c.storedBefore) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            saveKept(file);
        }
        c.makeHostile(folder);
        Seen s = run(file, c.inChild);
        EXPECT_FALSE(s.opened);
        EXPECT_FALSE(s.flushed);
        EXPECT_EQ(s.cannotSave, 1);
        EXPECT_EQ(s.setAside, 0);
        EXPECT_EQ(s.kept, c.storedBefore ? 7 : -1);
        EXPECT_EQ(s.fresh, 6);
        if (c.storedBefore) {
            // Nothing was set aside or lost: once the trouble is gone the store is as it was.
            EXPECT_FALSE(exists(file + ".corrupt"));
            if (std::system(("chmod -R u+w '" + folder + "'").c_str()) != 0) {
            }
            Seen after = run(file);
            EXPECT_TRUE(after.opened);
            EXPECT_EQ(after.kept, 7);
            EXPECT_EQ(after.cannotSave, 0);
        }
    }
}

TEST_F(SettingsStoreOnHostileStorage, DamagedStoreIsSetAsideUnchangedAndANewOneSaves) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> damage;
    };
    const Case cases[] = {
        {"noise",
         [](const std::string& f) {
             std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(9000, '\x5a');
         }},
        {"cut short", [](const std::string& f) { ASSERT_EQ(truncate(f.c_str(), 4096 + 1000), 0); }},
        {"noise over the first page's end",
         [](const std::string& f) {
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(100);
             io << std::string(3900, '\x07');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = dir + "/" + std::to_string(&c - cases);
        std::string file = folder + "/settings.db";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        saveKept(file);
        c.damage(file);
        const std::string damaged = slurp(file);
        Seen s = run(file);
        EXPECT_TRUE(s.opened);
        EXPECT_EQ(s.setAside, 1);
        EXPECT_EQ(s.asideName, file + ".corrupt");
        EXPECT_TRUE(slurp(file + ".corrupt") == damaged) << "the file set aside is not the damaged one";
        EXPECT_EQ(s.kept, -1);
        EXPECT_TRUE(s.flushed);
        EXPECT_EQ(s.cannotSave, 0);
        EXPECT_EQ(run(file).fresh, 6);
    }
}
