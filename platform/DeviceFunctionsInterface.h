// Device-level services: the game's alert and error messages (through the host bridge) and the
// host's "end" call that closes the application. Reached through sharedDeviceFunctions().
#pragma once
#include <string>

namespace noctelle {

class DeviceFunctionsInterface {
  public:
    static DeviceFunctionsInterface* sharedDeviceFunctions();

    void showAlertMessage(const std::string& title, const std::string& text);
    void showErrorAlert(const std::string& text);
    // Asks the host to close the application.
    void end();

  private:
    DeviceFunctionsInterface() = default;
};

} // namespace noctelle
