// SPDX-License-Identifier: MIT
// Runs every benchmark of Zelmar against its baseline and prints one table of the medians, their
// ratios and the goals:
//   start-up    Zelmar's start to the main window's first paint, and its peak memory, against a
//               bare Qt main window with one plain-text editor (zelmarstart, qtbaseline), each
//               run a fresh process, alternately;
//   opensave    Open and Save of a 65535-byte source against a plain QFile read and write,
//               and Open in each encoding against a bare read, decode and setPlainText;
//   keystroke   one typed key at the end of a 65535-byte page against a bare QPlainTextEdit;
//   open        Open of a 65535-byte source, the page painted with its colours and line
//               numbers, against QFile, QStringDecoder and setPlainText into a bare
//               QPlainTextEdit, painted;
//   pages       twelve pages each holding a 65535-byte file against one such page (fresh
//               processes, alternately);
//   toolrun     the "Транслятор" button with a fake assembler that ends at once against a bare
//               QProcess starting and waiting for the same program;
//   flood       the "Транслятор" button with the tests' fake tool printing 100 MiB (in lines,
//               then with no line break) against a bare QProcess reading and dropping it;
//   messages    the "Транслятор" button with the tests' fake tool printing 10,000 assembler
//               messages of ordinary length (60 characters) and of 8,000 characters, the
//               output window open, against the same press with the same bytes as plain lines
//               that are no messages: time (workbench, alternately) and peak memory (fresh
//               processes, alternately);
//   dosbox      the "Транслятор" button with the fake DOS assembler against the same DOSBox
//               command started by hand (workbench), the same through the DOS route's runner
//               alone, DOSBox's own headless start, and the DOSBox kept running between runs:
//               an assembly in it against one in a DOSBox of its own, its processor time and
//               memory while it waits (dosbench).
// The in-process cases are run by workbench (and dosbench), which times both sides
// alternately.
//
// Plain C++ without Qt on purpose: a forked child's peak resident size counts the parent's
// pages until exec, so the runner is kept far smaller than the programs it measures.
//
//   benchrunner [--only LIST] [--runs N] [--warmup N] [--iterations N] [--memory-runs N]
//               [--xvfb | --platform NAME] [--timeout SECONDS] [--verbose]
// --xvfb starts an Xvfb of its own with openbox on it (wmctrl tells when openbox is ready).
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

// Runs benchmark programs as child processes, reads the figures they print and turns them into
// table rows with a verdict against a goal. main prepares a scratch folder and the display
// environment, which the children inherit, so both must be ready before the first case. A case
// function then starts its programs through runChild, directly or by way of startOnce or workCase,
// parses their output and appends to the one shared vector of rows. printTable works from that
// vector alone, after the last case. The first case that fails ends the run, and then no table is
// printed.
const char *const AllCases[] = {
    "startup", "opensave", "keystroke", "open", "pages", "toolrun", "flood", "messages", "dosbox"};

// The defaults here are repeated as text in usage, so a change to one needs the same change in the
// other.
struct Options
{
    std::vector<std::string> only; ///< empty: every case
    int runs = 20;
    int warmup = 2;
    int iterations = 0; ///< 0: the workbench's own count for each case
    int memoryRuns = 5;
    bool xvfb = false;
    // Not used when xvfb is set; main then selects xcb.
    std::string platform = "offscreen";
    // Applies to one child process. A workbench case is a single child, so all its iterations
    // together must fit in this time.
    int timeoutSeconds = 120;
    bool verbose = false;
};

// The stream is a parameter because --help is an answer and goes to standard output, while a bad
// command line goes to standard error.
void usage(std::FILE *to)
{
    std::fputs(
        "usage: benchrunner [--only LIST] [--runs N] [--warmup N] [--iterations N]\n"
        "                   [--memory-runs N] [--xvfb | --platform NAME] [--timeout SECONDS]\n"
        "                   [--verbose]\n"
        "  --only LIST       comma-separated cases of startup,opensave,keystroke,open,pages,\n"
        "                    toolrun,flood,messages,dosbox (all)\n"
        "  --runs N          start-up runs of each program, alternately (20)\n"
        "  --warmup N        unmeasured start-up runs of each program first (2)\n"
        "  --iterations N    timed repetitions of each in-process case (the case's own: 60 for\n"
        "                    opensave, open and toolrun, 200 keys for keystroke, 5 for flood and\n"
        "                    messages, 10 for dosbox)\n"
        "  --memory-runs N   runs of the one-page and the twelve-page program, and of each\n"
        "                    side of the messages case (5)\n"
        "  --xvfb            run on xcb under an Xvfb of the runner's own, with the openbox\n"
        "                    window manager (wmctrl tells when it is ready)\n"
        "  --platform NAME   Qt platform plugin, with the present environment (offscreen)\n"
        "  --timeout S       a run that has not ended by then is killed and fails (120)\n"
        "  --verbose         print every start-up and memory run\n",
        to);
}

// Accepts a decimal number from min to 100000 and leaves `value` untouched on failure. "20"
// passes; "20x" fails because strtol stops at the x, and an empty text fails because no digit was
// read.
bool parseInt(const char *text, int min, int &value)
{
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error left there
    // would look like an overflow.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // The upper limit also makes the narrowing from long to int below lossless, and keeps the sum
    // of warm-up and measured rounds far from overflow.
    if (errno != 0 || end == text || *end != '\0' || n < min || n > 100000)
        return false;
    value = int(n);
    return true;
}

// Splits at commas and appends each name to `cases`. One unknown or empty name refuses the whole
// text: "open,flood" gives two names, "open,,flood" fails. Names before the bad one are already
// appended by then, which does not matter because the caller gives up. A name given twice is
// harmless, since wanted only asks whether it is present.
bool parseList(const std::string &text, std::vector<std::string> &cases)
{
    std::istringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (std::find(std::begin(AllCases), std::end(AllCases), name) == std::end(AllCases))
            return false;
        cases.push_back(name);
    }
    // An empty text yields no name. It has to be refused, because wanted takes an empty list to
    // mean every case.
    return !cases.empty();
}

