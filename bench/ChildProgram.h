// The desktop program run as a child of the benchmark: its script driver fed line by line
// through a pipe, its answers read back, and its resident memory read from /proc while it runs
// (the high-water mark, which can be set back to the current size between the phases of a run).
// Used by the memory benchmarks of bench/ only.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace noctelle {
namespace bench {

class ChildProgram {
  public:
    // Starts `args` (args[0] is the program) with `env` added to this process's environment;
    // standard input and output are pipes, standard error goes to /dev/null.
    ChildProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~ChildProgram(); // ends the child if it still runs
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Sends script lines (each ends with a newline).
    bool send(const std::string& lines);
    // Sends "state" and returns the answer line, "" when none came within `seconds`.
    std::string state(double seconds = 60);
    // Resident memory now and its high-water mark since the start or the last reset, in MB
    // (-1 when unreadable).
    double residentMb() const;
    double peakMb() const;
    void resetPeak() const;
    // Closes standard input (the end of the script) and waits; the exit code, -1 on a signal or
    // when it had to be killed after `seconds`.
    int finish(double seconds = 60);

  private:
    double statusMb(const char* field) const;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;
};

// The value of a whole number or boolean field of a one-line JSON answer ("" when absent).
std::string jsonField(const std::string& json, const std::string& name);

} // namespace bench
} // namespace noctelle
