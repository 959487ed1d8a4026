#pragma once
// TFileCache: values read from files, kept by the rule of TLruCache and read
// again once one of their files has changed. A reader gets a file's bytes
// only through TFileStamps, which takes the file's stamp before it reads it,
// so a file replaced while it is read counts as changed at the next look-up
// instead of leaving the old contents kept for good.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/LruCache.h"

// The files a value was read from, each with its stamp from just before it was read.
class TFileStamps {
 public:
  // The file's bytes as ReadTextFile gives them (path as the program spells
  // it, at most maxBytes), its stamp taken first.
  std::string Read(const std::string& path, std::size_t maxBytes);
  // Whether a regular file is at path; one that is not is noted as missing,
  // so that it counts as a change once it appears.
  bool Exists(const std::string& path);
  // What load(path) gives, for a decoder that reads its file itself (the
  // picture readers): the file's stamp is taken first all the same.
  template <typename TLoad>
  auto Load(const std::string& path, TLoad load) {
    Note(path);
    return load(path);
  }
  // True while every noted file still has its noted stamp.
  bool Current() const;

 private:
  void Note(const std::string& path);

  std::vector<std::pair<std::string, std::optional<TFileStamp>>> files_;
};

template <typename TKey, typename TValue>
class TFileCache {
 public:
  // At most budget values.
  explicit TFileCache(std::size_t budget) : entries_(budget) {}

  // The value kept under key while its files are unchanged; else the value of
  // read(TFileStamps&), which reads its files through the stamps. When read
  // throws, the cache keeps what it had.
  template <typename TRead>
  const TValue& Get(const TKey& key, TRead read) {
    if (const TEntry* kept = entries_.Find(key); kept && kept->Files.Current()) return kept->Value;
    TFileStamps files;
    TValue value = read(files);
    return entries_.Put(key, TEntry{std::move(files), std::move(value)}).Value;
  }

 private:
  struct TEntry {
    TFileStamps Files;
    TValue Value;
  };
  TLruCache<TKey, TEntry> entries_;
};
