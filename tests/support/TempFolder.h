#ifndef TEMPFOLDER_H_INCLUDED
#define TEMPFOLDER_H_INCLUDED

// A fresh folder for one test (under $TMPDIR, else /tmp), removed with everything in it
// afterwards, plus small file helpers. Every test that needs files on disk uses this.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/veltrin-test-XXXXXX";
        if (!::mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed in " + templ);
        // Resolved, so it compares with what the file search reports.
        m_path = std::filesystem::canonical(templ).string();
    }
    ~TempFolder()
    {
        // Folders a test made read-only must be opened again before they can be emptied.
        ::nftw(m_path.c_str(),
               [](const char* p, const struct stat* st, int type, struct FTW*) {
                   if (type == FTW_D || type == FTW_DNR)
                       ::chmod(p, (st->st_mode & 07777) | 0700);
                   return 0;
               },
               16, FTW_PHYS);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    // The names directly inside, sorted (temporary files left behind show up here).
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_path, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Root ignores permission bits. Tests of permission failures run in a child process that first
// calls this to become an ordinary user ("nobody"); true when the process is not root afterwards.
inline bool dropRootPrivileges()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
           ::geteuid() != 0;
}

#endif
