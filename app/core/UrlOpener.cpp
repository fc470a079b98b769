#include "UrlOpener.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

bool isWebUrl(const std::string& url)
{
    size_t schemeEnd;
    if (url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0)
        schemeEnd = 7;
    else if (url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0)
        schemeEnd = 8;
    else
        return false;
    if (url[schemeEnd] == '/')
        return false; // no host
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

namespace {

// What may be shown of a refused address on a terminal.
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text.substr(0, 200))
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

// The absolute path of an executable `name` in one of PATH's absolute folders; empty when there
// is none. Relative PATH entries are skipped: they would depend on the working directory.
std::string findOnPath(const char* name)
{
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/')
            continue;
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// Runs `program` with `args` detached: an intermediate child starts it and exits at once, so
// the opener is adopted and reaped by the system and never waited for here. A close-on-exec pipe
// tells whether the exec succeeded. Between fork and exec only async-signal-safe calls are made
// (other threads may hold locks). Returns 0 or the errno of the failure.
int spawnDetached(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;

    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return err;
    }
    if (child == 0) {
        ::close(report[0]);
        pid_t opener = ::fork();
        if (opener < 0) {
            int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(1);
        }
        if (opener > 0)
            ::_exit(0);
        // The opener: its own session (a Ctrl-C on the program's terminal does not reach the
        // browser), default signal handling, nothing to read.
        ::setsid();
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            if (devNull != 0)
                ::close(devNull);
        }
        ::execve(program.c_str(), argv.data(), environ);
        int err = errno;
        (void)!::write(report[1], &err, sizeof err);
        ::_exit(127);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err))
        return err != 0 ? err : EIO;
    return 0;
}

// A coordinate as the standard stream writes a double (six significant digits, no trailing
// zeros), but never in exponent form, which a map service would not read as degrees.
std::string formatDegrees(double v)
{
    if (v == 0.0)
        v = 0.0; // no "-0"
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    std::string s = out.str();
    if (s.find('e') == std::string::npos)
        return s;
    out.str(std::string());
    out << std::fixed << std::setprecision(6) << v;
    s = out.str();
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace

bool openUrlInBrowser(const std::string& url)
{
    if (!isWebUrl(url)) {
        std::fprintf(stderr, "gotoURL: refused to open \"%s\": only http and https addresses are opened\n",
                     printable(url).c_str());
        return false;
    }
    const std::string opener = findOnPath("xdg-open");
    if (opener.empty()) {
        std::fprintf(stderr, "gotoURL: xdg-open was not found on PATH\n");
        return false;
    }
    int err = spawnDetached(opener, {"xdg-open", url});
    if (err != 0) {
        std::fprintf(stderr, "gotoURL: starting %s failed: %s\n", opener.c_str(), std::strerror(err));
        return false;
    }
    std::printf("gotoURL: started %s\n", opener.c_str());
    return true;
}

std::string buildLocationUrl(const std::string& mapBase, double latitude, double longitude)
{
    if (mapBase.empty() || !std::isfinite(latitude) || !std::isfinite(longitude))
        return std::string();
    if (latitude > 90.0)
        latitude = 90.0;
    if (latitude < -90.0)
        latitude = -90.0;
    longitude = std::fmod(longitude, 360.0);
    if (longitude >= 180.0)
        longitude -= 360.0;
    else if (longitude < -180.0)
        longitude += 360.0;
    const std::string place = formatDegrees(latitude) + "," + formatDegrees(longitude);
    const std::string base = mapBase.back() == '/' ? mapBase.substr(0, mapBase.size() - 1) : mapBase;
    return base + "/maps/place/" + place + "/@" + place + ",14z";
}
