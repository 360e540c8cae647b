/*
 * Runs a program with its standard input and output on pipes, asks it for its state and reads its
 * memory from /proc. The constructor starts it, send() and state() talk to it, and finish() closes
 * its input, waits for it and collects its exit code. The process id and the two descriptors are
 * -1 when there is nothing behind them, and the methods that talk to the child or wait for it test
 * for that. Output read past the end of a line stays in pending_ for the next state().
 */
#include "ChildProgram.h"

#include "BenchEnv.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// A failure on the way leaves pid_ at -1, so started() tells whether the child runs. posix_spawn
// does not search PATH, so args[0] must be a path to the program.
ChildProgram::ChildProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The given variables replace this process's own of the same name.
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        bool replaced = false;
        // The '=' is part of the comparison, so a given HOME2=x does not replace HOME.
        for (const std::string& given : env)
            replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced) envText.push_back(var);
    }
    // These pointers lead into the strings of envText, which must not change until the spawn is
    // done.
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child must not keep the writing end of its own input, or it would never see the end of
    // input when finish() closes ours.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With this process's copy of the child's ends closed, reading gives end of file once the
    // child is gone.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    // Writing to a child that has ended then fails with an error, which send() returns as false,
    // instead of killing the benchmark. This holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0) finish(5);
    if (out_ >= 0) close(out_);
}

bool ChildProgram::send(const std::string& lines) {
    if (in_ < 0) return false;
    size_t done = 0;
    // A pipe may take only part of the text at a time, so the rest is sent from where the last
    // write stopped.
    while (done < lines.size()) {
        ssize_t n = write(in_, lines.data() + done, lines.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string ChildProgram::state(double seconds) {
    if (!send("state\n")) return "";
    Clock::time_point t0 = Clock::now();
    for (;;) {
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            if (line.compare(0, 8, "{\"frame\"") == 0) return line;
            continue; // another command's answer
        }
        double left = seconds - secondsSince(t0);
        if (left <= 0) return "";
        pollfd p{out_, POLLIN, 0};
        // The cast drops fractions of a millisecond; the + 1 keeps a remainder of 0.4 ms from
        // becoming a zero timeout that would spin. A timeout goes round again, to the test of the
        // time left.
        if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
        char buf[65536];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return "";
        pending_.append(buf, size_t(n));
    }
}

double ChildProgram::statusMb(const char* field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    const size_t len = std::strlen(field);
    // The kernel gives these values in kB: "VmRSS: 20480 kB" is read as 20480, the unit ignored,
    // and returned as 20.
    while (std::getline(status, line))
        if (line.compare(0, len, field) == 0) return std::atol(line.c_str() + len) / 1024.0;
    return -1;
}

double ChildProgram::residentMb() const {
    return statusMb("VmRSS:");
}
double ChildProgram::peakMb() const {
    return statusMb("VmHWM:");
}

void ChildProgram::resetPeak() const {
    // "5" sets the high-water mark back to the current resident size.
    std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5\n";
}

// Each way out after the wait sets pid_ to -1, so a second call, such as the destructor's, returns
// at once.
int ChildProgram::finish(double seconds) {
    if (pid_ <= 0) return -1;
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
    Clock::time_point t0 = Clock::now();
    int status = 0;
    for (;;) {
        // Keep the pipe drained so that the child never blocks on its answers.
        char buf[65536];
        pollfd p{out_, POLLIN, 0};
        if (out_ >= 0 && poll(&p, 1, 0) > 0 && read(out_, buf, sizeof buf) <= 0) {
            close(out_);
            out_ = -1;
        }
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0) {
            pid_ = -1;
            return -1;
        }
        if (secondsSince(t0) > seconds) {
            kill(pid_, SIGKILL);
            // The killed child still has to be waited for, or it would remain as a zombie.
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        usleep(2000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A text search, not a parser: it takes the first "name": with no space after the colon, at
// whatever depth. In {"frame":12,"over":true}, frame gives 12 and over gives true; a string comes
// without its quotes and ends at the next quote.
std::string jsonField(const std::string& json, const std::string& name) {
    std::string key = "\"" + name + "\":";
    size_t at = json.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (at < json.size() && json[at] == '"') {
        size_t end = json.find('"', at + 1);
        return end == std::string::npos ? "" : json.substr(at + 1, end - at - 1);
    }
    size_t end = json.find_first_of(",}]", at);
    return json.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace bench
} // namespace noctelle
