// The subcommands of `noctelle-lab`, the level lab: one entry per command with its usage line,
// its one-line purpose and the function that runs it. tools/main.cpp dispatches through this
// table; a new command adds its own source and one line to kLabCommands in LabCommands.cpp.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace noctelle {

struct LabCommand {
    const char* name;
    const char* usage;   // arguments after the name, as `noctelle-lab NAME USAGE`
    const char* summary; // one line
    // Runs with the arguments after the name; returns the process exit code.
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

// Every command of the lab, in the order `noctelle-lab --help` lists them.
const std::vector<LabCommand>& labCommands();

} // namespace noctelle
