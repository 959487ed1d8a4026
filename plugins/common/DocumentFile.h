#pragma once
// A document's file, held open from opening to closing and read where a page
// needs it, never whole. The open descriptor keeps the file the reader opened:
// deleted or renamed over, its every byte stays readable. Written over in
// place or cut short, it is no longer that document: every read then fails
// and CheckUnchanged says so, so that no page of the new content is shown as
// one of the old.

#include <sys/types.h>

#include <QByteArray>
#include <QIODevice>
#include <ctime>
#include <memory>
#include <string>

class TDocumentFile {
 public:
  // Opens the regular file at path (the file system's bytes); throws
  // Exception saying why it cannot. Non-blocking, so that a pipe under a
  // document's name cannot hang the viewer.
  explicit TDocumentFile(const std::string& path);
  ~TDocumentFile();
  TDocumentFile(const TDocumentFile&) = delete;
  TDocumentFile& operator=(const TDocumentFile&) = delete;

  const std::string& Path() const { return path_; }
  // The size the file had when it was opened.
  qint64 Size() const { return size_; }
  // Whether the file still holds what it held when it was opened (its size
  // and time of change, the way every writer leaves a trace).
  bool Unchanged() const;
  // Throws EReaderError when the file was written over or cut short.
  void CheckUnchanged() const;
  // Up to size bytes from offset into buffer; the count read, -1 when the
  // file changed or cannot be read. Safe from any thread.
  qint64 ReadAt(qint64 offset, char* buffer, qint64 size) const;
  // The first limit bytes (all of them with -1); throws Exception when they
  // cannot be read.
  QByteArray Read(qint64 limit = -1) const;

 private:
  std::string path_;
  int fd_ = -1;
  qint64 size_ = 0;
  timespec changed_{};
};

// A random-access device over file, open for reading, with a position of its
// own: one per reader, so that readers on several threads share the file and
// nothing else. It keeps the file open.
std::unique_ptr<QIODevice> DocumentDevice(std::shared_ptr<const TDocumentFile> file);
