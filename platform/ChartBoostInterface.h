// Interstitial adverts and the "more apps" page, shown by the host. Reached through
// sharedChartBoostInterface(); the options screen asks for an interstitial.
#pragma once
#include <string>

namespace noctelle {

class ChartBoostInterface {
  public:
    static ChartBoostInterface* sharedChartBoostInterface();

    void startChartboost() {}
    void runAdvertisement(const std::string& location);
    void cacheAdvertisement(const std::string& location);
    void cacheMoreApps();
    void showMoreApps();

  private:
    ChartBoostInterface() = default;
};

} // namespace noctelle
