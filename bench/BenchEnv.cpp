/*
 * Prepares the process for a benchmark, chooses or writes the level to measure, and drives that
 * level through the engine. setUp() comes first, since it sets the resource root, the writable
 * folder and the game state that the rest relies on. A level then goes on stage with
 * openOnStage(), is played by calling Player::beforeFrame() ahead of each Director step, and is
 * cleared with closeStage(). The folders and the ready flag are shared by the whole process, as
 * are the engine's singletons.
 */
#include "BenchEnv.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include "content/ContentPaths.h"
#include "content/GB2ShapeCache.h"
#include "content/LevelData.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/AppDelegate.h"
#include "core/Singleton.h"
#include "engine/ActionManager.h"
#include "engine/AnimationCache.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/EndGameScene.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

std::string g_assets;
std::string g_scratch;
bool g_ready = false;

bool isFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sorted because readdir gives no fixed order, and bestIn() settles ties by the order of the
// names. A folder that cannot be opened gives an empty list.
std::vector<std::string> xmlFilesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".xml") == 0) out.push_back(n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The best level of one folder of level files, read with the game's own level reader.
LevelChoice bestIn(const std::string& root, const std::string& levelsDir) {
    LevelChoice best;
    for (const std::string& f : xmlFilesIn(levelsDir)) {
        std::ifstream in(levelsDir + "/" + f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LevelData level;
        if (!parseLevelData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), level))
            continue;
        int bodies = 0;
        for (const LevelElemData& e : level.elements)
            if (!e.isDecor()) ++bodies;
        int elements = static_cast<int>(level.elements.size());
        // The >= lets the later name win a full tie: after a level with 12 bodies and 20 elements,
        // another 12 and 20 replaces it, while 12 and 19 does not. Files that fail to parse never
        // get here, so an empty file name in the result means that no level could be read.
        if (bodies > best.bodies || (bodies == best.bodies && elements >= best.elements)) {
            best.file = f;
            best.root = root;
            best.bodies = bodies;
            best.elements = elements;
        }
    }
    return best;
}

} // namespace

const std::string& assetsDir() {
    return g_assets;
}
const std::string& scratchDir() {
    return g_scratch;
}

// Only a complete run sets g_ready, so a call that failed can be repeated. Besides missing assets,
// a scratch folder or settings store that cannot be made also gives false.
bool setUp() {
    if (g_ready) return true;
    g_assets = NOCTELLE_SOURCE_ASSETS;
    if (!isFile(g_assets + "/Final_Worlds_List.xml")) {
        std::fprintf(stderr, "bench: no shipped assets in %s\n", g_assets.c_str());
        return false;
    }
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/noctelle-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) return false;
    g_scratch = std::string(d) + "/";
    eng::Director::instance().reset();
    AppDelegate::installScreens(); // the loading scene builds the real screens
    eng::FileUtils::instance().setResourceRoot(g_assets);
    eng::FileUtils::instance().setWritablePath(g_scratch);
    eng::Application::setLanguageOverride("en");
    if (!eng::SettingsStore::instance().open(g_scratch + "settings.db")) return false;
    // A fixed seed, so that runs start from the same random sequence and their figures can be
    // compared.
    eng::seedRandom(7);
    Singleton* state = Singleton::getInstance();
    state->setGroupName(kContentGroup);
    state->setGameMode(GameModeNormal);
    // Emptied first, so that the catalogue holds only what is read here. A worlds list that cannot
    // be read does not fail the setup.
    WorldTable::sharedWorldTable()->emptyWorldTable();
    if (readWorldsListXML()) {
        WorldTable* t = WorldTable::sharedWorldTable();
        for (int i = 0; i < t->getWorldsCount(); ++i)
            readWorldsXML(t->getWorldAtIndex(i)->getWorldXMLName());
    }
    g_ready = true;
    return true;
}

LevelChoice largestShippedLevel() {
    LevelChoice c = bestIn(g_assets, g_assets + "/" + kContentGroup + "/XMLDatas/Levels");
    if (!c.file.empty()) return c;
    std::string fx = std::string(NOCTELLE_BENCH_FIXTURES) + "/game/play";
    c = bestIn(fx, fx + "/" + kContentGroup + "/XMLDatas/Levels");
    // Set even when the fixtures gave nothing, so callers must test `file` and not this flag to
    // know whether there is a level.
    c.fixture = true;
    return c;
}

// The old root is saved in the initialiser, before the body changes it. An empty root changes
// nothing. Nested scopes must end in reverse order, as locals do, for each to put back the right
// root.
RootScope::RootScope(const std::string& root) : previous_(eng::FileUtils::instance().resourceRoot()) {
    if (!root.empty()) eng::FileUtils::instance().setResourceRoot(root);
}

RootScope::~RootScope() {
    eng::FileUtils::instance().setResourceRoot(previous_);
}

