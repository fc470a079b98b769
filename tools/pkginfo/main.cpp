// pkginfo: a package description from the command line.
//   pkginfo DESCRIPTION [PROGRAMDIR]
//       prints the description's keys as the download and installation read them, the
//       absolute path of every file it would write (storage folders taken below PROGRAMDIR,
//       default "."), the download addresses of the first mirror, and the verdict: "accepted",
//       or "refused:" and why.
// Exit status 0 when accepted, 1 when refused or unreadable, 2 on usage.
#include "IniFile.h"
#include "Package.h"
#include "PackageTarget.h"

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: pkginfo DESCRIPTION [PROGRAMDIR]\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string programDir = argc > 2 ? argv[2] : ".";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return 1;
  }
  const IniFile description(path);
  const LeafPackage leaf(description);
  std::printf("package   %s\n", packageNameOfPath(path).c_str());
  for (const char* key : {"Type", "Name", "Vendor", "Version", "Downloaded", "Suffix"})
    std::printf("%-10s%s\n", key, description.get("", key).c_str());
  std::printf("files     %u\nmirrors   %d\n", leaf.getFileNameCount(), leaf.getMirrorCount());

  PackageStorage storage;
  storage.getAbsolutePath = [&programDir](const std::string& rel) { return programDir + "/" + rel; };
  storage.mkdir = [](const std::string&) { return true; };
  PackageTarget target;
  const std::string problem = checkPackageDescription(packageNameOfPath(path), description, storage, &target);
  if (!problem.empty()) {
    std::printf("refused: %s\n", problem.c_str());
    return 1;
  }
  for (size_t i = 0; i < target.fileNames.size(); ++i) {
    std::printf("file      %s\n", target.finalPath(i).c_str());
    if (!target.mirrors.empty() && !target.mirrorPrefixes.empty())
      std::printf("  from    https://%s%s%s%s\n", target.mirrors[0].c_str(), target.mirrorPrefixes[0].c_str(),
                  target.fileNames[i].c_str(), target.suffix.c_str());
  }
  std::printf("accepted\n");
  return 0;
}
