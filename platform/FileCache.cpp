/*
 * Notes each file's stamp before reading it, so that Current can later tell whether any noted file
 * has changed.
 */
#include "platform/FileCache.h"

std::string TFileStamps::Read(const std::string& path, std::size_t maxBytes) {
  Note(path);
  return ReadTextFile(path, maxBytes);
}

bool TFileStamps::Exists(const std::string& path) {
  // A file found present is not noted, so Current does not see its later removal.
  if (FileExists(path)) return true;
  Note(path);
  return false;
}

void TFileStamps::Note(const std::string& path) {
  const std::string native = NativePath(path);
  files_.emplace_back(native, NativeFileStamp(native));
}

bool TFileStamps::Current() const {
  for (const auto& [path, stamp] : files_)
    if (NativeFileStamp(path) != stamp) return false;
  return true;
}