// Reads the arguments from left to right. A repeated option with a single value keeps the last
// one, while repeated --only lists add up. An option that needs a value but stands last fails its
// hasValue test and ends in the final else, as an unknown option does.
bool parseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // Leaves before main has made its folder or started a server, so there is nothing to
            // clean up.
            std::exit(0);
        } else if (arg == "--xvfb") {
            options.xvfb = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--only" && hasValue) {
            // The ++i here and in the branches below steps over the value, so that the loop does
            // not read it as an option.
            if (!parseList(argv[++i], options.only))
                return false;
        } else if (arg == "--runs" && hasValue) {
            if (!parseInt(argv[++i], 1, options.runs))
                return false;
        } else if (arg == "--warmup" && hasValue) {
            // Zero is allowed for warm-up rounds only. The measured counts start at 1 because
            // summarise needs at least one sample.
            if (!parseInt(argv[++i], 0, options.warmup))
                return false;
        } else if (arg == "--iterations" && hasValue) {
            if (!parseInt(argv[++i], 1, options.iterations))
                return false;
        } else if (arg == "--memory-runs" && hasValue) {
            if (!parseInt(argv[++i], 1, options.memoryRuns))
                return false;
        } else if (arg == "--timeout" && hasValue) {
            if (!parseInt(argv[++i], 1, options.timeoutSeconds))
                return false;
        } else if (arg == "--platform" && hasValue) {
            options.platform = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The list selects cases but does not order them; the order comes from the table in main. The
// elements are std::string, so the comparison with `name` is by content.
bool wanted(const Options &options, const char *name)
{
    return options.only.empty()
           || std::find(options.only.begin(), options.only.end(), name) != options.only.end();
}

// CLOCK_MONOTONIC has the same origin for processes on one machine and does not jump when the time
// of day is set, so a child can subtract this value from its own reading. 5 s and 20 ns give
// 5000000020, which needs 64 bits.
std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Returns an empty string when the file cannot be opened, so an error message built from it merely
// lacks the log text.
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
    // Fixed once, on a clock that does not jump, so that waking up in the loop does not prolong
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // A pidfd lets the wait sleep until the child ends; without one, poll now and then.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    // Each round first tries to collect the child, then looks at the clock, then sleeps. A child
    // that ended during the last sleep therefore still counts as ended.
    for (;;) {
        // wait4 gives the resource use of this one child. getrusage for all children would report
        // the largest peak memory of any run so far and hide the smaller ones.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        // An interrupted call goes on to the next round. Any other error means there is no such
        // child to wait for, and looping could not change that.
        if (done < 0 && errno != EINTR) {
            if (pidfd >= 0)
                close(pidfd);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The minus sign addresses the whole process group, which runChild creates with the
            // child as its leader. The blocking wait4 that follows collects the killed child, so
            // that no zombie stays behind.
            kill(-pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            if (pidfd >= 0)
                close(pidfd);
            return false;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            // A pidfd becomes readable when its process ends, which wakes the poll at once. The
            // sleep is cut to at most a second: with 300 ms left it waits 300 ms, with 90 s left
            // it waits 1000 ms and goes round again.
            poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    return true;
}

/// Starts `args` (the program first) with no input and its output added to `logPath`, on the X
/// display `display` when one is given; returns its process id, or -1 when it cannot fork.
pid_t spawnQuiet(const std::vector<const char *> &args,
                 const std::string &logPath,
                 const std::string &display = {})
{
    // A program that cannot be found still yields a valid process id here. The failure shows
    // later, as exit status 127 when the caller waits for it.
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the runner's own environment stays as it was.
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        const int in = open("/dev/null", O_RDONLY);
        // Appending matters because openbox and the repeated wmctrl probes write to the same log;
        // without it they would overwrite each other's lines.
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in >= 0 && log >= 0) {
            dup2(in, STDIN_FILENO);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        std::vector<char *> argv;
        for (const char *arg : args)
            argv.push_back(const_cast<char *>(arg));
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // Searches PATH, so a bare name such as "openbox" is enough. runChild uses execv instead
        // and needs a path to the program.
        execvp(argv[0], argv.data());
        // 127 is the shell's code for a command not found, and startWindowManager looks for it.
        // _exit skips the flushing of stdio buffers copied from the parent, which would print
        // their contents twice.
        _exit(127);
    }
    return pid;
}

// An Xvfb of the runner's own, on the first free display it picks itself.
class Xvfb
{
public:
    // Starts the server, learns its display number through a pipe, then puts a window manager on
    // it. On failure `error` holds the reason, including what the log says, and whatever had been
    // started is stopped again. display() is meaningful only after this has returned true.
    bool start(const fs::path &logFile, std::string &error)
    {
        int fds[2];
        // A plain pipe, without close-on-exec, because the write end must stay open in Xvfb after
        // the exec.
        if (pipe(fds) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        // The argument vector holds bare pointers, so the text needs a variable that lives through
        // the call.
        const std::string fdText = std::to_string(fds[1]);
        m_pid = spawnQuiet({"Xvfb",
                            "-displayfd",
                            fdText.c_str(),
                            "-nolisten",
                            "tcp",
                            "-screen",
                            "0",
                            "1280x1024x24"},
                           logFile.string());
        if (m_pid < 0) {
            error = std::string("fork: ") + std::strerror(errno);
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        // The runner's copy of the write end has to go. While it is open, an Xvfb that dies early
        // would not bring end of file, and the loop below would sit out its full timeout.
        close(fds[1]);
        // Xvfb writes its display number to the pipe once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on until the newline. The 15 seconds
        // limit each single wait for data.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
            char buffer[32];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            // Zero means that Xvfb closed its end, for instance by exiting, before it sent a
            // complete line.
            if (n <= 0)
                break;
            number.append(buffer, std::size_t(n));
        }
        close(fds[0]);
        // Leaves the bare digits: "99" and a newline become "99", and the display name below
        // becomes ":99".
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        // Both a timeout and an early exit without output arrive here with no digits.
        if (number.empty()) {
            error = "Xvfb did not start: " + readFile(logFile);
            // After a timeout the server may still be running, so it is ended before the error is
            // returned.
            stop();
            return false;
        }
        m_display = ":" + number;
        // In-process cases need an active main window, as on a desktop: a bare X server gives
        // none the focus, so a window manager runs on it.
        if (!startWindowManager(logFile.parent_path() / "openbox.log", error)) {
            stop();
            return false;
        }
        return true;
    }

    // Ends the window manager first, as it is a client of the server. The waits block until both
    // processes are gone, after which nothing writes to their logs. The ids go back to -1, so a
    // second call, such as the destructor's after main's own, does nothing.
    void stop()
    {
        // The test matters: kill with -1 would signal every process this user may signal.
        if (m_windowManager > 0) {
            kill(m_windowManager, SIGTERM);
            waitpid(m_windowManager, nullptr, 0);
            m_windowManager = -1;
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    ~Xvfb() { stop(); }

    // Empty until start has read the server's number.
    const std::string &display() const { return m_display; }

private:
    /// Starts openbox and waits (ten seconds at most) until it manages the screen, which is
    /// when wmctrl finds a window manager there.
    bool startWindowManager(const fs::path &logFile, std::string &error)
    {
        const std::string log = logFile.string();
        m_windowManager = spawnQuiet({"openbox"}, log, m_display);
        if (m_windowManager < 0) {
            error = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Each round checks that openbox is still alive before it asks wmctrl, so a missing
        // openbox is reported at once instead of after ten seconds.
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_windowManager, &status, WNOHANG) == m_windowManager) {
                // waitpid has just collected this process, and the system may give its number to
                // another one. Forgetting it keeps stop from signalling a stranger.
                m_windowManager = -1;
                error = "openbox did not start (it is needed for --xvfb): " + readFile(logFile);
                return false;
            }
            // wmctrl -m asks for the window manager's details and exits with 0 when one answers.
            // Other codes except 127 mean not yet, and lead to another try after 50 ms.
            const pid_t probe = spawnQuiet({"wmctrl", "-m"}, log, m_display);
            if (probe > 0 && waitpid(probe, &status, 0) == probe && WIFEXITED(status)) {
                if (WEXITSTATUS(status) == 0)
                    return true;
                // This is the code spawnQuiet's child returns when the exec fails, so further
                // probes could not succeed either.
                if (WEXITSTATUS(status) == 127) {
                    error = "wmctrl is not installed (it is needed for --xvfb)";
                    return false;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // openbox may still be running at this point; the caller's stop ends it.
        error = "openbox did not take the screen: " + readFile(logFile);
        return false;
    }

    // Both ids are -1 while no such process is known, which is the state stop tests for.
    pid_t m_pid = -1;
    pid_t m_windowManager = -1;
    std::string m_display;
};

/// One child process run: its standard output and its resource use.
struct ChildRun
{
    // Read back once the child has ended, also when it ended badly, so a caller can quote it.
    std::string output;
    rusage usage{};
};

// Runs `args` (the program first) in a fresh empty working folder under `base`, its output
// captured in files there. With `stampLaunch` the launch moment is passed as the first argument
// (see firstpaint.h). On failure returns false with the reason in `error`.
bool runChild(const std::vector<std::string> &args,
              const fs::path &base,
              int timeoutSeconds,
              bool stampLaunch,
              ChildRun &run,
              std::string &error)
{
    // Counts over all cases, so that no two runs of one benchrunner share a folder name.
    static int index = 0;
    const fs::path runDir = base / ("run-" + std::to_string(index++));
    const fs::path workDir = runDir / "work";
    std::error_code ec;
    fs::create_directories(workDir, ec);
    if (ec) {
        error = "cannot make " + workDir.string() + ": " + ec.message();
        return false;
    }
    // The paths and the argument array are built before the fork, which leaves the child with
    // nothing but system calls to make.
    const std::string outPath = (runDir / "out.txt").string();
    const std::string errPath = (runDir / "err.txt").string();
    const std::string workPath = workDir.string();

    // Must outlive childArgs, which points into it. The option text takes 17 characters and a
    // 64-bit number at most 20, so 64 bytes are enough.
    char stampArg[64];
    std::vector<char *> childArgs;
    childArgs.push_back(const_cast<char *>(args.front().c_str()));
    // Read before the fork, so that creating the process and loading the program fall after the
    // stamp and count as start-up time.
    const std::int64_t launched = monotonicNs();
    if (stampLaunch) {
        std::snprintf(stampArg, sizeof stampArg, "--launched-at-ns=%lld", (long long)launched);
        childArgs.push_back(stampArg);
    }
    // Starts at 1 because the program's name is already in place; the stamp, if any, stands
    // between it and these.
    for (std::size_t i = 1; i < args.size(); ++i)
        childArgs.push_back(const_cast<char *>(args[i].c_str()));
    childArgs.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // Files rather than pipes: the parent does not have to read while it waits, and a child
        // that prints a lot cannot block on a full pipe.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A group of its own, so that a run that hangs is killed with anything it started.
        setpgid(0, 0);
        // 126 stands for a failed set-up and 127 below for a failed exec; the parent turns both
        // into words. A benchmark program that returned one of these itself would be reported in
        // the same way.
        if (in < 0 || out < 0 || err < 0 || chdir(workPath.c_str()) != 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(childArgs.front(), childArgs.data());
        _exit(127);
    }

    // Repeated in the parent because either process may run first; whichever does, the group
    // exists before waitChild might have to kill it. The call fails once the child has passed its
    // exec, but by then the child has made the group itself.
    setpgid(pid, pid);

    int status = 0;
    const bool ended = waitChild(pid, timeoutSeconds, status, run.usage);
    // Both files are read here because the whole run folder is deleted just below, together with
    // anything the program left in its working folder.
    run.output = readFile(outPath);
    const std::string diagnostics = readFile(errPath);
    fs::remove_all(runDir, ec);

    // The order counts: the status says something only when the child ended by itself, and the
    // exit code only when no signal ended it.
    if (!ended)
        error = "not ended within " + std::to_string(timeoutSeconds) + " s; killed";
    else if (WIFSIGNALED(status))
        error = "ended by signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) == 126)
        error = "cannot set up its working folder or output files";
    else if (WEXITSTATUS(status) == 127)
        error = "cannot start " + args.front();
    else if (WEXITSTATUS(status) != 0)
        error = "exit code " + std::to_string(WEXITSTATUS(status));
    // `error` doubles as the failure flag, so a caller has to pass it in empty. Text left over
    // from an earlier run would make a good run fail.
    if (!error.empty()) {
        if (!diagnostics.empty())
            error += "\n--- its standard error ---\n" + diagnostics.substr(0, 4000);
        return false;
    }
    return true;
}

// Takes a copy, so sorting does not disturb the caller's samples. {5, 1, 3} gives 3; {4, 1, 3, 2}
// gives (2 + 3) / 2 = 2.5. The series must not be empty, since the even branch would then index
// before its start.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

/// A sample series summed up.
struct Summary
{
    double median = 0;
    double min = 0;
    double max = 0;
};

// Needs at least one value, because the two iterators are dereferenced. The result is in the unit
// of the samples.
Summary summarise(const std::vector<double> &values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return {median(values), *lo, *hi};
}

/// What a row is held against: nothing, a ratio to the baseline, an amount above it, or an
/// amount of its own.
enum class Goal { None, Ratio, Extra, Under };

/// One line of the table.
struct Row
{
    // Two leading blanks mark a figure that belongs to the row above it.
    std::string label;
    // The left column. pages puts its one-page run here and messages its plain lines, both of them
    // runs of workbench itself.
    Summary baseline;
    Summary zelmar;
    // Judged on the medians; min and max are only shown.
    Goal goal = Goal::None;
    // A factor for Ratio, an amount in the row's own unit for Extra and Under, and without meaning
    // for None.
    double limit = 0;
    bool difference = false; ///< show Zelmar minus baseline instead of the ratio
    std::string unit;        ///< of the difference
};

// ---------------------------------------------------------------------------------------------
// Start-up.

struct StartSample
{
    double firstPaintMs = 0;
    double frameMs = 0;
    // Taken from the kernel's accounting of the child, not from the hwm_kib the program prints,
    // which is parsed only as part of the fixed format.
    double maxRssMiB = 0;
};

// Runs the program once with the launch stamp and converts what it reports. `sample` is filled
// only on success.
bool startOnce(const std::string &program,
               const fs::path &base,
               int timeoutSeconds,
               StartSample &sample,
               std::string &error)
{
    ChildRun run;
    if (!runChild({program}, base, timeoutSeconds, true, run, error))
        return false;
    long long firstPaintUs = -1;
    long long frameUs = -1;
    long hwmKiB = -1;
    char clock[16] = {};
    // The figures are the program's last word; whatever else it printed comes before them.
    const std::string::size_type figures = run.output.rfind("first_paint_us=");
    // The npos test comes first so that the offset is not added to the pointer when the marker is
    // absent. The 15 in the format leaves room in clock for the ending zero, and 4 demands every
    // field.
    const bool parsed = figures != std::string::npos
                        && std::sscanf(run.output.c_str() + figures,
                                       "first_paint_us=%lld frame_us=%lld hwm_kib=%ld clock=%15s",
                                       &firstPaintUs,
                                       &frameUs,
                                       &hwmKiB,
                                       clock)
                               == 4;
    // Only figures marked "launch" are accepted, because the two programs can be compared only if
    // both count from the same kind of starting point. A negative first paint is refused as well.
    if (!parsed || firstPaintUs < 0 || std::strcmp(clock, "launch") != 0) {
        error = "unexpected output: " + run.output;
        return false;
    }
    // 182500 us become 182.5 ms.
    sample.firstPaintMs = double(firstPaintUs) / 1000.0;
    sample.frameMs = double(frameUs) / 1000.0;
    // Linux counts ru_maxrss in KiB.
    sample.maxRssMiB = double(run.usage.ru_maxrss) / 1024.0;
    return true;
}

// Runs both programs in every round, so that a slow drift of the machine, such as heating up,
// falls on both sides alike. The rows are added only after every round has succeeded.
bool startupCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    struct Program
    {
        const char *label;
        std::string path;
        std::vector<StartSample> samples;
    };
    Program baseline{"baseline", QT_BASELINE_PATH, {}};
    Program zelmar{"zelmar", ZELMAR_START_PATH, {}};
    // With the defaults, rounds 0 to 21 make 44 process starts, and rounds 0 and 1 are thrown
    // away.
    for (int round = 0; round < options.warmup + options.runs; ++round) {
        const bool measured = round >= options.warmup;
        // Pointers, so that the samples go into the two objects above and not into copies.
        for (Program *program : {&baseline, &zelmar}) {
            StartSample sample;
            std::string error;
            if (!startOnce(program->path, base, options.timeoutSeconds, sample, error)) {
                // The number printed here counts warm-up rounds too: with two of them, run 3 is
                // the first measured one. The verbose line below counts measured runs from 1
                // instead.
                std::fprintf(stderr,
                             "benchrunner: start-up of %s, run %d, failed: %s\n",
                             program->label,
                             round + 1,
                             error.c_str());
                return false;
            }
            if (options.verbose) {
                std::printf("start-up %-8s %s %3d  first paint %7.1f ms  frame %7.1f ms  "
                            "max RSS %6.1f MiB\n",
                            program->label,
                            measured ? "run   " : "warmup",
                            measured ? round - options.warmup + 1 : round + 1,
                            sample.firstPaintMs,
                            sample.frameMs,
                            sample.maxRssMiB);
                std::fflush(stdout);
            }
            if (measured)
                program->samples.push_back(sample);
        }
    }
    // Gathers one field over all samples through a pointer to member, so a single helper serves
    // the three rows.
    auto column = [](const Program &p, double StartSample::*field) {
        std::vector<double> values;
        for (const StartSample &s : p.samples)
            values.push_back(s.*field);
        return summarise(values);
    };
    // Allows Zelmar 1.3 times the baseline: against 200 ms the goal is met up to 260 ms.
    rows.push_back({"start-up to first paint, ms",
                    column(baseline, &StartSample::firstPaintMs),
                    column(zelmar, &StartSample::firstPaintMs),
                    Goal::Ratio,
                    1.3,
                    false,
                    ""});
    rows.push_back({"  to the first frame painted, ms",
                    column(baseline, &StartSample::frameMs),
                    column(zelmar, &StartSample::frameMs),
                    Goal::None,
                    0,
                    false,
                    ""});
    // The goal is a fixed amount and not a factor: against a baseline of 60 MiB up to 70 MiB is
    // met.
    rows.push_back({"start-up peak memory, MiB",
                    column(baseline, &StartSample::maxRssMiB),
                    column(zelmar, &StartSample::maxRssMiB),
                    Goal::Extra,
                    10.0,
                    true,
                    "MiB"});
    return true;
}

// ---------------------------------------------------------------------------------------------
// The in-process cases of workbench.

/// The figures of one "result" line of workbench.
struct WorkResult
{
    // The key by which addRow finds the figures, such as "open.total".
    std::string id;
    // Both summaries stay in the unit the program printed; addRow does the scaling.
    Summary baseline;
    Summary zelmar;
};

// Runs one program once and appends every "result" line it prints to `results`; other lines are
// skipped. A missing figure goes unnoticed here and is caught by addRow. Appending lets dosboxCase
// collect from two programs in one vector.
bool workCase(const Options &options,
              const fs::path &base,
              std::vector<std::string> args,
              std::vector<WorkResult> &results,
              const char *program = WORKBENCH_PATH)
{
    // runChild expects the program in front, so from here on args[1] is the name of the case,
    // which the error message uses.
    args.insert(args.begin(), program);
    // With 0 the option is left out, and the program falls back on its own count.
    if (options.iterations > 0) {
        args.push_back("--iterations");
        args.push_back(std::to_string(options.iterations));
    }
    ChildRun run;
    std::string error;
    if (!runChild(args, base, options.timeoutSeconds, false, run, error)) {
        std::fprintf(
            stderr, "benchrunner: workbench %s failed: %s\n", args[1].c_str(), error.c_str());
        return false;
    }
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        char id[64] = {};
        char unit[8] = {};
        std::size_t n = 0;
        WorkResult r;
        // Must match the format of printResult in benchresult.h. The unit and the sample count are
        // read only to reach the fields after them. The widths 63 and 7 leave one byte in each
        // buffer for the ending zero.
        if (std::sscanf(line.c_str(),
                        "result %63s %7s %zu %lf %lf %lf %lf %lf %lf",
                        id,
                        unit,
                        &n,
                        &r.baseline.median,
                        &r.baseline.min,
                        &r.baseline.max,
                        &r.zelmar.median,
                        &r.zelmar.min,
                        &r.zelmar.max)
            == 9) {
            r.id = id;
            results.push_back(r);
        }
    }
    return true;
}

/// Adds the row of result `id`, its times turned from microseconds into `scale`.
bool addRow(std::vector<Row> &rows,
            const std::vector<WorkResult> &results,
            const char *id,
            const char *label,
            double scale,
            Goal goal = Goal::None,
            double limit = 0)
{
    for (const WorkResult &r : results) {
        if (r.id != id)
            continue;
        // A scale of 1000 turns 2500 us into 2.5 ms; 1 leaves the figure as it was printed. An
        // Under limit is compared after this step, so it is given in the scaled unit.
        auto scaled = [scale](Summary s) {
            return Summary{s.median / scale, s.min / scale, s.max / scale};
        };
        rows.push_back({label, scaled(r.baseline), scaled(r.zelmar), goal, limit, false, ""});
        return true;
    }
    // A figure that is not found fails the case, so a renamed id cannot drop out of the table
    // quietly.
    std::fprintf(stderr, "benchrunner: workbench gave no figures for %s\n", id);
    return false;
}

// The chain stops at the first failure. workCase has to come first, since addRow searches the
// results it fills, and the order of the calls is the order of the rows. Goals are set on the
// total and on the three encodings; the other rows only show where the time goes.
bool openSaveCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    std::vector<WorkResult> r;
    return workCase(options, base, {"opensave"}, r)
           && addRow(
               rows, r, "opensave.total", "open + save of 65535 bytes, us", 1, Goal::Ratio, 2.0)
           && addRow(rows, r, "opensave.open", "  open, us", 1)
           && addRow(rows, r, "opensave.save", "  save, us", 1)
           && addRow(rows, r, "opensave.layer", "  file layer alone (read + write), us", 1)
           && addRow(rows, r, "opensave.layer_read", "    read and decode, us", 1)
           && addRow(rows, r, "opensave.layer_write", "    encode and write, us", 1)
           && addRow(rows,
                     r,
                     "opensave.editor_windows1251",
                     "open, Windows-1251 (vs bare Qt editor), us",
                     1,
                     Goal::Ratio,
                     1.5)
           && addRow(rows, r, "opensave.editor_cp866", "  the same, CP866, us", 1, Goal::Ratio, 1.5)
           && addRow(rows, r, "opensave.editor_utf8", "  the same, UTF-8, us", 1, Goal::Ratio, 1.5);
}

// Only the handling of the key has a goal; the figure with the repaint is shown for information.
bool keystrokeCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    std::vector<WorkResult> r;
    return workCase(options, base, {"keystroke"}, r)
           && addRow(rows,
                     r,
                     "keystroke.handling",
                     "keystroke at the end of 65535 bytes, us",
                     1,
                     Goal::Ratio,
                     1.2)
           && addRow(rows, r, "keystroke.frame", "  with its repaint, us", 1);
}

// The goal rests on the total alone, so loading and painting may shift against each other without
// changing the verdict.
bool openCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    std::vector<WorkResult> r;
    return workCase(options, base, {"open"}, r)
           && addRow(
               rows, r, "open.total", "open 65535 bytes and show them, us", 1, Goal::Ratio, 1.5)
           && addRow(rows, r, "open.load", "  read, decode, into the editor, us", 1)
           && addRow(rows, r, "open.paint", "  the editor painted, us", 1);
}

bool toolRunCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    std::vector<WorkResult> r;
    std::vector<std::string> args{"toolrun", "--tool", EXIT_AT_ONCE_PATH};
    // The path is a string fixed at build time, and the star tests its first character. When it is
    // empty, the argument is not passed and the last row is not asked for either; the two tests
    // must stay alike, or addRow would look for a figure that was not measured.
    if (*OTHER_TOOL_PATH) {
        args.push_back("--other-tool");
        args.push_back(OTHER_TOOL_PATH);
    }
    return workCase(options, base, args, r)
           && addRow(rows,
                     r,
                     "toolrun.unbound",
                     "assembler button, tool ends at once, ms",
                     1000,
                     Goal::Ratio,
                     1.2)
           && addRow(rows, r, "toolrun.bound", "  with the page's 65535 bytes written, ms", 1000)
           && (!*OTHER_TOOL_PATH
               || addRow(rows, r, "toolrun.other", "  with the tests' Qt fake tool, ms", 1000));
}