std::string writeStressLevel(int dynamicCount) {
    // Columns of crates, stone blocks and ice blocks on a long floor, one nuisance on every
    // column: everything but the floor and the owl is a dynamic body.
    static const char* const kBlocks[] = {"elem_caisse_bois_1.xml", "elem_bloc_pierre_1.xml",
                                          "elem_glace_bloc_1.xml"};
    // Piles of at most a dozen: a bigger level is wider, on more floors.
    const int columns = std::max(25, (dynamicCount + 11) / 12);
    // One nuisance a column comes out of the total and the rest are blocks, in rows rounded up.
    // For 310: 321 / 12 gives 26 columns, so 26 nuisances, 284 blocks and 309 / 26 = 11 rows. The
    // floors cover 420 + 104 * 26 = 3124, rounded up to 4 pieces of 1024.
    const int nuisances = std::min(columns, dynamicCount);
    const int blocks = dynamicCount - nuisances;
    const int rows = (blocks + columns - 1) / columns;
    const int floors = std::max(3, (420 + 104 * columns + 1023) / 1024);
    const float floorTop = 96.f;
    const float width = 1024.f * floors;
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level>\n<Version>1</Version>\n<Name>stress</Name>\n"
      << "<Width>" << width << "</Width>\n<Height>" << (floorTop + 70.f * (rows + 2)) << "</Height>\n"
      << "<Background>bg_world_01.png</Background>\n<GravityX>0</GravityX>\n<GravityY>-8</GravityY>\n"
      << "<ProjectileCount>1000</ProjectileCount>\n<ProjectileRight>1</ProjectileRight>\n<ElemList>\n";
    auto elem = [&x](const char* file, int type, float px, float py, int z) {
        x << "<Elem><ElemXML>" << file << "</ElemXML><Type>" << type << "</Type><PosX>" << px
          << "</PosX><PosY>" << py << "</PosY><PosZ>" << z << "</PosZ></Elem>\n";
    };
    for (int i = 0; i < floors; ++i)
        elem("elem_sol_herbe_1024.xml", 0, 512.f + 1024.f * i, 48.f, 2);
    elem("elem_noctelle.xml", 1, 60.f, floorTop + 70.f, 5);
    int placed = 0;
    // Filled row by row, so only the top row can be incomplete. The (r + c) % 3 gives blocks that
    // touch side by side or one above the other different kinds.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && placed < blocks; ++c, ++placed)
            elem(kBlocks[(r + c) % 3], 0, 420.f + 104.f * c, floorTop + 34.f + 68.f * r, 3);
    for (int c = 0; c < nuisances; ++c) {
        // The number of blocks that really stand in column c, so that its nuisance rests on the
        // pile and not in the air. With 284 blocks in 26 columns, columns 0 to 23 hold 11 and the
        // last two hold 10, where the nuisance goes at 96 + 680 + 34 = 810.
        int height = std::min(rows, (blocks - c + columns - 1) / columns);
        elem(c % 2 ? "elem_chenille.xml" : "elem_grenouille.xml", 3, 420.f + 104.f * c,
             floorTop + 68.f * height + 34.f, 4);
    }
    x << "</ElemList>\n</Level>\n";

    const std::string name = "bench_stress_" + std::to_string(dynamicCount) + ".xml";
    const std::string path = downloadedLevelPath(name);
    std::string dir = path.substr(0, path.find_last_of('/'));
    // An ofstream does not create folders, so this one has to exist before the file is opened.
    std::system(("mkdir -p '" + dir + "'").c_str());
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // its name is returned. The same count writes over the same file.
    std::ofstream(path, std::ios::binary) << x.str();
    return name;
}

GameScene* openOnStage(const std::string& levelFile) {
    Singleton* state = Singleton::getInstance();
    state->setLevelXML(levelFile);
    state->setGameMode(GameModeNormal);
    state->setNextSceneId(3);
    eng::Scene* holder = GameScene::scene();
    eng::Director::instance().replaceScene(holder);
    eng::Director::instance().step(1.f / 60.f);
    // Looked up on the stage after the frame instead of taken from `holder`, so a level that has
    // already given way to another screen gives nullptr.
    return levelOnStage();
}

GameScene* levelOnStage() {
    return layerOnStage<GameScene>();
}

bool resultsOnStage() {
    return layerOnStage<EndGameScene>() != nullptr;
}

// The pool is drained after the reset, so that objects the reset leaves there are freed too. Scene
// pointers obtained earlier must not be used after this.
void closeStage() {
    eng::Director::instance().reset();
    eng::AutoreleasePool::instance().drain();
}

// A small state machine that queues at most one event a call: -1 waits, 0 is the touch down, 1 to
// 8 are the moves and 9 is the release. With a period of 60, the finger goes down on call 60,
// moves on 61 to 68 and lifts on 69. The period must not be zero.
void Player::beforeFrame(GameScene* s) {
    ++frame_;
    if (!s) return;
    eng::Director& d = eng::Director::instance();
    if (gesture_ < 0) {
        // Tried only on multiples of the period: if the apple is not ready then, the next try is a
        // whole period later.
        if (frame_ % period_ != 0 || !s->ProjectileReady || s->LevelOver || !s->PlayerTouchZone) return;
        // The layer's position is added to bring the zone's position to the stage. It is kept for
        // the whole gesture, so that a layer that scrolls meanwhile does not change the pull.
        start_ = s->ElementLayer->getPosition() + s->PlayerTouchZone->getPosition();
        d.queueTouch(eng::TouchPhase::Began, 0, start_);
        gesture_ = 0;
        return;
    }
    ++gesture_;
    // The finger goes the way the owl throws, up and away from it.
    eng::Vec2 pull(s->ProjectileRight ? pull_.x : -pull_.x, pull_.y);
    if (gesture_ <= 8) {
        // The pull grows by eighths: the fourth move is at half of it and the eighth at its full
        // length, where the release follows.
        d.queueTouch(eng::TouchPhase::Moved, 0, start_ + pull * (gesture_ / 8.f));
        return;
    }
    d.queueTouch(eng::TouchPhase::Ended, 0, start_ + pull);
    gesture_ = -1;
    ++throws_;
}

} // namespace bench
} // namespace noctelle
