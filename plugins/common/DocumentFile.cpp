#include "plugins/common/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plugins/common/BackendDocument.h"

namespace {

// Reads through a document file at a position of its own.
class TDocumentDevice : public QIODevice {
 public:
  explicit TDocumentDevice(std::shared_ptr<const TDocumentFile> file) : file_(std::move(file)) {
    // Unbuffered: the library reading it keeps buffers of its own.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_->Size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // At the end there is nothing more to read; a changed file is an error.
    if (pos() >= file_->Size()) return 0;
    return file_->ReadAt(pos(), data, maxSize);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<const TDocumentFile> file_;
};

}  // namespace

TDocumentFile::TDocumentFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw Exception(std::string("The file cannot be opened: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw Exception("It is no regular file");
  }
  size_ = qint64(st.st_size);
  changed_ = st.st_mtim;
}

TDocumentFile::~TDocumentFile() {
  ::close(fd_);
}

bool TDocumentFile::Unchanged() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && qint64(st.st_size) == size_ && st.st_mtim.tv_sec == changed_.tv_sec &&
         st.st_mtim.tv_nsec == changed_.tv_nsec;
}

void TDocumentFile::CheckUnchanged() const {
  if (!Unchanged())
    throw EReaderError("The file was written over or cut short while it was open",
                       "файл документа изменён или укорочен после того, как документ был открыт; "
                       "откройте его снова");
}

qint64 TDocumentFile::ReadAt(qint64 offset, char* buffer, qint64 size) const {
  // Checked before the read and after it: bytes read while a writer was at
  // work belong to neither version.
  if (size < 0 || offset < 0 || !Unchanged()) return -1;
  qint64 done = 0;
  while (done < size && offset + done < size_) {
    const ssize_t got = ::pread(fd_, buffer + done, std::size_t(size - done), off_t(offset + done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += got;
  }
  return Unchanged() ? done : -1;
}

QByteArray TDocumentFile::Read(qint64 limit) const {
  const qint64 wanted = limit < 0 ? size_ : std::min(limit, size_);
  QByteArray data(wanted, Qt::Uninitialized);
  const qint64 got = ReadAt(0, data.data(), wanted);
  if (got < 0) throw Exception("The file cannot be read, or it changed while it was read");
  data.truncate(got);
  return data;
}

std::unique_ptr<QIODevice> DocumentDevice(std::shared_ptr<const TDocumentFile> file) {
  return std::make_unique<TDocumentDevice>(std::move(file));
}
