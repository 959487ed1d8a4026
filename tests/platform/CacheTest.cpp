// The caches' one rule: a budget, the least recently used dropped first, and a
// value read from files read again once a file changed, even while it was read.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/FileCache.h"
#include "platform/LruCache.h"

TEST(LruCache, DropsTheLeastRecentlyUsedFirst) {
  TLruCache<int, std::string> cache(3);
  cache.Put(1, "one");
  cache.Put(2, "two");
  cache.Put(3, "three");
  ASSERT_NE(cache.Find(1), nullptr);  // 2 is now the least recently used
  cache.Put(4, "four");
  EXPECT_EQ(cache.Find(2), nullptr);
  cache.Put(3, "drei");  // a new value is a use: 1 is the least recently used
  cache.Put(5, "five");
  EXPECT_EQ(cache.Find(1), nullptr);
  ASSERT_NE(cache.Find(3), nullptr);
  EXPECT_EQ(*cache.Find(3), "drei");
  EXPECT_NE(cache.Find(4), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
}

TEST(LruCache, KeepsTheCostsWithinTheBudget) {
  TLruCache<char, int> cache(10);
  cache.Put('a', 1, 4);
  cache.Put('b', 2, 4);
  cache.Put('b', 2, 1);  // replaced: its old cost goes
  cache.Put('c', 3, 5);
  EXPECT_EQ(cache.Cost(), 10u);
  EXPECT_EQ(cache.Count(), 3u);
  cache.Put('d', 4, 5);  // a and then b make room
  EXPECT_EQ(cache.Find('a'), nullptr);
  EXPECT_EQ(cache.Find('b'), nullptr);
  EXPECT_EQ(cache.Cost(), 10u);
  cache.SetBudget(4);
  EXPECT_EQ(cache.Find('c'), nullptr);
  cache.Put('e', 5, 40);  // alone beyond the budget: kept alone
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_NE(cache.Find('e'), nullptr);
}

namespace {

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Puts a new file in path's place, as a writer that saves atomically does.
void Replace(const std::string& path, const std::string& text) {
  Write(path + ".new", text);
  std::rename((path + ".new").c_str(), path.c_str());
}

}  // namespace

// A value made of two files, the first replaced while the second is read:
// the first file's stamp must come from before its own read, not from when
// the value is complete, or the old contents would be kept for good. The
// first file is read through the stamps, or by a decoder of its own.
TEST(FileCache, AFileReplacedWhileTheValueIsReadIsReadAgainOnce) {
  const std::function<std::string(TFileStamps&, const std::string&)> readers[] = {
      [](TFileStamps& files, const std::string& path) { return files.Read(path, 64); },
      [](TFileStamps& files, const std::string& path) {
        return files.Load(path, [](const std::string& p) {
          std::ifstream in(p, std::ios::binary);
          return std::string(std::istreambuf_iterator<char>(in), {});
        });
      }};
  for (const auto& readFirst : readers) {
    QTemporaryDir dir;
    const std::string first = dir.filePath("first.txt").toStdString();
    const std::string second = dir.filePath("second.txt").toStdString();
    Write(first, "old");
    Write(second, "+");
    TFileCache<std::string, std::string> cache(4);
    int reads = 0;
    const auto read = [&](TFileStamps& files) {
      std::string value = readFirst(files, first);
      if (++reads == 1) Replace(first, "new");
      return value + files.Read(second, 64);
    };
    EXPECT_EQ(cache.Get("key", read), "old+");
    EXPECT_EQ(cache.Get("key", read), "new+");
    EXPECT_EQ(cache.Get("key", read), "new+");
    EXPECT_EQ(reads, 2);
  }
}

TEST(FileCache, AFileNotedMissingCountsAsAChangeWhenItAppears) {
  QTemporaryDir dir;
  const std::string preferred = dir.filePath("preferred.txt").toStdString();
  const std::string fallback = dir.filePath("fallback.txt").toStdString();
  Write(fallback, "fallback");
  TFileCache<std::string, std::string> cache(4);
  int reads = 0;
  const auto read = [&](TFileStamps& files) {
    ++reads;
    return files.Read(files.Exists(preferred) ? preferred : fallback, 64);
  };
  EXPECT_EQ(cache.Get("key", read), "fallback");
  EXPECT_EQ(cache.Get("key", read), "fallback");
  Write(preferred, "preferred");
  EXPECT_EQ(cache.Get("key", read), "preferred");
  EXPECT_EQ(reads, 2);
}
