// Achievements of the game; the host offers none, so every call is accepted and does nothing.
// Reached through sharedAchievements(); the level selector submits world medals here.
#pragma once
#include <string>

namespace noctelle {

class AchievementInterface {
  public:
    static AchievementInterface* sharedAchievements();

    void initAchievement() {}
    void openAchievement() {}
    void submitAchievement(const std::string& id) {}
    bool achievementsAvailable() const { return false; }

  private:
    AchievementInterface() = default;
};

} // namespace noctelle
