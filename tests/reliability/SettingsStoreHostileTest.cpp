// The settings store on storage that fights back: a data folder that is a file, a store path
// that is a folder, a folder without write permission, a full disk (a file-size limit), and
// damaged store files. Each case runs in a child process, so that the store's one instance and
// the file-size limit start clean and stay there.
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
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

// Writes past no size at all fail with an error, as on a full disk, instead of a signal.
void fullDisk() {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

// Runs SQL on a store file with SQLite itself, as another program would.
void sql(const std::string& file, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string pragma(const std::string& file, const char* which) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + which + ";").c_str(), -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

const char* const kOurTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL);";

// A store whose key index lost one entry's name: the quick check passes, a save of "kept" finds
// no row through the index and lands beside the old one.
void damageIndex(const std::string& f) {
    sql(f, std::string(kOurTable) +
               "INSERT INTO settings VALUES('alpha','int','1'),('kept','int','7'),('zulu','int','2');");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name='sqlite_autoindex_settings_1';",
                           -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
    std::string bytes((std::istreambuf_iterator<char>(io)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("kept", size_t(page - 1) * 4096);
    ASSERT_NE(at, std::string::npos);
    io.seekp(std::streamoff(at + 3));
    io << 'u'; // "kepu" still sorts between "alpha" and "zulu"
    io.close();
    ASSERT_EQ(pragma(f, "quick_check"), "ok");
    ASSERT_NE(pragma(f, "integrity_check"), "ok");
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
        {"full disk", true, false, [](const std::string&) {}, fullDisk},
        {"store is a named pipe", false, false,
         [](const std::string& f) {
             ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
             ASSERT_EQ(mkfifo((f + "/settings.db").c_str(), 0600), 0);
         },
         [] { alarm(20); }}, // a store that waits for a writer never comes back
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

// Valid SQLite files that are not a store of ours, and one whose index is damaged: each is set
// aside like a damaged file, and a new store saves.
TEST_F(SettingsStoreOnHostileStorage, StoreThatIsNotOursOrFailsItsIntegrityCheckIsSetAside) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
    };
    const Case cases[] = {
        {"damaged key index", damageIndex},
        {"settings with other columns",
         [](const std::string& f) { sql(f, "CREATE TABLE settings (k, v);"); }},
        {"settings without a primary key",
         [](const std::string& f) {
             sql(f, "CREATE TABLE settings (key TEXT NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL);");
         }},
        {"settings is a view",
         [](const std::string& f) {
             sql(f, "CREATE TABLE t (key TEXT, type TEXT, value TEXT); CREATE VIEW settings AS SELECT * FROM "
                    "t;");
         }},
        {"a trigger refuses every write",
         [](const std::string& f) {
             sql(f, std::string(kOurTable) +
                        "CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = dir + "/" + std::to_string(&c - cases);
        std::string file = folder + "/settings.db";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        c.make(file);
        const std::string before = slurp(file);
        Seen s = run(file);
        EXPECT_TRUE(s.opened);
        EXPECT_EQ(s.setAside, 1);
        EXPECT_EQ(s.asideName, file + ".corrupt");
        EXPECT_TRUE(slurp(file + ".corrupt") == before);
        EXPECT_EQ(s.kept, -1);
        EXPECT_TRUE(s.flushed);
        EXPECT_EQ(s.cannotSave, 0);
        EXPECT_EQ(run(file).fresh, 6);
    }
}

// The log of a damaged store may hold its latest commits: it goes with the copy. A second
// damaged store gets a copy of its own.
TEST_F(SettingsStoreOnHostileStorage, SetAsideCopiesKeepTheirLogAndEachHasItsOwnName) {
    std::string file = dir + "/settings.db";
    std::string first;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        saveKept(file);
        // A run that ends without closing (as a kill does) leaves its last commit in the log.
        run(file);
        ASSERT_TRUE(exists(file + "-wal"));
        const std::string log = slurp(file + "-wal");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, char('\x07' + n));
        const std::string damaged = slurp(file);

        Seen s = run(file);
        const std::string aside = file + (n == 1 ? ".corrupt" : ".corrupt.2");
        EXPECT_EQ(s.setAside, 1);
        EXPECT_EQ(s.asideName, aside);
        EXPECT_TRUE(slurp(aside) == damaged);
        EXPECT_TRUE(slurp(aside + "-wal") == log) << "the log did not go with the copy";
        EXPECT_TRUE(s.flushed);
        if (n == 1) first = damaged;
    }
    EXPECT_TRUE(slurp(file + ".corrupt") == first) << "the first copy was replaced";
}

// After a kill the last commits are only in the log; with no room (or no right) to make the
// log's index file, the store still shows them.
TEST_F(SettingsStoreOnHostileStorage, ReadOnlyFallbackShowsWhatTheLogHolds) {
    std::string file = dir + "/settings.db";
    saveKept(file);
    int status = 0;
    pid_t pid = fork();
    if (pid == 0) {
        SettingsStore& st = SettingsStore::instance();
        if (!st.open(file)) _exit(3);
        st.setInt("kept", 8);
        _exit(st.flush() ? 0 : 4); // no close: the commit stays in the log
    }
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(exists(file + "-wal"));
    ASSERT_EQ(unlink((file + "-shm").c_str()), 0);
    Seen s = run(file, fullDisk);
    EXPECT_FALSE(s.opened);
    EXPECT_EQ(s.kept, 8);
    EXPECT_EQ(s.setAside, 0);
}

// Another program holds the store: at launch (opened again at the next save, no write lost) and
// during play (a save waits briefly, never seconds, and the next one catches up).
TEST_F(SettingsStoreOnHostileStorage, StoreHeldByAnotherProgramLosesNoWriteAndFreezesNoSave) {
    std::string file = dir + "/settings.db";
    saveKept(file);
    for (bool atLaunch : {true, false}) {
        SCOPED_TRACE(atLaunch ? "held at launch" : "held during play");
        // held: the locker has the store; freeLocker/freeGame: each may go on; out: the game's report.
        int held[2], freeLocker[2], freeGame[2], out[2];
        for (int* p : {held, freeLocker, freeGame, out})
            ASSERT_EQ(pipe(p), 0);
        auto hold = [&] {
            pid_t locker = fork();
            if (locker == 0) {
                sqlite3* db = nullptr;
                char c = 0;
                if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(3);
                sqlite3_busy_timeout(db, 5000);
                // At launch, exclusive locking: not even a reader gets in, as a backup tool does. In
                // play, another writer in the middle of a long transaction.
                const char* take =
                    atLaunch ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;";
                if (sqlite3_exec(db, take, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
                if (write(held[1], "h", 1) != 1 || read(freeLocker[0], &c, 1) != 1) _exit(5);
                sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
                sqlite3_close(db);
                _exit(0);
            }
            char c = 0;
            EXPECT_EQ(read(held[0], &c, 1), 1) << "the other program could not take the store";
            return locker;
        };
        pid_t locker = atLaunch ? hold() : 0;
        pid_t game = fork();
        if (game == 0) {
            SettingsStore& st = SettingsStore::instance();
            char c = 0;
            bool opened = st.open(file);
            // During play the other program takes the store after the launch.
            if (!atLaunch && (write(out[1], "o", 1) != 1 || read(freeGame[0], &c, 1) != 1)) _exit(5);
            const int kept = st.getInt("kept", -1);
            auto start = std::chrono::steady_clock::now();
            bool anySaved = false;
            for (int i = 0; i < 5; ++i) {
                st.setInt("save" + std::to_string(i), i + 1);
                anySaved = st.flush() || anySaved;
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::string report = std::to_string(opened) + " " + std::to_string(kept) + " " +
                                 std::to_string(anySaved) + " " + std::to_string(seconds) + " ";
            if (write(out[1], report.data(), report.size()) < 0 || read(freeGame[0], &c, 1) != 1) _exit(5);
            st.setInt("after", 1); // the other program has let go
            report = std::to_string(st.flush());
            if (write(out[1], report.data(), report.size()) < 0) _exit(5);
            _exit(0);
        }
        char c = 0;
        if (!atLaunch) {
            ASSERT_EQ(read(out[0], &c, 1), 1);
            locker = hold();
            ASSERT_EQ(write(freeGame[1], "g", 1), 1);
        }
        std::string text;
        char buf[256];
        while (std::count(text.begin(), text.end(), ' ') < 4) {
            ssize_t n = read(out[0], buf, sizeof buf);
            ASSERT_GT(n, 0);
            text.append(buf, size_t(n));
        }
        ASSERT_EQ(write(freeLocker[1], "l", 1), 1);
        int status = 0;
        waitpid(locker, &status, 0);
        ASSERT_EQ(write(freeGame[1], "g", 1), 1);
        ssize_t n = read(out[0], buf, sizeof buf);
        ASSERT_GT(n, 0);
        text.append(buf, size_t(n));
        waitpid(game, &status, 0);
        for (int* p : {held, freeLocker, freeGame, out}) {
            close(p[0]);
            close(p[1]);
        }
        std::istringstream in(text);
        bool opened = true, anySaved = true, savedAfter = false;
        int kept = 0;
        double seconds = 0;
        in >> opened >> kept >> anySaved >> seconds >> savedAfter;
        EXPECT_EQ(opened, !atLaunch);
        EXPECT_EQ(kept, 7);
        EXPECT_FALSE(anySaved);
        EXPECT_LT(seconds, 2.0) << "five saves while the store is held took " << seconds << " s";
        EXPECT_TRUE(savedAfter);
        // Every write made while it was held is on disk.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT count(*) FROM settings WHERE key LIKE 'save%' OR key = 'after';",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 6);
        sqlite3_finalize(st);
        sqlite3_close(db);
        sql(file, "DELETE FROM settings WHERE key LIKE 'save%' OR key = 'after';");
    }
}
