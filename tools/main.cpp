// Entry point of `noctelle-lab`, the level lab: `noctelle-lab COMMAND ARGS...` runs one command of
// the lab's table (see `noctelle-lab --help`).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/LabCommands.h"

namespace {

void usage(std::ostream& o) {
    o << "usage: noctelle-lab COMMAND [ARGS...]\n\ncommands:\n";
    for (const noctelle::LabCommand& c : noctelle::labCommands())
        o << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    o << "\n`noctelle-lab COMMAND --help` tells more about one command.\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(std::cout);
        return 0;
    }
    for (const noctelle::LabCommand& c : noctelle::labCommands()) {
        if (name == c.name)
            return c.run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    }
    std::cerr << "noctelle-lab: unknown command '" << name << "'\n";
    usage(std::cerr);
    return 2;
}
