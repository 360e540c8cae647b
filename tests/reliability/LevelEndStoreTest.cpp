// The records of a level end against the worst a device does to them: a child process ending
// levels in a loop is killed at random instants, hundreds of times, and the store must hold a
// consistent state after each kill with no best result lower; and two copies of the game on one
// data folder, each saving its own results, must keep each other's best.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "content/WorldObject.h"
#include "tests/game/PlayTestEnv.h"

namespace noctelle {
namespace {

const int kLevels = 5;

std::string levelName(int i) {
    return "L" + std::to_string(i) + ".xml";
}

std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// What the store says about one level.
struct Record {
    int status = 0, stars = 0, points = 0, used = 0;
};

class LevelEndStoreTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        file = dir + "settings.db";
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        t->addWorld("W.xml", 1);
        for (int i = 0; i < kLevels; ++i)
            t->getWorldAtIndex(0)->addNewLevel(levelName(i));
        state()->setWorldXML("W.xml");
        state()->initGameDatas();
        scene = open("aim.xml");
        scene->StarThresholds[0] = 3; // 1 star
        scene->StarThresholds[1] = 2; // 2 stars
        scene->StarThresholds[2] = 1; // 3 stars
        // The children open the store themselves, as a second launch of the game would.
        store().close();
    }

    // One level end on the scene built in SetUp: `shots` of as many apples (no apple bonus),
    // past the reference time (no time bonus), so the saved points are `points`.
    void endLevel(int level, bool won, int shots, int points) {
        state()->setLevelXML(levelName(level));
        state()->setNewLevelUnlocked(false);
        scene->LevelWon = won;
        scene->ShotsUsed = shots;
        scene->ProjectileCount = shots;
        scene->ElapsedTime = 500.f;
        scene->Score = points;
        scene->updateEndGameDatas();
    }

    Record record(int level) {
        Record r;
        const std::string l = levelName(level);
        r.status = state()->getSavedLevelStatus(l);
        r.stars = state()->getSavedStarsCount(l);
        r.points = state()->getSavedPointsCount(l);
        r.used = state()->getSavedUsedProjectilesCount(l);
        return r;
    }

    // A child that opens the store, runs `body` and leaves without any clean-up of the parent's.
    template <class Body> pid_t child(Body body) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!store().open(file)) _exit(3);
            body();
            _exit(store().flush() ? 0 : 4);
        }
        return pid;
    }

    static bool exitedCleanly(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string file;
    GameScene* scene = nullptr;
};

TEST_F(LevelEndStoreTest, RandomKillsDuringLevelEndsLeaveEveryRecordWholeAndNoBestLower) {
    const int kRounds = 300;
    std::mt19937 rng(2112);
    std::vector<Record> before(kLevels);
    int halfRecorded = 0, lowered = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const unsigned seed = rng();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            if (!store().open(file)) _exit(3);
            std::mt19937 play(seed);
            if (write(ready[1], "r", 1) != 1) _exit(5);
            for (;;) {
                // Any level open so far, won or lost, with any score: as a player would.
                int open = 0;
                while (open < kLevels && state()->getSavedLevelStatus(levelName(open)) != LevelStatusLocked)
                    ++open;
                const int level = int(play() % unsigned(open));
                endLevel(level, play() % 4 != 0, 1 + int(play() % 3), 1000 + int(play() % 50000));
            }
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(useconds_t(rng() % 6000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

        ASSERT_EQ(integrity(file), "ok");
        ASSERT_TRUE(store().open(file));
        int opened = 0;
        for (int i = 0; i < kLevels; ++i) {
            const Record r = record(i);
            opened += r.status != LevelStatusLocked;
            // A level ever won holds its stars, points and apples, and the next level is open.
            const bool whole =
                (r.stars == 0 || (r.points > 0 && r.used > 0 &&
                                  (i == kLevels - 1 || record(i + 1).status != LevelStatusLocked))) &&
                (r.status != LevelStatusWon || r.stars > 0);
            halfRecorded += !whole;
            EXPECT_TRUE(whole) << levelName(i) << ": status " << r.status << ", stars " << r.stars
                               << ", points " << r.points << ", apples " << r.used;
            const Record& b = before[size_t(i)];
            const bool kept = r.stars >= b.stars && r.points >= b.points &&
                              (b.used == 0 || (r.used && r.used <= b.used)) &&
                              (b.status == LevelStatusLocked || r.status != LevelStatusLocked);
            lowered += !kept;
            EXPECT_TRUE(kept) << levelName(i) << " went back: stars " << b.stars << " -> " << r.stars
                              << ", points " << b.points << " -> " << r.points << ", status " << b.status
                              << " -> " << r.status;
            before[size_t(i)] = r;
        }
        // The levels open so far are a run from the first; the last one opened is the one saved.
        EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), opened);
        store().close();
        if (halfRecorded + lowered > 5) break; // enough to see it; keep the log short
    }
    EXPECT_GT(before[1].status, 0) << "the children never won a level: the kills came too early";
}

TEST_F(LevelEndStoreTest, TwoCopiesOnOneFolderKeepEachOthersBestAndBothSave) {
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    // Copy B starts first and reads the whole store, then waits while copy A plays.
    pid_t b = child([&] {
        char c = 0;
        if (write(ready[1], "b", 1) != 1 || read(go[0], &c, 1) != 1) _exit(5);
        endLevel(0, true, 3, 19210); // 1 star
        endLevel(1, true, 2, 15000); // B's own best of the level A opened
    });
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    pid_t a = child([&] { endLevel(0, true, 1, 26330); }); // 3 stars
    ASSERT_TRUE(exitedCleanly(a));
    ASSERT_EQ(write(go[1], "g", 1), 1);
    ASSERT_TRUE(exitedCleanly(b));
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);

    ASSERT_TRUE(store().open(file));
    const Record first = record(0), second = record(1);
    EXPECT_EQ(first.stars, 3);
    EXPECT_EQ(first.points, 26330);
    EXPECT_EQ(first.used, 1);
    EXPECT_EQ(first.status, LevelStatusWon);
    EXPECT_EQ(second.stars, 2);
    EXPECT_EQ(second.points, 15000);
    EXPECT_EQ(record(2).status, LevelStatusUnlocked);
    EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), 3);
}

} // namespace
} // namespace noctelle
