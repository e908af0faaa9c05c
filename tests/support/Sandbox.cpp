#include "support/Sandbox.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support {
namespace {

constexpr const char* SandboxVariable = "KORRIMO_TEST_SANDBOX";

// German, Turkish and Swedish letters, and one outside the basic plane.
constexpr const char* UserFolderName =
    "J\u00FCrgen \u00D6zt\u00FCrk \u0130\u015F\u0131\u011F\u0131 \u00E5\u00E9 \U0001F6B4";

// The program's settings key, and the value that keeps its device search off the serial ports.
constexpr std::string_view SettingsHeading = "[Software\\Velmor\\Korrimo\\Settings]";
constexpr std::string_view SerialSearchOff = "DoSerial=hex:00";

fs::path SettingsFileIn(const fs::path& sandbox)
{
    return sandbox / "config" / "Velmor" / "settings.conf";
}

void WriteInitialSettings(const fs::path& sandbox)
{
    WriteFile(SettingsFileIn(sandbox), std::string{SettingsHeading} + "\n" + std::string{SerialSearchOff} + "\n");
}

class Sandbox_t {
public:
    Sandbox_t()
    {
        if (const char* inherited = std::getenv(SandboxVariable)) {
            folder_ = inherited;
            return;
        }

        std::string name = fs::temp_directory_path() / "korrimo-test-XXXXXX";
        if (!mkdtemp(name.data()))
            throw std::system_error{errno, std::generic_category(), name};
        root_ = name;
        creator_ = getpid();
        // Every file that a test touches lies below a name in the user's own letters, as a home folder can.
        folder_ = root_ / UserFolderName;
        fs::create_directory(folder_);
        setenv(SandboxVariable, folder_.c_str(), true);

        Redirect("HOME", "home");
        Redirect("TMPDIR", "tmp");
        Redirect("XDG_CACHE_HOME", "cache");
        Redirect("XDG_CONFIG_HOME", "config");
        Redirect("XDG_CONFIG_DIRS", "machine-config");
        Redirect("XDG_DATA_HOME", "data");
        Redirect("XDG_DATA_DIRS", "machine-data");
        Redirect("XDG_RUNTIME_DIR", "run");

        setenv("TZ", "UTC", true);
        setenv("LC_ALL", "en_US.UTF-8", true);
        setenv("QT_QPA_PLATFORM", "offscreen", true);
        for (const char* variable : {"LANGUAGE", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "http_proxy",
                                     "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            unsetenv(variable);
        // No request leaves the machine, such as the check for updates that a release makes at start: all go to a
        // proxy on loopback that refuses them, unless a test serves them on loopback itself.
        const std::string refusing = "http://127.0.0.1:" + std::to_string(refusingPort_.GetPort());
        setenv("http_proxy", refusing.c_str(), true);
        setenv("https_proxy", refusing.c_str(), true);
        setenv("no_proxy", "127.0.0.1,localhost,::1", true);

        WriteInitialSettings(folder_);
    }

    ~Sandbox_t()
    {
        std::error_code ignored;
        if (creator_ == getpid())
            fs::remove_all(root_, ignored);
    }

    const fs::path& GetFolder() const { return folder_; }

private:
    void Redirect(const char* variable, const char* name) const
    {
        const fs::path folder = folder_ / name;
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
        setenv(variable, folder.c_str(), true);
    }

    /// A loopback port that is bound and never listened on, so that every connection to it is refused at once.
    class RefusingPort_t {
    public:
        RefusingPort_t() : socket_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)}
        {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
                ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
                throw std::system_error{errno, std::generic_category(), "a refusing port"};
            port_ = ntohs(address.sin_port);
        }
        ~RefusingPort_t() { ::close(socket_); }
        RefusingPort_t(const RefusingPort_t&) = delete;
        RefusingPort_t& operator=(const RefusingPort_t&) = delete;

        int GetPort() const { return port_; }

    private:
        int socket_;
        int port_ = 0;
    };

    fs::path root_; ///< Made by this process, which removes it; empty in a process that a test started.
    fs::path folder_;
    pid_t creator_ = 0;
    RefusingPort_t refusingPort_;
};

// First to be built and last to go, so that no static object ever sees the user's own folders.
[[gnu::init_priority(101)]] const Sandbox_t sandbox;

} // namespace

const fs::path& SandboxFolder()
{
    return sandbox.GetFolder();
}

fs::path SettingsFile()
{
    return SettingsFileIn(SandboxFolder());
}

void ResetSettings()
{
    WriteInitialSettings(SandboxFolder());
}

bool IsSerialSearchOff()
{
    std::ifstream file{SettingsFile()};
    bool inSettings = false;
    for (std::string line; std::getline(file, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (line.starts_with('['))
            inSettings = line == SettingsHeading;
        else if (inSettings && line == SerialSearchOff)
            return true;
    }
    return false;
}

fs::path MakeFolder()
{
    static std::atomic<int> count;
    fs::path folder;
    do
        folder = SandboxFolder() / ("folder" + std::to_string(++count));
    while (!fs::create_directory(folder));
    return folder;
}

fs::path SourceFolder()
{
    return KORRIMO_SOURCE_FOLDER;
}

fs::path WriteFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream file{path, std::ios::binary};
    if (!(file << bytes << std::flush))
        throw std::runtime_error{"Cannot write " + path.string()};
    return path;
}

std::string ReadFile(const fs::path& path)
{
    const std::ifstream file{path, std::ios::binary};
    if (!file)
        throw std::runtime_error{"Cannot open " + path.string()};
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

std::string WithoutLineTimes(std::string_view log)
{
    std::string text;
    for (std::size_t line = 0; line < log.size();) {
        std::size_t next = log.find('\n', line);
        next = next == std::string_view::npos ? log.size() : next + 1;
        const std::size_t mark = log.find(": ", line);
        const std::size_t from = mark != std::string_view::npos && mark < next ? mark + 2 : line;
        text += log.substr(from, next - from);
        line = next;
    }
    return text;
}

} // namespace support
