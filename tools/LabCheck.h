// `noctelle-lab check`: reads the whole content pack the way the game reads it (worlds lists,
// world, level and element files, shapes, sheets, pictures, sounds, both strings files) and
// reports every broken reference with the file that holds it. Used by the lab's command table;
// the pack's tests run it on the shipped assets and on small broken trees.
#pragma once
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace noctelle {

struct ElementData;
struct LevelData;

class LabCheck {
  public:
    struct Problem {
        std::string file; // below the assets folder
        std::string message;
    };

    // Checks the pack under the engine's current resource root. Can be run once per object.
    void run();
    const std::vector<Problem>& problems() const { return problems_; }

  private:
    void report(const std::string& file, const std::string& message);
    void checkStrings();
    bool hasText(const std::string& file, const std::string& key, const std::string& what);
    // Returns the level files of the worlds of the list, in order.
    std::vector<std::string> checkWorldsList(const std::string& listFile, bool shipped);
    void checkWorldResources(const std::string& listFile, int worldId);
    void checkLevel(const std::string& levelFile);
    // Game element (with body) or decor (picture only). False when the file cannot be read.
    bool checkElement(const std::string& elementFile, bool decor, const std::string& usedBy);
    void checkElementBody(const std::string& file, const ElementData& data);
    void checkAnimations(const std::string& file, const ElementData& data);
    void checkElementList();
    // A picture the engine can load; reports it against `file` when not. Remembers the answer.
    bool checkPicture(const std::string& file, const std::string& picture, int* width = nullptr,
                      int* height = nullptr);
    void checkSound(const std::string& file, const std::string& sound);

    std::vector<Problem> problems_;
    std::map<std::string, std::string> texts_[2]; // en, fr
    bool textsRead_[2] = {false, false};
    std::map<std::string, std::pair<int, int>> pictures_; // loaded pictures and their size
    std::set<std::string> badPictures_;
    std::map<std::string, bool> elementsChecked_; // file -> readable
    std::set<std::string> bodiesChecked_;
    std::set<std::string> levelsChecked_;
};

// The lab command `check [--assets DIR]` (args: what follows "check"). Prints one
// "file: problem" line each and a summary; returns 0 when the pack is clean, 1 when not,
// 2 on a bad command line.
extern const char* const kLabCheckUsage;
int runLabCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
