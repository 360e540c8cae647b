// The settings store on any file: the input is the store file (and, after a line "--wal--", the
// log beside it). It is opened (set aside when damaged or not ours), every key is read, a save
// is made and the store reopened: a save that the store said was on disk must read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"

namespace {

const char kLogMark[] = "\n--wal--\n";

// The store's folder: in memory when the system has one (every save is synced to disk), else
// the fuzz world's writable folder.
std::string storeFolder(const std::string& fallback) {
    static std::string folder;
    if (folder.empty()) {
        char tmpl[] = "/dev/shm/noctelle-store-XXXXXX";
        const char* d = mkdtemp(tmpl);
        folder = d ? std::string(d) + "/" : fallback;
        if (d)
            atexit([] {
                if (std::system(("rm -rf '" + folder + "'").c_str()) != 0) {
                }
            });
    }
    return folder;
}

// The store and whatever an earlier input left beside it (its log, the copies set aside).
void removeStore(const std::string& file) {
    for (const char* name : {"", ".corrupt", ".corrupt.2", ".corrupt.3"})
        for (const char* part : {"", "-wal", "-shm"})
            unlink((file + name + part).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static noctelle::fuzz::FuzzWorld world("");
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.close();
    const std::string file = storeFolder(world.data()) + "settings.db";
    removeStore(file);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t mark = bytes.find(kLogMark);
    const std::string main = bytes.substr(0, mark);
    world.write(file, reinterpret_cast<const uint8_t*>(main.data()), main.size());
    if (mark != std::string::npos) {
        const std::string log = bytes.substr(mark + std::strlen(kLogMark));
        world.write(file + "-wal", reinterpret_cast<const uint8_t*>(log.data()), log.size());
    }

    store.open(file);
    for (const auto& e : store.entries()) {
        store.getInt(e.key);
        store.getBool(e.key);
        store.getString(e.key);
    }
    store.setInt("M01_01.xml_levelPointsCount", 1234, eng::SettingsStore::Keep::Higher);
    store.setString("fuzz", "written");
    const bool saved = store.flush();
    store.close();
    store.open(file);
    if (saved && (store.getString("fuzz") != "written" || store.getInt("M01_01.xml_levelPointsCount") < 1234))
        std::abort(); // the store said it was on disk
    store.close();
    return 0;
}
