// SPDX-License-Identifier: MIT
// Starts Zelmar's start-up program and the bare Qt baseline alternately, each run in a fresh
// empty working folder, and prints the medians of their time to the main window's first paint
// and of their peak memory side by side.
//
// Plain C++ without Qt on purpose: a forked child's peak resident size counts the parent's
// pages until exec, so the runner is kept far smaller than the programs it measures.
//
//   startupbench [--runs N] [--warmup N] [--xvfb | --platform NAME] [--timeout SECONDS]
//                [--zelmar PATH] [--baseline PATH] [--verbose]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the goals ask of Zelmar against the baseline.
constexpr double TimeRatioGoal = 1.3;
// Compared with the difference of the two medians; exactly this much still passes. The report
// prints it without decimals, so a fractional goal would appear rounded.
constexpr double MemoryGoalMiB = 10.0;

// The defaults hold for each option not given on the command line. The two program paths come from
// macros set by the build, and platform is ignored when xvfb is set.
struct Options
{
    int runs = 20;
    int warmup = 2;
    bool xvfb = false;
    std::string platform = "offscreen";
    int timeoutSeconds = 30;
    std::string zelmar = ZELMAR_START_PATH;
    std::string baseline = QT_BASELINE_PATH;
    bool verbose = false;
};

// The figures of one run. The two times and the peak at the frame come from the line the child
// prints; maxRssMiB comes from the kernel's accounting when the child is reaped, so it also covers
// the time after the frame.
struct Sample
{
    double firstPaintMs = 0;
    double frameMs = 0;
    double maxRssMiB = 0;
    double peakAtFrameMiB = 0; ///< the child's own VmHWM when the frame was painted
};

// One side of the comparison. The label serves messages only, and samples holds measured runs,
// never warm-ups.
struct Program
{
    const char *label;
    std::string path;
    std::vector<Sample> samples;
};

// Goes to stdout for --help and to stderr for a bad command line. The defaults in parentheses are
// written out by hand and must be kept in step with Options.
void usage(std::FILE *to)
{
    std::fputs("usage: startupbench [--runs N] [--warmup N] [--xvfb | --platform NAME]\n"
               "                    [--timeout SECONDS] [--zelmar PATH] [--baseline PATH]\n"
               "                    [--verbose]\n"
               "  --runs N        measured runs of each program, alternately (20)\n"
               "  --warmup N      unmeasured runs of each program first (2)\n"
               "  --xvfb          run on xcb under an Xvfb of the runner's own\n"
               "  --platform NAME Qt platform plugin, with the present environment (offscreen)\n"
               "  --timeout S     a run that has not ended by then is killed and fails (30)\n"
               "  --verbose       print every run\n",
               to);
}

// Accepts a decimal number only if it takes up the whole text: "12" passes, "12x" and "" do not.
// On failure value keeps what it had. The upper bound of 100000 makes the narrowing to int
// lossless.
bool parseInt(const char *text, int min, int &value)
{
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < min || n > 100000)
        return false;
    value = int(n);
    return true;
}

bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of the branches below and ends
        // in the final else, so it is refused like an unknown option.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        } else if (arg == "--xvfb") {
            options.xvfb = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--runs" && hasValue) {
            // At least one measured run is required because median() and spread() cannot work on
            // an empty list. Warm-ups may be 0.
            if (!parseInt(argv[++i], 1, options.runs))
                return false;
        } else if (arg == "--warmup" && hasValue) {
            if (!parseInt(argv[++i], 0, options.warmup))
                return false;
        } else if (arg == "--timeout" && hasValue) {
            if (!parseInt(argv[++i], 1, options.timeoutSeconds))
                return false;
        } else if (arg == "--platform" && hasValue) {
            options.platform = argv[++i];
        } else if (arg == "--zelmar" && hasValue) {
            options.zelmar = argv[++i];
        } else if (arg == "--baseline" && hasValue) {
            options.baseline = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The child's FirstPaintWatcher subtracts this stamp from its own reading of CLOCK_MONOTONIC. That
// works across processes because the clock is system-wide; both sides must keep using the same
// one.
std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A file that cannot be opened gives an empty string, which runOnce then treats as a program that
// printed nothing.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for the child up to the deadline; kills it past that. Returns false on a timeout.
bool waitChild(pid_t pid, int timeoutSeconds, int &status, rusage &usage)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // A pidfd lets the wait sleep until the child ends; without one, poll now and then.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        // wait4 rather than waitpid, because it also fills in the resource usage of this one
        // child. WNOHANG keeps the deadline in the loop's hands.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        // An interrupted call is simply tried again; any other error means there is no child to
        // wait for.
        if (done < 0 && errno != EINTR) {
            if (pidfd >= 0)
                close(pidfd);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The negative pid addresses the whole process group, which exists because runOnce
            // calls setpgid. The blocking wait4 after it reaps the killed child, so no zombie
            // stays behind.
            kill(-pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            if (pidfd >= 0)
                close(pidfd);
            return false;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            // The pidfd becomes readable when the child ends, which cuts the sleep short. The
            // result of poll can be ignored since the next pass asks wait4 again. The cap of one
            // second also keeps the timeout within int.
            poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        } else {
            // This granularity delays only the reaping. The reported times are taken inside the
            // child and are not affected.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    return true;
}

// One start of `program` in a fresh empty working folder under `base`. On failure returns false
// with the reason in `error`.
bool runOnce(const std::string &program,
             const fs::path &base,
             int index,
             int timeoutSeconds,
             Sample &sample,
             std::string &error)
{
    // The caller raises index for every start, of either program, so no two runs share a folder.
    const fs::path runDir = base / ("run-" + std::to_string(index));
    const fs::path workDir = runDir / "work";
    std::error_code ec;
    fs::create_directories(workDir, ec);
    if (ec) {
        error = "cannot make " + workDir.string() + ": " + ec.message();
        return false;
    }
    const std::string outPath = (runDir / "out.txt").string();
    const std::string errPath = (runDir / "err.txt").string();
    const std::string workPath = workDir.string();

    char stampArg[64];
    // Taken before fork, so the measured time includes fork, exec and dynamic linking. Buffer and
    // argument list are also finished before the fork, leaving the child little more than system
    // calls. The option is 17 characters plus at most 20 for the number, well inside 64.
    const std::int64_t launched = monotonicNs();
    std::snprintf(stampArg, sizeof stampArg, "--launched-at-ns=%lld", (long long)launched);
    char *const childArgs[] = {const_cast<char *>(program.c_str()), stampArg, nullptr};

    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The files are opened before chdir, so that a relative TMPDIR still resolves against the
        // runner's own directory.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A group of its own, so that a run that hangs is killed with anything it started.
        setpgid(0, 0);
        if (in < 0 || out < 0 || err < 0 || chdir(workPath.c_str()) != 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(program.c_str(), childArgs);
        // The codes 126 and 127 are told apart again by the parent below. _exit leaves out the
        // flush of stdio buffers copied from the parent, which would print their contents twice.
        _exit(127);
    }

    // Done in parent and child alike: whichever runs first, the group exists before waitChild
    // could kill it. If the child has already called exec this call fails, which does no harm
    // because the child made the group itself by then.
    setpgid(pid, pid);

    int status = 0;
    rusage usage{};
    // The output files are read only after this returns, when a child that ended by itself has
    // written all it will.
    const bool ended = waitChild(pid, timeoutSeconds, status, usage);
    const std::string output = readFile(outPath);
    const std::string diagnostics = readFile(errPath);
    fs::remove_all(runDir, ec);

    long long firstPaintUs = -1;
    long long frameUs = -1;
    long hwmKiB = -1;
    // Room for the 15 characters that %15s allows and the terminating zero.
    char clock[16] = {};
    // The figures are the program's last word; whatever else it printed comes before them.
    const std::string::size_type figures = output.rfind("first_paint_us=");
    const bool parsed = figures != std::string::npos
                        && std::sscanf(output.c_str() + figures,
                                       "first_paint_us=%lld frame_us=%lld hwm_kib=%ld clock=%15s",
                                       &firstPaintUs,
                                       &frameUs,
                                       &hwmKiB,
                                       clock)
                               == 4;
    // The order matters. A run killed at the deadline also counts as ended by a signal, so the
    // timeout is tested first, and WEXITSTATUS means something only once a signal is ruled out. A
    // clock other than "launch" shows that the child did not use the runner's stamp, so its times
    // would not be comparable.
    if (!ended)
        error = "no first paint within " + std::to_string(timeoutSeconds) + " s; killed";
    else if (WIFSIGNALED(status))
        error = "ended by signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) == 126)
        error = "cannot set up its working folder or output files";
    else if (WEXITSTATUS(status) == 127)
        error = "cannot start " + program;
    else if (WEXITSTATUS(status) != 0)
        error = "exit code " + std::to_string(WEXITSTATUS(status));
    else if (!parsed || firstPaintUs < 0 || std::strcmp(clock, "launch") != 0)
        error = "unexpected output: " + output;
    // Relies on the caller passing in an empty error, since any text in it counts as failure.
    if (!error.empty()) {
        if (!diagnostics.empty())
            error += "\n--- its standard error ---\n" + diagnostics.substr(0, 4000);
        return false;
    }
    // For example, first_paint_us=123456 becomes 123.456 ms, and hwm_kib=51200 becomes 50 MiB.
    sample.firstPaintMs = double(firstPaintUs) / 1000.0;
    sample.frameMs = double(frameUs) / 1000.0;
    // Linux counts ru_maxrss in KiB.
    sample.maxRssMiB = double(usage.ru_maxrss) / 1024.0;
    sample.peakAtFrameMiB = double(hwmKiB) / 1024.0;
    return true;
}

// An Xvfb of the runner's own, on the first free display it picks itself.
class Xvfb
{
public:
    // Forks the server and blocks until it has named its display, so that clients can connect as
    // soon as this returns true. On failure error says why and no server is left running.
    bool start(const fs::path &logFile, std::string &error)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        // The write end has no close-on-exec flag, so it stays open in Xvfb under the same number,
        // which is passed as text.
        const std::string fdText = std::to_string(fds[1]);
        const std::string logPath = logFile.string();
        m_pid = fork();
        if (m_pid < 0) {
            error = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        if (m_pid == 0) {
            close(fds[0]);
            const int in = open("/dev/null", O_RDONLY);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in >= 0 && log >= 0) {
                dup2(in, STDIN_FILENO);
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            execlp("Xvfb",
                   "Xvfb",
                   "-displayfd",
                   fdText.c_str(),
                   "-nolisten",
                   "tcp",
                   "-screen",
                   "0",
                   "1280x1024x24",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        // With the parent's copy closed, read returns 0 as soon as Xvfb dies or cannot be
        // executed. Otherwise the loop would sit out the full timeout.
        close(fds[1]);
        // Xvfb writes its display number to the pipe once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on to the newline. The 15 seconds apply
        // to each wait, not to the whole loop.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
            char buffer[32];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, std::size_t(n));
        }
        close(fds[0]);
        // Xvfb's "99\n" becomes "99", and the display ":99".
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty()) {
            error = "Xvfb did not start: " + readFile(logFile);
            stop();
            return false;
        }
        m_display = ":" + number;
        return true;
    }

    // May be called repeatedly: resetting m_pid makes later calls, such as the destructor's, do
    // nothing. It waits for the server to end, so its log file is no longer in use afterwards.
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    ~Xvfb() { stop(); }

    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Takes a copy, so that sorting leaves the caller's order alone. The list must not be empty. {3,
// 1, 2} gives 2; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Picks one figure out of every sample through a pointer to member, so the same statistics serve
// all of them.
std::vector<double> column(const std::vector<Sample> &samples, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &s : samples)
        values.push_back(s.*field);
    return values;
}

// Needs at least one value, as both iterators are dereferenced.
std::string spread(const std::vector<double> &values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f..%.1f", *lo, *hi);
    return text;
}

// Expects samples on both sides. Missed goals appear only in the text; they do not change the exit
// code.
void printReport(const Options &options, const Program &baseline, const Program &zelmar)
{
    const bool release = std::strcmp(ZELMAR_BENCH_CONFIG, "Release") == 0;
    std::printf("\nZelmar start-up against a bare Qt window: %d runs each, alternately, "
                "platform %s, %s build\n",
                options.runs,
                options.xvfb ? "xcb (Xvfb)" : options.platform.c_str(),
                *ZELMAR_BENCH_CONFIG ? ZELMAR_BENCH_CONFIG : "untyped");
    if (!release)
        std::printf("Not a Release build: the figures say little about the product.\n");
    std::printf("Time from process launch; medians, the spread below them.\n\n");
    std::printf(
        "%-22s %14s %14s %16s  %s\n", "", "Qt baseline", "Zelmar", "Zelmar/baseline", "goal");

    // The goal is tested on the unrounded ratio: medians of 250 and 200 ms give 1.25 and meet 1.3,
    // while 1.304 is printed as 1.30 and still counts as missed.
    auto timeRows = [&](const char *name, double Sample::*field, bool withGoal) {
        const std::vector<double> b = column(baseline.samples, field);
        const std::vector<double> z = column(zelmar.samples, field);
        const double ratio = median(z) / median(b);
        std::printf("%-22s %14.1f %14.1f %16.2f  ", name, median(b), median(z), ratio);
        if (withGoal)
            std::printf("<= %.2f %s\n", TimeRatioGoal, ratio <= TimeRatioGoal ? "met" : "MISSED");
        else
            std::printf("-\n");
        std::printf("%-22s %14s %14s\n", "  min..max", spread(b).c_str(), spread(z).c_str());
    };
    timeRows("first paint, ms", &Sample::firstPaintMs, true);
    timeRows("frame painted, ms", &Sample::frameMs, false);

    const std::vector<double> b = column(baseline.samples, &Sample::maxRssMiB);
    const std::vector<double> z = column(zelmar.samples, &Sample::maxRssMiB);
    // Memory is judged by difference, not by ratio: 62.5 against 55.0 MiB prints +7.5 MiB. A
    // negative difference meets the goal too.
    const double extra = median(z) - median(b);
    char extraText[32];
    std::snprintf(extraText, sizeof extraText, "%+.1f MiB", extra);
    std::printf("%-22s %14.1f %14.1f %16s  <= +%.0f MiB %s\n",
                "max RSS, MiB",
                median(b),
                median(z),
                extraText,
                MemoryGoalMiB,
                extra <= MemoryGoalMiB ? "met" : "MISSED");
    std::printf("%-22s %14s %14s\n", "  min..max", spread(b).c_str(), spread(z).c_str());
}

} // namespace

