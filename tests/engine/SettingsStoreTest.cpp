/*
 * Checks the persistent settings store: defaults, typed values, conversion, and what reaches the
 * SQLite file when. Setters change pending values that getters see at once; flush or close commits
 * them, and reopening the file proves what was really stored. The store is a single shared
 * instance, so each test opens it on a file in a temporary folder and closes it at the end. The
 * later tests bring in a second process or a second connection to check commits under a sudden
 * kill and under competing writes.
 */
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineTestSupport.h"

using eng::SettingsStore;

namespace {

using enginetest::makeTempDir;

// Opens its own read-only connection, so the check sees the file and not the store's memory.
// SQLite answers "ok" for a sound database; if the file cannot be opened or queried, the initial
// text is returned and the comparison fails.
std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The text was copied into the string first, because SQLite's column pointer is no longer
        // valid once the statement is finalized.
        sqlite3_finalize(st);
    }
    // SQLite usually hands back a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return out;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        file = dir + "/settings.db";
        ASSERT_TRUE(store().open(file));
    }
    // Closing here keeps one test's values from showing up in the next, which uses the same
    // instance.
    void TearDown() override { store().close(); }
    static SettingsStore& store() { return SettingsStore::instance(); }
    std::string dir, file;
};

} // namespace

TEST_F(SettingsStoreTest, UnwrittenKeysReadZeroFalseEmptyOrTheDefault) {
    EXPECT_EQ(store().getInt("never"), 0);
    EXPECT_FALSE(store().getBool("never"));
    EXPECT_EQ(store().getString("never"), "");
    EXPECT_EQ(store().getInt("never", 5), 5);
    EXPECT_TRUE(store().getBool("never", true));
    EXPECT_EQ(store().getString("never", "d"), "d");
}

TEST_F(SettingsStoreTest, FlushedValuesKeepValueAndTypeAcrossReopen) {
    store().setInt("level_1.xml_levelStatus", 2);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    store().setInt("negative", -2147483647 - 1);
    store().setBool("SoundOn", true);
    store().setBool("off", false);
    // The explicit length of 21 keeps the zero byte and the "tail" after it; without it the string
    // would end at the zero byte.
    store().setString("name", std::string("it's \"quoted\"\n\xc3\xa9\0tail", 21));
    store().setString("empty", "");
    store().setInt("overwritten", 1);
    store().setString("overwritten", "now a string");
    // Getters see pending values before any flush.
    EXPECT_EQ(store().getInt("level_1.xml_levelStatus"), 2);
    ASSERT_TRUE(store().flush());

    store().close();
    ASSERT_TRUE(store().open(file));
    EXPECT_EQ(store().getInt("level_1.xml_levelStatus"), 2);
    EXPECT_EQ(store().getInt("negative"), -2147483647 - 1);
    EXPECT_TRUE(store().getBool("SoundOn"));
    // The default is the opposite of the stored value, so a lost entry could not pass for a stored
    // false. The empty string below is checked the same way.
    EXPECT_FALSE(store().getBool("off", true));
    EXPECT_EQ(store().getString("name"), std::string("it's \"quoted\"\n\xc3\xa9\0tail", 21));
    EXPECT_EQ(store().getString("empty", "x"), "");
    EXPECT_EQ(store().getString("overwritten"), "now a string");

    using T = SettingsStore::Type;
    std::vector<std::pair<std::string, T>> types;
    // Entries are expected sorted by key in byte order, which puts the capital S of "SoundOn"
    // ahead of the lowercase keys.
    for (const auto& e : store().entries())
        types.emplace_back(e.key, e.type);
    EXPECT_EQ(types, (std::vector<std::pair<std::string, T>>{{"SoundOn", T::Bool},
                                                             {"empty", T::String},
                                                             {"level_1.xml_levelStatus", T::Int},
                                                             {"name", T::String},
                                                             {"negative", T::Int},
                                                             {"off", T::Bool},
                                                             {"overwritten", T::String}}));
    EXPECT_EQ(store().all().front(), (std::pair<std::string, std::string>{"SoundOn", "true"}));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeConvert) {
    store().setString("s12", "12");
    store().setString("strue", "true");
    store().setInt("i0", 0);
    store().setInt("i3", 3);
    store().setBool("btrue", true);
    EXPECT_EQ(store().getInt("s12"), 12);
    EXPECT_TRUE(store().getBool("s12"));
    EXPECT_TRUE(store().getBool("strue"));
    // A stored 0 converts to false and wins over the default of true.
    EXPECT_FALSE(store().getBool("i0", true));
    EXPECT_TRUE(store().getBool("i3"));
    EXPECT_EQ(store().getString("i3"), "3");
    EXPECT_EQ(store().getInt("btrue"), 1);
}

