// The command line of the desktop game and of its headless driver: where the assets and the
// writable data live, the language, the frame size the device view reports, the random seed,
// the level-editor server, and whether to open a window or run a script. Parsed by main()
// before anything starts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace noctelle {

struct HostOptions {
    std::string assets;                  // "" = look for them (see findAssets)
    std::string data;                    // "" = the engine's default writable folder
    std::string lang;                    // "en" or "fr"; "" = the desktop's language
    int frameWidth = 0, frameHeight = 0; // 0 = the window's pixel size (1136 x 640 headless)
    bool hasSeed = false;
    uint32_t seed = 0;
    bool headless = false;
    std::string script;       // FILE, or "-" for standard input; implies headless
    std::string editorServer; // level-editor server base address; "" = $NOCTELLE_EDITOR_SERVER
    double monkeySeconds = 0; // > 0: headless random play for that much game time (host/Monkey.h)
    bool help = false;

    enum class Result { Ok, Help, Error };
    // Reads argv[1..]; on Error, `error` says what was wrong.
    static Result parse(const std::vector<std::string>& args, HostOptions& out, std::string& error);
    static std::string usage();
};

// The first assets folder that exists among: next to the binary ("assets/"), the install
// layout next to the binary ("../share/noctelle"), the installed share folder, then the source
// tree's assets. "" when none exists.
std::string findAssets(const std::string& binaryDir);

// "fr" for a French desktop (fr, fr_FR.UTF-8, ...), "en" otherwise.
std::string desktopLanguage();

} // namespace noctelle
