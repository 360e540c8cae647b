// Web pages and e-mail through the host (the friends screen opens its web page here).
// Reached through sharedShare().
#pragma once
#include <string>

namespace noctelle {

class ShareInterface {
  public:
    static ShareInterface* sharedShare();

    void openURL(const std::string& url);
    void openEmail(const std::string& a, const std::string& b, const std::string& c);
    // Tells the player that no e-mail account is set up (localized title, text and button).
    void noEmailNSAlert();
    bool canSendEmail() const { return true; }

  private:
    ShareInterface() = default;
};

} // namespace noctelle
