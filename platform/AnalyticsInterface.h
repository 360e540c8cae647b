// Analytics events of the game (launch, tutorial steps, level ends...) sent to the host, and the
// "key=value;key=value" parameter strings they carry. Reached through SharedAnalytics().
#pragma once
#include <string>

namespace noctelle {

class AnalyticsInterface {
  public:
    static AnalyticsInterface* SharedAnalytics();
    // Deletes the instance; the next SharedAnalytics() makes a new one.
    static void end();

    void startAnalytics() {}
    void logAnalyticEvent(const std::string& name);
    // params: pairs built with firstParam / addParam.
    void logAnalyticEventWithParam(const std::string& name, const std::string& params);
    // Reports the launch to the media-measurement address.
    void callMediaURL();

    // "key=value": the first pair of a parameter string.
    static std::string firstParam(const std::string& key, const std::string& value);
    // params + ";key=value", for a text or an integer value. Never cut, whatever the length.
    static std::string addParam(const std::string& params, const std::string& key, const std::string& value);
    static std::string addParam(const std::string& params, const std::string& key, int value);

    static const char* const kMediaMeasurementURL;

  private:
    AnalyticsInterface() = default;
};

} // namespace noctelle