// Without the fake tool this case fails and so ends the whole run, unlike dosboxCase, which steps
// aside. Its goals look at Zelmar's time alone: 2800 ms meets the limit of 3000 however fast the
// baseline was.
bool floodCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    if (!*OTHER_TOOL_PATH) {
        std::fprintf(stderr, "benchrunner: flood needs the tests' fake tool; build the tests\n");
        return false;
    }
    std::vector<WorkResult> r;
    return workCase(options, base, {"flood", "--tool", OTHER_TOOL_PATH}, r)
           && addRow(
               rows, r, "flood.lines", "tool prints 100 MiB in lines, ms", 1000, Goal::Under, 3000)
           && addRow(rows, r, "flood.blob", "  with no line break, ms", 1000, Goal::Under, 3000);
}

/// Peak memory of one press of the messages case in fresh processes, the two sides alternately:
/// [0] plain lines, [1] messages.
bool messageMemory(const Options &options,
                   const fs::path &base,
                   int width,
                   std::vector<double> (&peak)[2])
{
    // The names go to workbench as arguments, and their positions are the indices of `peak`, where
    // the caller takes 0 as the baseline.
    const char *const sides[2] = {"lines", "messages"};
    for (int round = 0; round < options.memoryRuns; ++round) {
        for (int side = 0; side < 2; ++side) {
            ChildRun run;
            std::string error;
            const std::vector<std::string> args{WORKBENCH_PATH,
                                                "messages",
                                                "--memory",
                                                sides[side],
                                                "--tool",
                                                OTHER_TOOL_PATH,
                                                "--width",
                                                std::to_string(width)};
            long rssKiB = -1;
            long hwmKiB = -1;
            // The output is parsed only if the run succeeded. The "memory" line has to be the
            // first thing printed, because sscanf matches from the start of the output.
            if (!runChild(args, base, options.timeoutSeconds, false, run, error)
                || std::sscanf(
                       run.output.c_str(), "memory rss_kib=%ld hwm_kib=%ld", &rssKiB, &hwmKiB)
                       != 2) {
                // `error` is empty when the program ran well but its output could not be parsed;
                // in that case the output itself is shown.
                std::fprintf(stderr,
                             "benchrunner: messages of %d characters, %s, run %d, failed: %s%s\n",
                             width,
                             sides[side],
                             round + 1,
                             error.c_str(),
                             error.empty() ? run.output.c_str() : "");
                return false;
            }
            if (options.verbose) {
                std::printf("messages %4d %-8s run %d  peak %6.1f MiB\n",
                            width,
                            sides[side],
                            round + 1,
                            double(hwmKiB) / 1024.0);
                std::fflush(stdout);
            }
            // Only the peak is kept. It does not fall again during a process's life, so a second
            // press in the same process would inherit the first one's peak.
            peak[side].push_back(double(hwmKiB) / 1024.0);
        }
    }
    return true;
}

