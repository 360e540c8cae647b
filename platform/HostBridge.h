// The one seam between the game and its host: static void methods of the host's activity class,
// called by name and signature with string arguments, plus the messages the game shows.
// The service interfaces (analytics, adverts, share...) call it; hosts install their own.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace noctelle {

class HostBridge {
  public:
    // The host activity class that receives the calls.
    static constexpr const char* kHostClassPath = "fr/brivane/kzt/noctelle/LaNoctelle";

    virtual ~HostBridge() = default;

    // Calls the static void method `method` of the host class with `signature`
    // ("(Ljava/lang/String;)V"); one string per argument. A call the host cannot take is skipped.
    virtual void callStaticVoid(const std::string& method, const std::string& signature,
                                const std::vector<std::string>& args) = 0;
    // A message for the player (error alerts, alert boxes); title may be empty.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;

    // The bridge in use: the desktop one until a host installs another. Never null.
    static HostBridge& shared();
    // Takes ownership; nullptr goes back to the default.
    static void install(std::unique_ptr<HostBridge> bridge);
};

// Number of arguments that a "(...)V" signature takes; -1 when it is not a signature of
// string-only arguments (the only kind the host methods use).
int stringArgumentCount(const std::string& signature);

} // namespace noctelle
