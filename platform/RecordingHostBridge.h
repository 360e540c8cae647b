// A host bridge that keeps every call and message, for tests to inspect.
#pragma once
#include "platform/HostBridge.h"

namespace noctelle {

class RecordingHostBridge : public HostBridge {
  public:
    struct Call {
        std::string method;
        std::string signature;
        std::vector<std::string> args;
    };
    struct Message {
        std::string title;
        std::string text;
    };
    std::vector<Call> calls;
    std::vector<Message> messages;

    void callStaticVoid(const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override {
        calls.push_back({method, signature, args});
    }
    void showMessage(const std::string& title, const std::string& text) override {
        messages.push_back({title, text});
    }
    // Method names of the calls, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.method);
        return out;
    }
    void clear() {
        calls.clear();
        messages.clear();
    }
};

} // namespace noctelle