// Handles each width in turn, first the times and then the memory, so that a memory row stands
// right below the time it belongs to.
bool messagesCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    if (!*OTHER_TOOL_PATH) {
        std::fprintf(stderr, "benchrunner: messages needs the tests' fake tool; build the tests\n");
        return false;
    }
    const struct
    {
        int width;
        const char *id;
        const char *label;
    } sizes[] = {
        {60, "messages.60", "10,000 messages of 60 characters, ms"},
        {8000, "messages.8000", "10,000 messages of 8,000 characters, ms"},
    };
    for (const auto &size : sizes) {
        // Fresh for each width, so that samples of the two sizes do not mix.
        std::vector<WorkResult> r;
        std::vector<double> peak[2];
        if (!workCase(
                options,
                base,
                {"messages", "--tool", OTHER_TOOL_PATH, "--width", std::to_string(size.width)},
                r)
            || !addRow(rows, r, size.id, size.label, 1000, Goal::Ratio, 1.2)
            || !messageMemory(options, base, size.width, peak))
            return false;
        rows.push_back({"  peak memory, MiB",
                        summarise(peak[0]),
                        summarise(peak[1]),
                        Goal::Ratio,
                        1.2,
                        false,
                        ""});
    }
    return true;
}

bool dosboxCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    // Returns true, so the run goes on and the table is printed without these rows.
    if (!*DOSBOX_PATH || !*DOS_STANDINS) {
        std::fprintf(stderr,
                     "benchrunner: dosbox left out: it needs dosbox and the tests' DOS stand-ins "
                     "(nasm)\n");
        return true;
    }
    // Filled by both calls of workCase below; addRow then searches the results of the two programs
    // together.
    std::vector<WorkResult> r;
    // The limit 0.15 asks that an assembly in the kept DOSBox take at most 15 % of one in its own:
    // against 2000 ms that is 300 ms. The last two rows use a scale of 1 because they hold a
    // percentage and MiB, not times.
    return workCase(
               options, base, {"dosbutton", "--dosbox", DOSBOX_PATH, "--standins", DOS_STANDINS}, r)
           && workCase(options,
                       base,
                       {"dosbox", "--dosbox", DOSBOX_PATH, "--standins", DOS_STANDINS},
                       r,
                       DOSBENCH_PATH)
           && addRow(
               rows, r, "dosbox.button", "assembler button in DOSBox, ms", 1000, Goal::Ratio, 1.1)
           && addRow(rows, r, "dosbox.assemble", "  the route's runner alone, ms", 1000)
           && addRow(rows, r, "dosbox.start", "  start alone / quick DOS program, ms", 1000)
           && addRow(rows,
                     r,
                     "dosbox.warm",
                     "assembly, kept DOSBox / its own, ms",
                     1000,
                     Goal::Ratio,
                     0.15)
           && addRow(rows,
                     r,
                     "dosbox.idlecpu",
                     "  kept DOSBox idle / at prompt, % core",
                     1,
                     Goal::Under,
                     2)
           && addRow(rows, r, "dosbox.rss", "  kept DOSBox / at prompt, RSS MiB", 1);
}

