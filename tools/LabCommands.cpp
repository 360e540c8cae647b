#include "tools/LabCommands.h"

#include "tools/LabPlay.h"

namespace noctelle {

const std::vector<LabCommand>& labCommands() {
    static const std::vector<LabCommand> kLabCommands = {
        {"play", kLabPlayUsage, "play a level headless with given shots and print its outcome as JSON", runLabPlay},
    };
    return kLabCommands;
}

} // namespace noctelle