TEST_F(SettingsStoreTest, UnflushedValuesAreFlushedOnCloseAndNotLeakedAcrossFiles) {
    store().setInt("a", 1);
    store().close();
    ASSERT_TRUE(store().open(dir + "/other.db"));
    // Reading 0 here shows that the first file's values were dropped from memory when the store
    // moved to another file.
    EXPECT_EQ(store().getInt("a"), 0);
    store().close();
    ASSERT_TRUE(store().open(file));
    EXPECT_EQ(store().getInt("a"), 1);
}

TEST_F(SettingsStoreTest, ForeignFileIsKeptAsideAndAFreshStoreStarts) {
    store().close();
    // 4096 bytes of x lack the SQLite header, so the file cannot be read as a database.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    ASSERT_TRUE(store().open(file));
    EXPECT_EQ(store().getInt("a"), 0);
    store().setInt("a", 9);
    EXPECT_TRUE(store().flush());
    std::ifstream aside(file + ".corrupt");
    EXPECT_TRUE(aside.good());
    EXPECT_EQ(integrity(file), "ok");
}

TEST_F(SettingsStoreTest, UnopenableFileReportsFailureButKeepsValuesInMemory) {
    store().close();
    EXPECT_FALSE(store().open(dir + "/no/such/folder/settings.db"));
    store().setInt("a", 4);
    EXPECT_EQ(store().getInt("a"), 4);
    EXPECT_FALSE(store().flush());
}

// A child saves in a loop (several keys per flush, as a level end does) and tells us each value
// once flush() has returned; we kill it at once with SIGKILL, at a different moment each round.
TEST_F(SettingsStoreTest, FlushedValueSurvivesSigkillAndTheFileStaysSound) {
    // The parent closes its store before forking, since an open SQLite connection must not be
    // carried into a child process.
    store().close();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore& s = SettingsStore::instance();
            if (!s.open(file)) _exit(3);
            // Counting resumes from the stored value, so later rounds build on what survived the
            // earlier kills.
            int start = s.getInt("counter");
            for (int i = start + 1;; ++i) {
                s.setInt("counter", i);
                s.setString("mirror", "value " + std::to_string(i));
                for (int k = 0; k < 20; ++k)
                    s.setInt("level_" + std::to_string(k) + "_score", i * k);
                if (!s.flush()) _exit(4);
                // The number is sent only after flush() has succeeded, so whatever the parent
                // reads was already committed.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
            }
        }
        // With its own copy of the write end closed, the parent's read meets end of file and fails
        // the assertion if the child exits early, instead of blocking forever.
        close(fds[1]);
        int acked = -1, v = 0;
        // The number of values awaited before the kill grows from 5 in the first round to 90 in
        // the last.
        for (int n = 0; n < 5 + round * 17; ++n) {
            ASSERT_EQ(read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
            acked = v;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        // This is false if the child left by itself through one of its _exit codes, which would
        // mean that a store or pipe call had failed.
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_TRUE(store().open(file));
        int counter = store().getInt("counter");
        // The counter may be ahead of the last value read, because the child keeps committing
        // until the kill arrives.
        EXPECT_GE(counter, acked);
        // Everything written in one flush lands together or not at all.
        EXPECT_EQ(store().getString("mirror"), "value " + std::to_string(counter));
        // The last key of the inner loop has k = 19, so it must equal 19 times the counter from
        // the same flush.
        EXPECT_EQ(store().getInt("level_19_score"), counter * 19);
        store().close();
        EXPECT_EQ(integrity(file), "ok");
    }
}

// A value taken back lands only over the one it replaces: whatever another copy of the game
// committed between the call and the flush is met inside the flush, and a higher value stays.
TEST_F(SettingsStoreTest, AReplacedIntGivesWayToAHigherValueAnotherCopyStoredBeforeTheFlush) {
    struct Case {
        const char* otherCopy; // SQL run on the other copy's connection, "" for none
        int expected;
    } cases[] = {
        {"", 500},
        {"UPDATE settings SET value='1200' WHERE key='best';", 1200},
        {"UPDATE settings SET value='700' WHERE key='best';", 700},
        {"UPDATE settings SET value='300' WHERE key='best';", 500},
        {"DELETE FROM settings WHERE key='best';", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherCopy);
        store().setInt("best", 900);
        ASSERT_TRUE(store().flush());
        // The call asks for 500 in place of 900. At the flush, an untouched 900 gives way to 500,
        // while a changed row stays if it is higher than 500: 700 is kept although it is below
        // 900, and 300 is overwritten. A deleted row is written again as 500.
        store().replaceInt("best", 500, 900);
        sqlite3* db = nullptr;
        // A second connection plays the other copy, committing after the replacement was requested
        // and before it is flushed.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.otherCopy, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(store().flush());
        // The value in memory must match the outcome of the flush, and the reopen below checks
        // that the file agrees.
        EXPECT_EQ(store().getInt("best"), c.expected);
        store().close();
        ASSERT_TRUE(store().open(file));
        EXPECT_EQ(store().getInt("best"), c.expected);
    }
}