// Measures workbench with one page and with twelve in fresh processes, alternately, and keeps both
// the resident size and the peak. Index 0 is the one-page side in all three arrays.
bool pagesCase(const Options &options, const fs::path &base, std::vector<Row> &rows)
{
    std::vector<double> rss[2];
    std::vector<double> hwm[2];
    const int counts[2] = {1, 12};
    for (int round = 0; round < options.memoryRuns; ++round) {
        for (int side = 0; side < 2; ++side) {
            ChildRun run;
            std::string error;
            const std::vector<std::string> args{
                WORKBENCH_PATH, "pages", std::to_string(counts[side])};
            long rssKiB = -1;
            long hwmKiB = -1;
            if (!runChild(args, base, options.timeoutSeconds, false, run, error)
                || std::sscanf(
                       run.output.c_str(), "memory rss_kib=%ld hwm_kib=%ld", &rssKiB, &hwmKiB)
                       != 2) {
                std::fprintf(stderr,
                             "benchrunner: %d pages, run %d, failed: %s%s\n",
                             counts[side],
                             round + 1,
                             error.c_str(),
                             error.empty() ? run.output.c_str() : "");
                return false;
            }
            if (options.verbose) {
                std::printf("pages %2d run %d  RSS %6.1f MiB  peak %6.1f MiB\n",
                            counts[side],
                            round + 1,
                            double(rssKiB) / 1024.0,
                            double(hwmKiB) / 1024.0);
                std::fflush(stdout);
            }
            rss[side].push_back(double(rssKiB) / 1024.0);
            hwm[side].push_back(double(hwmKiB) / 1024.0);
        }
    }
    // Shown as a difference, which is the cost of the eleven further pages: 60 MiB against 82 MiB
    // prints as +22.0 MiB.
    rows.push_back({"12 pages of 65535 bytes: memory, MiB",
                    summarise(rss[0]),
                    summarise(rss[1]),
                    Goal::None,
                    0,
                    true,
                    "MiB"});
    rows.push_back(
        {"  peak memory, MiB", summarise(hwm[0]), summarise(hwm[1]), Goal::None, 0, true, "MiB"});
    return true;
}

