// The desktop game's host: analytics events go to analytics.log (JSON lines) in the writable
// folder, web addresses open in the system browser (a bare address as https), adverts and
// e-mail are only logged, and the host's "end" quits the game.
#pragma once
#include "platform/HostBridge.h"

namespace noctelle {

class DesktopHostBridge : public HostBridge {
  public:
    // openBrowser false (headless runs, tests): addresses are logged, never opened.
    explicit DesktopHostBridge(bool openBrowser = true) : openBrowser_(openBrowser) {}

    void callStaticVoid(const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;
    void showMessage(const std::string& title, const std::string& text) override;

    // The analytics log in use: <writable folder>/analytics.log.
    static std::string analyticsLogPath();
    // True for the addresses that may be handed to the browser (http and https only).
    static bool isWebAddress(const std::string& url);
    // What the browser is given for an address: the address itself when it is http or https,
    // "https://" + the address when it has no scheme, "" (refused) for any other scheme.
    static std::string browserAddress(const std::string& url);

  private:
    void appendAnalytics(const std::string& event, const std::string* params);
    bool openBrowser_;
};

} // namespace noctelle
