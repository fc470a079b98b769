#ifndef FILECOPIER_H_INCLUDED
#define FILECOPIER_H_INCLUDED

#include "IFileOperator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Plans the copy of a walked tree: which file goes where, and which directories the target
// needs, in walk order.
class FileCopier : public IFileOperator {
public:
    explicit FileCopier(const std::string& targetPath);

    void OnFileRead(const std::string& fullFileName, const std::string& fileName, uint64_t size,
                    bool isDirectory) override;
    void OnDirChange(const std::string& name) override;

    // (source full path, target path) of every file, in walk order.
    const std::vector<std::pair<std::string, std::string>>& getFiles() const { return m_files; }
    // Every target directory below the target root, parents before their children.
    const std::vector<std::string>& getDirectories() const { return m_dirs; }

private:
    std::string m_current;
    std::vector<std::pair<std::string, std::string>> m_files;
    std::vector<std::string> m_dirs;
};

// Copies the directory tree `sourcePath` into `targetPath` (created when missing); existing
// files of the same name are replaced, other files there stay. Returns the (source, target)
// pairs of every file copied, in walk order, or an empty list when anything failed or there was
// nothing to copy. A failed copy leaves the target as it was: every file is first written under
// a temporary name, synced and checked, and only when all of them are complete are they renamed
// into place; on failure the temporary files and the directories this call created are removed.
// A source that cannot be read completely, or a target that is the source or lies inside it,
// fails the copy. So a caller that deletes the sources of a non-empty result never loses data.
// `showStatus` (optional) is called with "Copying files: N%" whenever N changes, after the first
// per cent; it draws the frame the user sees while the copy blocks the main loop.
std::vector<std::pair<std::string, std::string>>
copyFiles(const std::string& sourcePath, const std::string& targetPath,
          const std::function<void(const std::wstring&)>& showStatus = {});

#endif
