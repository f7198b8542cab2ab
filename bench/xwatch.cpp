// Launches a program on the X display and reports how long it took until N of its windows whose
// title starts with a prefix were mapped (viewable), and its peak resident memory at that moment.
// With --change, it then runs a command that changes the notes, sends SIGTERM and reports how long
// the program took to exit.
//
// Windows are followed by events rather than by polling the whole tree, so that the watcher takes
// no processor time from the program it measures: the window manager reparents each client
// (ReparentNotify on the root), or an unmanaged window is mapped straight on the root (MapNotify).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // windows come and go while they are looked at
}

struct Candidate {
    bool matched = false;
    bool viewable = false;
};

bool titleMatches(Display* display, Window window, const std::string& prefix)
{
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title.rfind(prefix, 0) == 0;
}

void usage()
{
    std::fprintf(stderr,
                 "usage: bench_xwatch --count N --prefix TEXT [--timeout S] [--change CMD] -- PROGRAM ARGS...\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    int count = 0;
    std::string prefix;
    std::string change;
    double timeoutS = 60;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (i + 1 >= argc)
            usage();
        if (arg == "--count")
            count = std::atoi(argv[++i]);
        else if (arg == "--prefix")
            prefix = argv[++i];
        else if (arg == "--timeout")
            timeoutS = std::atof(argv[++i]);
        else if (arg == "--change")
            change = argv[++i];
        else
            usage();
    }
    if (count <= 0 || prefix.empty() || i + 1 >= argc)
        usage();
    char** program = argv + i + 1;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point launched = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        std::perror("exec");
        _exit(127);
    }

    std::map<Window, Candidate> candidates;
    int viewable = 0;
    double mappedMs = -1;
    const int fd = ConnectionNumber(display);
    bool quiet = false;
    while (mappedMs < 0) {
        bool changed = quiet;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ReparentNotify && event.xreparent.parent != root) {
                // A client taken into a frame: its own map events tell when it is shown.
                XSelectInput(display, event.xreparent.window, StructureNotifyMask | PropertyChangeMask);
                candidates.emplace(event.xreparent.window, Candidate{});
            } else if (event.type == MapNotify && event.xmap.event == root) {
                candidates.emplace(event.xmap.window, Candidate{});
            }
            changed = true;
        }
        if (changed) {
            for (auto& [window, candidate] : candidates) {
                if (candidate.viewable)
                    continue;
                if (!candidate.matched)
                    candidate.matched = titleMatches(display, window, prefix);
                XWindowAttributes attributes;
                if (candidate.matched && XGetWindowAttributes(display, window, &attributes) &&
                    attributes.map_state == IsViewable) {
                    candidate.viewable = true;
                    ++viewable;
                }
            }
            if (viewable >= count) {
                mappedMs = msSince(launched);
                break;
            }
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before its windows were shown (%d of %d)\n", viewable, count);
            return 1;
        }
        if (msSince(launched) > timeoutS * 1000) {
            std::fprintf(stderr, "timed out with %d of %d windows shown\n", viewable, count);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        // Wake on the next X event, or every 20 ms to catch a window that matched without one.
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 20000};
        quiet = select(fd + 1, &read, nullptr, nullptr, &wait) == 0;
    }
    const long peakKb = peakResidentKb(pid);
    std::printf("startup_ms=%.1f peak_rss_kb=%ld\n", mappedMs, peakKb);
    std::fflush(stdout);

    if (!change.empty()) {
        // Let the start-up finish its deferred work before the notes are changed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (std::system(change.c_str()) != 0)
            std::fprintf(stderr, "the change command failed\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const Clock::time_point term = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (msSince(term) > 20000) {
            std::fprintf(stderr, "the program did not end within 20 s of SIGTERM\n");
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double exitMs = msSince(term);
    if (!change.empty())
        std::printf("shutdown_ms=%.1f exit_status=%d\n", exitMs, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    XCloseDisplay(display);
    return 0;
}
