// The records of a level end against the worst a device does to them: a child process ending
// levels in a loop is killed at random instants, hundreds of times, and the store must hold a
// consistent state after each kill with no best result lower; and two copies of the game on one
// data folder, each saving its own results, must keep each other's best; and a won level killed
// before its end begins must still be won at the next launch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "content/WorldObject.h"
#include "tests/game/PlayTestEnv.h"

namespace noctelle {
namespace {

const int kLevels = 5;
const int kWorlds = 30;

// The world the kill test plays in this round (0: the one world of the other tests).
int g_world = 0;

std::string levelName(int i) {
    return (g_world ? "W" + std::to_string(g_world) + "_" : std::string()) + "L" + std::to_string(i) + ".xml";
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
        // A kill tests what lands together, not what a power cut keeps: in memory when the system
        // has a folder there, so hundreds of rounds do not wait on a busy disk's syncs.
        char tmpl[] = "/dev/shm/noctelle-level-end-XXXXXX";
        const char* shm = mkdtemp(tmpl);
        shmDir = shm ? shm : "";
        file = (shm ? shmDir + "/" : dir) + "settings.db";
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        t->addWorld("W.xml", 1);
        for (int i = 0; i < kLevels; ++i)
            t->getWorldAtIndex(0)->addNewLevel(levelName(i));
        state()->setWorldXML("W.xml");
        scene = open("aim.xml");
        scene->StarThresholds[0] = 3; // 1 star
        scene->StarThresholds[1] = 2; // 2 stars
        scene->StarThresholds[2] = 1; // 3 stars
        // The children open the store themselves, as a second launch of the game would.
        store().close();
        ASSERT_TRUE(store().open(file));
        state()->initGameDatas();
        store().close();
    }
    void TearDown() override {
        store().close();
        if (!shmDir.empty() && std::system(("rm -rf '" + shmDir + "'").c_str()) != 0) {
        }
        PlayTest::TearDown();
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

    std::string file, shmDir;
    GameScene* scene = nullptr;
};

TEST_F(LevelEndStoreTest, RandomKillsDuringLevelEndsLeaveEveryRecordWholeAndNoBestLower) {
    const int kRounds = 300;
    std::mt19937 rng(2112);
    std::vector<std::vector<Record>> seen(kWorlds + 1, std::vector<Record>(kLevels));
    int halfRecorded = 0, lowered = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        g_world = 1 + round % kWorlds;
        std::vector<Record>& before = seen[size_t(g_world)];
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const unsigned seed = rng();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            if (!store().open(file)) _exit(3);
            // A world of its own every round, until each has had ten: first wins (when a
            // half-recorded end shows) are as likely as later ones.
            WorldTable* t = WorldTable::sharedWorldTable();
            t->emptyWorldTable();
            const std::string worldFile = "W" + std::to_string(g_world) + ".xml";
            t->addWorld(worldFile, g_world);
            for (int i = 0; i < kLevels; ++i)
                t->getWorldAtIndex(0)->addNewLevel(levelName(i));
            state()->setWorldXML(worldFile);
            state()->initNewWorlds();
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
        // Under emulation (scripts/test --arch arm64) the child runs many times slower: the kill
        // window grows with it, so the kills still fall across its level ends.
        const unsigned window = std::getenv("NOCTELLE_EMULATED") ? 50000u : 2000u;
        usleep(useconds_t(rng() % window));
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
        if (opened > 1) {
            EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld" + std::to_string(g_world)), opened);
        }
        store().close();
        if (halfRecorded + lowered > 5) break; // enough to see it; keep the log short
    }
    g_world = 0;
    int won = 0;
    for (const auto& world : seen)
        won += world[1].status != LevelStatusLocked;
    EXPECT_GT(won, kWorlds / 2) << "the children seldom won a level: the kills came too early";
}

// The last pest is gone but its fall still plays, so the end has not begun; the player pauses
// (or does not) and the game is killed there, as a phone does to an app swiped away. The next
// launch finds the level won with its stars and points, and the next level open.
TEST_F(LevelEndStoreTest, AKillAfterTheLastPestWentButBeforeTheEndKeepsTheWin) {
    WorldTable* t = WorldTable::sharedWorldTable();
    t->emptyWorldTable();
    t->addWorld("W.xml", 1);
    t->getWorldAtIndex(0)->addNewLevel("win.xml");
    t->getWorldAtIndex(0)->addNewLevel("after.xml");
    state()->setWorldXML("W.xml");
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing on");
        for (const char* end : {"", "-wal", "-shm"})
            unlink((file + end).c_str());
        ASSERT_TRUE(store().open(file));
        state()->initGameDatas();
        store().close();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = child([&] {
            close(ready[0]);
            GameScene* s = open("win.xml");
            runOnStage(s);
            if (!winWithTheFirstApple(s)) _exit(6);
            if (!s->SimulationRunning) _exit(7); // the end began with the win
            if (paused) {
                eng::Director::instance().queueBackKey();
                eng::Director::instance().step(1.f / 60.f);
                if (!s->PauseShown) _exit(8);
            }
            // The play clock, stopped at the win, for the points the parent expects.
            char elapsed[32];
            const int length = std::snprintf(elapsed, sizeof elapsed, "%.9g\n", double(s->ElapsedTime));
            if (write(ready[1], elapsed, size_t(length)) != length) _exit(5);
            for (;;)
                pause();
        });
        ASSERT_GE(pid, 0);
        close(ready[1]);
        char text[64] = {};
        const ssize_t n = read(ready[0], text, sizeof text - 1);
        close(ready[0]);
        if (n <= 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            FAIL() << "the child did not reach the win: exit " << WEXITSTATUS(status);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_EQ(integrity(file), "ok");
        ASSERT_TRUE(store().open(file));
        const float elapsed = std::strtof(text, nullptr);
        EXPECT_EQ(state()->getSavedLevelStatus("win.xml"), LevelStatusWon);
        EXPECT_EQ(state()->getSavedStarsCount("win.xml"), 3);
        EXPECT_EQ(state()->getSavedUsedProjectilesCount("win.xml"), 1);
        // The bug, the apple left and the seconds to spare, as the results would have shown.
        EXPECT_EQ(state()->getSavedPointsCount("win.xml"),
                  10000 + 3000 + static_cast<int>(120.f - elapsed) * 10);
        EXPECT_EQ(state()->getSavedLevelStatus("after.xml"), LevelStatusUnlocked);
        EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), 2);
        store().close();
    }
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
