#ifndef PROGRAMDIRECTORY_H_INCLUDED
#define PROGRAMDIRECTORY_H_INCLUDED

#include <string>

// Where the program's files lie until the system manager resolves storage locations:
// every relative path, "Logs/" and "Screenshots/" included, lies under the program
// directory. The system manager takes over the context's path resolution and the
// creation of these folders.
class ProgramDirectory {
 public:
  // home: the program's home directory, ending with "/".
  explicit ProgramDirectory(const std::string& home);

  const std::string& getHome() const { return home; }

  // An absolute path stays; anything else is taken relative to the program directory.
  std::string getAbsolutePath(const std::string& relPath) const;

  // Creates the folders the frame writes into ("Logs/", "Screenshots/") with 0770 when
  // missing. A folder that cannot be created is not fatal: writes into it fail later.
  void createFolders() const;

 private:
  std::string home;
};

#endif