// Exits with 2 for a bad command line, with 1 when set-up or a run fails, and with 0 once the
// report is printed.
int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }

    std::error_code ec;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmar-startbench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so from here on pattern holds the name of the folder
    // actually made.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr,
                     "startupbench: cannot make a folder from %s: %s\n",
                     pattern.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const fs::path base = pattern;

    Xvfb xvfb;
    if (options.xvfb) {
        std::string error;
        if (!xvfb.start(base / "xvfb.log", error)) {
            std::fprintf(stderr, "startupbench: %s\n", error.c_str());
            fs::remove_all(base, ec);
            return 1;
        }
        // Set in the runner's own environment, which every program started later inherits through
        // execv.
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", options.platform.c_str(), 1);
    }

    Program baseline{"baseline", options.baseline, {}};
    Program zelmar{"zelmar", options.zelmar, {}};
    // Both programs run once per round, so slow changes in the machine's load or temperature fall
    // on both sides rather than on one.
    Program *order[] = {&baseline, &zelmar};
    int index = 0;
    int failures = 0;
    for (int round = 0; round < options.warmup + options.runs && failures == 0; ++round) {
        // With 2 warm-ups and 20 runs, rounds 0 and 1 are dropped and rounds 2 to 21 kept; round 2
        // is printed as run 1.
        const bool measured = round >= options.warmup;
        for (Program *program : order) {
            Sample sample;
            std::string error;
            if (!runOnce(program->path, base, index++, options.timeoutSeconds, sample, error)) {
                std::fprintf(stderr,
                             "startupbench: %s run %d failed: %s\n",
                             program->label,
                             round + 1,
                             error.c_str());
                // The first failure ends both loops and suppresses the report, so the medians
                // never rest on an incomplete or uneven set of runs.
                ++failures;
                break;
            }
            if (options.verbose) {
                std::printf("%-8s %s %3d  first paint %7.1f ms  frame %7.1f ms  max RSS %6.1f MiB"
                            " (%.1f at the frame)\n",
                            program->label,
                            measured ? "run   " : "warmup",
                            measured ? round - options.warmup + 1 : round + 1,
                            sample.firstPaintMs,
                            sample.frameMs,
                            sample.maxRssMiB,
                            sample.peakAtFrameMiB);
                // Shows each run as it ends even when the output goes to a file or pipe, where
                // stdio would hold it back.
                std::fflush(stdout);
            }
            if (measured)
                program->samples.push_back(sample);
        }
    }
    // Before the folder is removed, because the server's log lies inside it.
    xvfb.stop();
    fs::remove_all(base, ec);
    if (failures != 0)
        return 1;

    printReport(options, baseline, zelmar);
    return 0;
}
