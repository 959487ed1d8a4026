#include "platform/Shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrlQuery>
#include <filesystem>

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/StrUtils.h"

namespace {

TShellHandler& Handler() {
  static TShellHandler handler;
  return handler;
}

// "scheme:..." with a scheme of two letters or more, so "C:\x" stays a path.
bool HasScheme(const std::string& target) {
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
  return scheme.match(QString::fromLatin1(target.c_str())).hasMatch();
}

bool IsWebScheme(const QString& scheme) {
  for (const char* allowed : {"http", "https", "ftp", "mailto"}) {
    if (scheme.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// A mail address keeps the fields of a message; parameters such as "attach="
// would have the mail program attach a file of the reader's to it.
QUrl WithoutAttachments(QUrl url) {
  if (url.scheme().compare("mailto", Qt::CaseInsensitive) != 0 || !url.hasQuery()) return url;
  QUrlQuery kept;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
    for (const char* field : {"to", "cc", "bcc", "subject", "body", "in-reply-to"}) {
      if (key.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) kept.addQueryItem(key, value);
    }
  }
  url.setQuery(kept);
  if (kept.isEmpty()) url.setQuery(QString());
  return url;
}

// What a "start" link may hand the desktop: documents, text, pictures, sound
// and video, the kinds a reader opens to read, look at or listen to, and whose
// usual handlers show them rather than run them. Names are exact: a script or a
// launcher is a kind of text/plain, so "inherits" would let every one through.
// Left out on purpose: HTML and help files (pages that run scripts with the
// reader's files at hand), PostScript (a program for its interpreter), disk
// images, packages, archives, installers, scripts and programs, and every type
// the MIME database does not know.
bool IsReadableType(const QMimeType& type) {
  static const QStringList allowed = {
      // documents
      "application/pdf", "image/vnd.djvu", "image/vnd.djvu+multipage", "application/epub+zip",
      "application/x-fictionbook+xml", "application/rtf", "application/vnd.oasis.opendocument.text",
      "application/vnd.oasis.opendocument.spreadsheet", "application/vnd.oasis.opendocument.presentation",
      "application/msword", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      "application/vnd.ms-excel", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
      "application/vnd.ms-powerpoint",
      "application/vnd.openxmlformats-officedocument.presentationml.presentation",
      // text
      "text/plain", "text/csv", "text/markdown",
      // pictures
      "image/png", "image/jpeg", "image/gif", "image/bmp", "image/tiff", "image/webp", "image/svg+xml",
      "image/heif", "image/avif",
      // sound
      "audio/mpeg", "audio/x-wav", "audio/vnd.wave", "audio/ogg", "audio/x-vorbis+ogg", "audio/x-opus+ogg",
      "audio/flac", "audio/x-flac", "audio/mp4", "audio/aac", "audio/x-ms-wma", "audio/midi", "audio/webm",
      // video
      "video/mp4", "video/x-msvideo", "video/x-matroska", "video/webm", "video/mpeg", "video/quicktime",
      "video/x-ms-wmv", "video/ogg", "video/3gpp", "video/x-flv"};
  if (allowed.contains(type.name())) return true;
  for (const QString& alias : type.aliases())
    if (allowed.contains(alias)) return true;
  return false;
}

// Whether the content bears out the type the name gives: it says nothing
// more precise (any bytes, no bytes, a RIFF file of sound, video or a
// picture), it is that type or a container that type is made of (a .docx is
// a zip), or it is a readable type itself.
bool ContentAgrees(const QMimeType& byName, const QMimeType& byContent) {
  const QString content = byContent.name();
  return content == "application/octet-stream" || content == "application/x-zerosize" ||
         content == "application/x-riff" || byName.inherits(content) || IsReadableType(byContent);
}

struct TOpenFile {
  int Fd;
  ~TOpenFile() {
    if (Fd >= 0) ::close(Fd);
  }
};

// "Type (mime/name)" as the desktop names it.
std::string TypeWords(const QMimeType& type) {
  return (type.comment() + " (" + type.name() + ")").toStdString();
}

// Why the file at path (absolute, resolved, with its status st) is not for
// the desktop to show, in words for the reader (UTF-8); "" for a file it may show.
std::string RefusalOf(const std::string& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "это папка, а не документ";
  if (!S_ISREG(st.st_mode)) return "это не документ, а устройство или канал";
  const TOpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.Fd < 0) return "нет прав на его чтение";
  char head[4096];
  const ssize_t got = ::read(file.Fd, head, sizeof head);
  const QByteArray data(head, int(std::max<ssize_t>(got, 0)));
  // Whatever its name, the desktop runs a program or a script.
  if (data.startsWith("\x7F"
                      "ELF") ||
      data.startsWith("MZ") || data.startsWith("#!"))
    return "это программа";
  const QMimeDatabase db;
  const QMimeType byName = db.mimeTypeForFile(QFile::decodeName(path.c_str()), QMimeDatabase::MatchExtension);
  if (!IsReadableType(byName)) return "это " + TypeWords(byName);
  if (const QMimeType byContent = db.mimeTypeForData(data); !ContentAgrees(byName, byContent))
    return "это " + TypeWords(byContent) + ", хотя имя говорит: " + TypeWords(byName);
  return "";
}

std::string AbsolutePath(const std::string& path) {
  return path.starts_with('/') ? path : std::filesystem::current_path().native() + "/" + path;
}

// The path with "..", "." and symbolic links resolved; as given when it leads nowhere.
std::string ResolvedPath(const std::string& absolute) {
  char* resolved = ::realpath(absolute.c_str(), nullptr);
  if (!resolved) return absolute;
  const std::string result = resolved;
  std::free(resolved);
  return result;
}

bool Hand(const QUrl& url) {
  if (Handler()) return Handler()(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace

QUrl ShellUrl(const std::string& target, const std::string& folder) {
  if (HasScheme(target)) {
    const QUrl url(Cp1251ToQString(target));
    if (url.isValid() && IsWebScheme(url.scheme())) return WithoutAttachments(url);
    throw Exception(Format("Адрес %s не может быть открыт"_cp.c_str(), target));
  }
  const std::string base = folder.empty() ? "" : IncludeTrailingPathDelimiter(NormalizePath(folder));
  const std::string path = NormalizePath(target);
  const std::string joined = !path.empty() && path[0] == '/' ? path : base + path;
  const QString native = QString::fromStdString(NativePath(joined));
  return QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(native)));
}

bool ShellOpen(const std::string& target, const std::string& folder) {
  const QUrl url = ShellUrl(target, folder);
  if (!url.isLocalFile()) return Hand(url);
  return ShellOpenFile(url.toLocalFile().toStdString());
}

bool ShellOpenFile(const std::string& path) {
  const std::string given = AbsolutePath(path);
  // The opener gets the file itself: no ".." to climb out of the document's
  // folder, no link standing for something else.
  const std::string resolved = ResolvedPath(given);
  struct stat st {};
  if (::stat(resolved.c_str(), &st) != 0) throw EShownError(Format("Файл %s отсутствует", given));
  if (const std::string refusal = RefusalOf(resolved, st); !refusal.empty()) {
    const std::string shown = resolved == given ? given : given + " (" + resolved + ")";
    throw EShownError(
        Format("Ссылка не открыта: файл %s - %s. Ссылка в документе открывает только "
               "документы, тексты, картинки, звук и видео.",
               shown, refusal));
  }
  // Built from the bytes, so a name that is no UTF-8 reaches the handler unchanged.
  return Hand(QUrl::fromEncoded("file://" + QByteArray::fromStdString(resolved).toPercentEncoding("/")));
}

void SetShellHandler(TShellHandler handler) {
  Handler() = std::move(handler);
}
