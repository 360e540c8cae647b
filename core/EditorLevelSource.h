// The level-editor server as a source of level files: its base address (a setting of the desktop
// program or of the environment), the version of a level file, and the fetch of a newer version
// into the download folder where the level loader looks first. Used by Singleton::downloadLevel,
// the debug level browser and the desktop host.
#pragma once
#include <string>

namespace noctelle {

class EditorLevelSource {
  public:
    // The address given on the command line ("--editor-server URL"); "" forgets it.
    static void setServerAddress(const std::string& url);
    // The command-line address, else $NOCTELLE_EDITOR_SERVER, else "" (no server: downloads fail).
    static std::string serverAddress();

    // True for a plain file name: only letters, digits, "_", "-" and ".", never "..", not ".".
    // Only such a name may reach a request address or a path of the download folder.
    static bool isPlainFileName(const std::string& name);
    // <base>/prod/noceditor/FromEditor/XANU_LIVE/Levels/<levelFile>, every path part percent-encoded.
    static std::string levelAddress(const std::string& base, const std::string& levelFile);

    // The integer part of "//Level/Version/text()" of the file at path (resource name or absolute);
    // 0 when the file is missing, broken, has no version or one beyond the int range.
    static int levelVersion(const std::string& path);
    // The file the level's current version is read from: the downloaded copy when it exists,
    // else the shipped one (full path).
    static std::string currentLevelFile(const std::string& levelFile);

    // Fetches levelFile from the server into the temporary file of the download folder and installs
    // it as the downloaded copy when the answer is a success (2xx) holding a level whose version
    // is higher than the current one. True only then; on every failure the current copy is
    // untouched and no temporary file is left. The temporary file is created afresh (never
    // through a link) and is on disk before the rename. Blocks for at most 4 s. Bodies above
    // kMaxBodyBytes are refused.
    static bool downloadLevel(const std::string& levelFile);

    static constexpr long kTimeoutSeconds = 4;
    static constexpr long long kMaxBodyBytes = 4LL * 1024 * 1024;
};

} // namespace noctelle
