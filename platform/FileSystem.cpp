/*
 * Maps the program's cp1251 paths, which may use '\', onto the UTF-8 names on disk, and answers
 * questions about files and folders: whether they exist, their state and stamp, folder listings,
 * name parts and file contents. ResolvePath and ResolveNativePath share ResolveUtf8, which walks
 * the path one component at a time. A component missing as written is replaced by the folder entry
 * that folds to the same name, under either the cp1251 fold or the Unicode fold. ListFiles and
 * ListFolders resolve the folder first, then walk it with ForEachEntry and sort the names.
 * ReadTextFile checks that the file exists and caps the bytes it reads.
 */
#include "platform/FileSystem.h"

#include <unistd.h>

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Cp1251.h"
#include "platform/StrUtils.h"

namespace fs = std::filesystem;

namespace {

fs::path ToFs(const std::string& path) {
  // Separators are normalised before the cp1251-to-UTF-8 conversion, so the result is spelled as
  // the disk spells it.
  return fs::path(Cp1251ToUtf8(NormalizePath(path)));
}

bool ExistsUtf8(const std::string& utf8) {
  // The error_code overload makes a path that cannot be checked count as missing instead of
  // throwing.
  std::error_code ec;
  return fs::exists(fs::path(utf8), ec);
}

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, and Join(x, "") adds a trailing '/' unless x already
  // ends in one: Join("a", "b") and Join("a/", "b") both give "a/b".
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// Calls visit(entry, cp1251 name) for every entry of folder. Errors end the
// walk quietly; names without a cp1251 spelling are skipped, as the system
// could not name them back.
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
  std::error_code ec;
  // An empty folder means the current one.
  fs::directory_iterator it(ToFs(folder.empty() ? "." : folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string utf8 = it->path().filename().string();
    const std::string name = Utf8ToCp1251(utf8);
    // A name with a character cp1251 lacks converts to something else and back, so it fails this
    // round trip.
    if (Cp1251ToUtf8(name) == utf8) visit(*it, name);
  }
}

// A UTF-8 name folded for comparison ignoring case, or nothing when the
// caller's strings cannot spell it.
using TFoldName = std::optional<std::string> (*)(const std::string& utf8);

std::optional<std::string> FoldCp1251(const std::string& utf8) {
  const std::string name = Utf8ToCp1251(utf8);
  // A name with no cp1251 spelling cannot be folded, so it never matches ignoring case.
  if (Cp1251ToUtf8(name) != utf8) return std::nullopt;
  return AnsiLowerCase(name);
}

// Bytes that are no UTF-8 have no case: such names match only as written.
std::optional<std::string> FoldUnicode(const std::string& utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
  // The stateless decoder flags invalid UTF-8 within this one call.
  if (decoder.hasError()) return std::nullopt;
  return text.toCaseFolded().toUtf8().toStdString();
}

// The entry of folder (UTF-8) whose name folds as name does.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name,
                                            TFoldName fold) {
  const std::optional<std::string> wanted = fold(name);
  // A name that cannot be folded has no match to look for.
  if (!wanted) return std::nullopt;
  std::optional<std::string> found;
  std::error_code ec;
  // Here the folder is already UTF-8, so it is used without ToFs; any error ends the walk with
  // whatever was found so far.
  fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Several spellings may match; the smallest is chosen so the answer does not depend on disk order.
    if (fold(entry) == wanted && (!found || entry < *found)) found = entry;
  }
  return found;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs while start <= size so the last component is taken; when find returns npos it becomes
  // size. Empty components are dropped: "/a//b/" gives {"a", "b"}.
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// '*' matches any run, '?' one character; both sides already folded.
bool MatchesMask(const std::string& name, const std::string& mask) {
  std::size_t n = 0, m = 0;
  // Where the last '*' stood, and the name position it is currently taken to end at.
  std::size_t starMask = std::string::npos, starEnd = 0;
  // On a mismatch after a '*', the star takes one more name character and matching resumes just
  // past it. For "x.cml" against "*.cml", the star grows until ".cml" lines up.
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starEnd = n;
    } else if (starMask != std::string::npos) {
      m = starMask + 1;
      n = ++starEnd;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

template <typename Keep>
std::vector<std::string> ListEntries(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  // The folder is resolved ignoring case first, so "IMGS" lists the folder "imgs".
  ForEachEntry(ResolvePath(folder), [&](const fs::directory_entry& entry, const std::string& name) {
    if (keep(entry, name)) names.push_back(name);
  });
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareTextRu(a, b);
    // Ties under CompareTextRu fall back to byte order, so names equal ignoring case still sort
    // the same way on each run.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

std::size_t NameStart(const std::string& path) {
  // Both delimiters end the folder part; a bare name starts at 0.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the name part's extension dot, or npos.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot in the folder part, as in "a.b/c", is no extension.
  return dot != std::string::npos && dot >= NameStart(path) ? dot : std::string::npos;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

namespace {

// ResolvePath over UTF-8 paths already normalised.
std::string ResolveUtf8(const std::string& normal, TFoldName fold) {
  // Checked first so that an existing path is returned untouched, without a walk.
  if (normal.empty() || ExistsUtf8(normal)) return normal;
  // SplitComponents drops the leading '/', so the root is kept here.
  std::string resolved = normal.front() == '/' ? "/" : "";
  bool found = true;
  for (const std::string& part : SplitComponents(normal)) {
    const std::string exact = Join(resolved, part);
    // Once a component is missing, the rest cannot be looked up and stays as written.
    if (!found || part == "." || part == ".." || ExistsUtf8(exact)) {
      resolved = exact;
      continue;
    }
    const std::optional<std::string> match = FindIgnoringCase(resolved, part, fold);
    found = match.has_value();
    // When nothing matches, the component stays as written and found stays false for the rest of
    // the walk.
    resolved = Join(resolved, match.value_or(part));
  }
  // A trailing '/' lost in splitting is put back.
  return normal.back() == '/' ? Join(resolved, "") : resolved;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  const std::string normal = NormalizePath(path);
  const std::string utf8 = Cp1251ToUtf8(normal);
  // A path that exists as written keeps its own spelling.
  if (normal.empty() || ExistsUtf8(utf8)) return normal;
  // The cp1251 fold is used so that any match found can be converted back to cp1251.
  return Utf8ToCp1251(ResolveUtf8(utf8, &FoldCp1251));
}

std::string NativePath(const std::string& path) {
  return Cp1251ToUtf8(ResolvePath(path));
}

std::string ResolveNativePath(const std::string& path) {
  // The path is not normalised: '\' stays a letter of the name.
  return ResolveUtf8(path, &FoldUnicode);
}

std::string NativeFilePath(const std::string& path) {
  // When there is no '/', rfind gives npos and npos + 1 wraps to 0: "a/b" gives "a/", and "b"
  // gives "".
  return path.substr(0, path.rfind('/') + 1);
}

std::string NativeFileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string ShownName(const std::string& path) {
  // Goes through QString so that the bytes come back as UTF-8 text.
  return QString::fromUtf8(path.data(), qsizetype(path.size())).toStdString();
}

TFileState NativeFileState(const std::string& path) {
  if (path.empty()) return TFileState::Missing;
  const std::string found = ResolveNativePath(path);
  struct stat st {};
  // errno is read right after stat. EACCES means a folder on the way cannot be searched; any other
  // failure counts as missing.
  if (::stat(found.c_str(), &st) != 0) return errno == EACCES ? TFileState::Unreadable : TFileState::Missing;
  if (S_ISDIR(st.st_mode)) return TFileState::Folder;
  // Devices, FIFOs and sockets land here.
  if (!S_ISREG(st.st_mode)) return TFileState::NotAFile;
  // stat succeeding does not mean the file can be opened, so read permission is checked on its
  // own.
  if (::access(found.c_str(), R_OK) != 0) return TFileState::Unreadable;
  return st.st_size == 0 ? TFileState::Empty : TFileState::Readable;
}

bool NativeFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(fs::path(ResolveNativePath(path)), ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ToFs(ResolvePath(path)), ec);
}

std::optional<TFileStamp> NativeFileStamp(const std::string& nativePath) {
  struct stat st {};
  if (::stat(nativePath.c_str(), &st) != 0) return std::nullopt;
  // st_mtim carries nanoseconds, which operator== compares too.
  return TFileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(ToFs(ResolvePath(path)), ec);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& wildcard) {
  // The mask is folded once; each name is folded as it is met, so the case of both sides is
  // ignored.
  const std::string mask = AnsiLowerCase(wildcard);
  return ListEntries(folder, [&](const fs::directory_entry& entry, const std::string& name) {
    std::error_code ec;
    return entry.is_regular_file(ec) && MatchesMask(AnsiLowerCase(name), mask);
  });
}

std::vector<std::string> ListFolders(const std::string& folder) {
  return ListEntries(folder, [](const fs::directory_entry& entry, const std::string&) {
    std::error_code ec;
    return entry.is_directory(ec);
  });
}

std::string ProgramFolder() {
  std::error_code ec;
  // On Linux this link leads to the running executable; a failure to read it throws.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Exception("Не удаётся найти папку программы."_cp);
  // Join with "" supplies the trailing '/' the header promises.
  return Join(Utf8ToCp1251(exe.parent_path().string()), "");
}

std::string ExtractFilePath(const std::string& path) {
  return path.substr(0, NameStart(path));
}

std::string ExtractFileName(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string ExtractFileExt(const std::string& path) {
  const std::size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  // Without an extension, ExtensionDot gives npos, clamped to the size, so ext is appended:
  // "a.txt" gives "a.cml", and "a" gives "a.cml".
  return path.substr(0, std::min(ExtensionDot(path), path.size())) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (path.empty()) return "./";
  const char last = path.back();
  return last == '/' || last == '\\' ? path : path + '/';
}

namespace {

// 1048576 as "1 МБ", 65536 as "64 КБ", in the units a reader counts in.
std::string ByteCount(std::size_t bytes) {
  // Only exact multiples take a larger unit: 65536 gives 64 KB, while 1536 stays in bytes.
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return Format("%d МБ"_cp.c_str(), bytes >> 20);
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return Format("%d КБ"_cp.c_str(), bytes >> 10);
  return Format("%d байт"_cp.c_str(), bytes);
}

}  // namespace

std::string ReadTextFile(const std::string& path, std::size_t maxBytes) {
  if (!FileExists(path)) throw Exception(Format("File not found: %s", path));
  // Built once, so both size checks report the same text.
  const std::string tooLarge =
      Format("Файл %s слишком велик: в нём больше %s."_cp.c_str(), path, ByteCount(maxBytes));
  std::error_code error;
  const std::uintmax_t size = fs::file_size(fs::path(NativePath(path)), error);
  // An unknown size is no error: the read loop below still enforces the limit.
  if (!error && size > maxBytes) throw Exception(tooLarge);
  // Read no further than the limit: the file may have grown since, or its
  // size may say nothing (a file of /proc).
  std::ifstream in(fs::path(NativePath(path)), std::ios::binary);
  if (!in.is_open()) throw Exception(Format("Не удаётся прочитать файл %s."_cp.c_str(), path));
  std::string text;
  // Memory is reserved only when the size is known.
  if (!error) text.reserve(std::size_t(size));
  char block[1 << 16];
  // The last, partial block fails read() but still leaves gcount() > 0, so it is appended too.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    // Checked before appending, so the text never exceeds maxBytes.
    if (text.size() + std::size_t(in.gcount()) > maxBytes) throw Exception(tooLarge);
    text.append(block, std::size_t(in.gcount()));
  }
  // Only bad() marks a read error: eof and fail are the normal end of the loop.
  if (in.bad()) throw Exception(Format("Не удаётся прочитать файл %s."_cp.c_str(), path));
  return text;
}