// ---------------------------------------------------------------------------------------------

/// `text` padded with blanks to `width` characters (UTF-8 aware).
std::string padded(const std::string &text, std::size_t width)
{
    std::size_t chars = 0;
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 are the first bytes of
    // characters. "Я" is D0 AF: D0 counts, AF does not, so it is one character. A width in printf
    // would count bytes and misalign such a label.
    for (unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    // A text that is already too long is returned uncut and pushes the columns of its line to the
    // right.
    return chars >= width ? text : text + std::string(width - chars, ' ');
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

// Verdicts use the unrounded medians. A ratio of 1.204 prints as 1.20 and is still MISSED against
// a goal of 1.20.
void printTable(const Options &options, const std::vector<Row> &rows)
{
    // Only the exact name counts, so an optimised build under another name, such as
    // RelWithDebInfo, gets the notice too.
    const bool release = std::strcmp(ZELMAR_BENCH_CONFIG, "Release") == 0;
    std::printf("\nZelmar against its baselines: platform %s, %s build; medians, min..max below\n",
                options.xvfb ? "xcb (Xvfb)" : options.platform.c_str(),
                *ZELMAR_BENCH_CONFIG ? ZELMAR_BENCH_CONFIG : "untyped");
    if (!release)
        std::printf("Not a Release build: the figures say little about the product.\n");
    std::printf("\n%s %12s %12s %11s  %s\n",
                padded("", 42).c_str(),
                "baseline",
                "Zelmar",
                "Zelmar/base",
                "goal");
    for (const Row &row : rows) {
        // A baseline of zero gives infinity or NaN here. Neither compares as <= to a limit, so a
        // Ratio goal then reads MISSED.
        const double ratio = row.zelmar.median / row.baseline.median;
        const double extra = row.zelmar.median - row.baseline.median;
        char compared[32];
        // The plus in the format prints the sign in both directions, so a saving shows as a
        // negative amount.
        if (row.difference)
            std::snprintf(compared, sizeof compared, "%+.1f %s", extra, row.unit.c_str());
        else
            std::snprintf(compared, sizeof compared, "%.2f", ratio);
        // Stays a dash for rows with Goal::None.
        std::string goal = "-";
        if (row.goal == Goal::Ratio) {
            char text[48];
            std::snprintf(
                text, sizeof text, "<= %.2f %s", row.limit, ratio <= row.limit ? "met" : "MISSED");
            goal = text;
        } else if (row.goal == Goal::Extra) {
            char text[48];
            std::snprintf(text,
                          sizeof text,
                          "<= +%.0f %s %s",
                          row.limit,
                          row.unit.c_str(),
                          extra <= row.limit ? "met" : "MISSED");
            goal = text;
        } else if (row.goal == Goal::Under) {
            char text[48];
            std::snprintf(text,
                          sizeof text,
                          "<= %.0f %s",
                          row.limit,
                          row.zelmar.median <= row.limit ? "met" : "MISSED");
            goal = text;
        }
        std::printf("%s %12s %12s %11s  %s\n",
                    padded(row.label, 42).c_str(),
                    number(row.baseline.median).c_str(),
                    number(row.zelmar.median).c_str(),
                    compared,
                    goal.c_str());
        // The ranges go on a line of their own under the medians; one wider than 12 characters is
        // printed in full.
        const std::string b = number(row.baseline.min) + ".." + number(row.baseline.max);
        const std::string z = number(row.zelmar.min) + ".." + number(row.zelmar.max);
        std::printf("%s %12s %12s\n", padded("", 42).c_str(), b.c_str(), z.c_str());
    }
    std::printf("\nBaselines: start-up, a bare Qt main window with one QPlainTextEdit; open and "
                "save, QFile\nreading and writing the same bytes (open in each encoding: QFile, "
                "QStringDecoder and\nsetPlainText on a bare QPlainTextEdit of the memo's size and "
                "font); keystroke, a bare\nQPlainTextEdit of the memo's size, font and text; open, "
                "QFile, QStringDecoder and\nsetPlainText into such an editor, painted; 12 pages, "
                "one page; assembler button,\nQProcess starting and waiting for the same program; "
                "flood, QProcess reading the same\noutput and dropping it; messages, the same "
                "press with the same bytes as plain lines;\nDOSBox, the same DOSBox command "
                "started by hand (for the start, with a batch file that\nonly exits); the kept "
                "DOSBox, the same assembly in a DOSBox of its own, and for its\nidle cost a "
                "headless DOSBox left at its prompt.\n");
}

} // namespace

// Returns 0 when the table was printed, 1 when the set-up or a case failed and 2 for a bad command
// line. A missed goal does not change the code, so a script that wants the verdicts has to read
// the table.
int main(int argc, char **argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }

    std::error_code ec;
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the folder would be made in the root
    // directory.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelmar-bench-XXXXXX";
    // mkdtemp creates the folder and writes its final name over the six X in place, which is why
    // it gets the string's own writable buffer.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr,
                     "benchrunner: cannot make a folder from %s: %s\n",
                     pattern.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const fs::path base = pattern;

    // Constructing it starts nothing, so without --xvfb the later stop and the destructor have no
    // process to end.
    Xvfb xvfb;
    if (options.xvfb) {
        std::string error;
        if (!xvfb.start(base / "xvfb.log", error)) {
            std::fprintf(stderr, "benchrunner: %s\n", error.c_str());
            // start has already copied the logs into `error`, so the folder can go.
            fs::remove_all(base, ec);
            return 1;
        }
        // Set in the runner itself because runChild's children inherit its environment. This has
        // to happen before the first case.
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", options.platform.c_str(), 1);
    }

    using Case = bool (*)(const Options &, const fs::path &, std::vector<Row> &);
    // Fixes the order of the runs and of the table. The names must agree with AllCases: parseList
    // would accept a name that stands only there, and nothing would run for it.
    const std::pair<const char *, Case> cases[] = {
        {"startup", startupCase},
        {"opensave", openSaveCase},
        {"keystroke", keystrokeCase},
        {"open", openCase},
        {"pages", pagesCase},
        {"toolrun", toolRunCase},
        {"flood", floodCase},
        {"messages", messagesCase},
        {"dosbox", dosboxCase},
    };
    std::vector<Row> rows;
    bool ok = true;
    for (const auto &[name, run] : cases) {
        if (!wanted(options, name))
            continue;
        // Progress goes to standard error, which keeps it out of a table redirected to a file.
        std::fprintf(stderr, "benchrunner: %s...\n", name);
        if (!run(options, base, rows)) {
            ok = false;
            // Leaves the loop rather than the function, so that the clean-up below still happens.
            break;
        }
    }
    // The server and the window manager have their logs in the folder, so they are ended before it
    // is deleted.
    xvfb.stop();
    // With the error code passed in, a folder that cannot be deleted raises no exception and does
    // not spoil a finished run.
    fs::remove_all(base, ec);
    if (!ok)
        return 1;
    printTable(options, rows);
    return 0;
}
