// CreateShortCut: a shell link file through the script host's shell object.
#include <string>

#include "kwlib/sys/Shell.h"
#include "platform/files/FileSystem.h"
#include "platform/shell/ShellLink.h"

bool CreateShortCut(std::string name, std::string folder, std::string target,
                    std::string /*fourth*/, bool force) {
  const std::string base = folder + name;
  const std::string fileName = base + ".lnk";
  // Without force an existing shortcut is not overwritten.
  kwfs::FileStatus status;
  if (!force && !kwfs::Fs().StatusOf(fileName, false, status)) return false;
  TWshShell shell;
  TWshShortcut link = shell.CreateShortcut(fileName);
  link.TargetPath(target);
  link.Description(name);
  link.HotKey("");
  link.Save();
  return true;
}
