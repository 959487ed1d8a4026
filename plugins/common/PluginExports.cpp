// The exports of the viewer's plug-in contract over one format backend. Each
// export checks every handle, pointer and size it is given, and lets no
// exception out: a failure is logged and answered with the failure result.

#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/Cp1251.h"
#include "plugins/common/BackendDocument.h"
#include "plugins/common/BookOutline.h"
#include "plugins/common/DocumentFile.h"
#include "plugins/common/PixelWriter.h"

// C linkage and default visibility let the viewer find each export by its plain name.
#define FOLIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Far beyond any zoom a screen or printer needs, and within what the
// renderers handle in their integer arithmetic.
constexpr int64_t kMaxSide = FOLIO_MAX_PAGE_SIDE;
// One blit of 64 million pixels takes 256 MB on our side.
constexpr int64_t kMaxBlitPixels = int64_t(64) << 20;

// Null until SetupPlugin, so BackendLog drops every message sent before it.
TPluginLogProc logProc = nullptr;

// Pages and contexts share their document: the viewer destroys a document
// before the pages it still holds, and those must stay usable until then.
struct TDocumentState {
  // Made with the state; Open is called on it later, by OpenNamed.
  std::unique_ptr<TBackendDocument> Backend = CreateBackendDocument();
  // Set only after Open succeeded and the document has pages, so a failed open can be retried on
  // the same handle.
  bool Opened = false;
  // Built on the first GetTableOfContents and kept; an empty value means it is not built yet.
  std::string Toc;
};

struct TPageState {
  // Holds the document state alive after DestroyDocument has dropped its handle.
  std::shared_ptr<TDocumentState> Document;
  std::unique_ptr<TBackendPage> Backend;
  TPageGeometry Geometry;
  // The render size in pixels: the native size at creation, changed by SetPageSize; Blit
  // rectangles must lie inside it.
  int64_t Width = 0;
  int64_t Height = 0;
  int32_t Code = FOLIO_PIXELS_RGBX;
};

// One page's text and links, loaded by SetupContext; Page 0 means none is loaded.
struct TContextState {
  std::shared_ptr<TDocumentState> Document;
  int Page = 0;
  TPageText Text;
  std::vector<TPageLink> Links;
};

void Require(bool condition, const char* message) {
  if (!condition) throw Exception(message);
}

// Handles are the objects' addresses; only those handed out and not yet
// taken back are accepted.
template <typename T>
class THandles {
 public:
  explicit THandles(const char* kind) : kind_(kind) {}

  // The key is the object's address, which stays unique while the map holds the object.
  TPluginHandle Add(std::shared_ptr<T> object) {
    const auto handle = reinterpret_cast<TPluginHandle>(object.get());
    objects_[handle] = std::move(object);
    return handle;
  }

  T& Get(TPluginHandle handle) const { return *Shared(handle); }

  // The reference points into the map and stays valid until the handle is removed.
  const std::shared_ptr<T>& Shared(TPluginHandle handle) const {
    const auto found = objects_.find(handle);
    if (found == objects_.end()) throw Exception(std::string("Unknown ") + kind_ + " handle");
    return found->second;
  }

  // Shared runs first so that an unknown handle throws rather than passing silently; erasing drops
  // only the table's reference.
  void Remove(TPluginHandle handle) {
    Shared(handle);
    objects_.erase(handle);
  }

 private:
  const char* kind_;
  std::map<TPluginHandle, std::shared_ptr<T>> objects_;
};

// One table per kind of handle, shared by every export.
THandles<TDocumentState> documents("document");
THandles<TPageState> pages("page");
THandles<TContextState> contexts("context");

void Log(const char* operation, const std::string& message) {
  BackendLog(std::string(BackendFormat()) + ": " + operation + ": " + message);
}

// The library's messages during the call in progress on this thread.
thread_local long long libraryMessages = 0;
// Why the last call on this thread failed, for the reader (UTF-8).
thread_local std::string lastFailure;

// Counts the library's messages of one call into the plug-in, from none.
class TLibraryMessageCount {
 public:
  // Starts each call into the plug-in at zero.
  TLibraryMessageCount() { libraryMessages = 0; }
  ~TLibraryMessageCount() {
    // Only messages past kMaxLibraryMessages are counted as left out: three past the limit log "3
    // more messages left out".
    const long long left = libraryMessages - kMaxLibraryMessages;
    if (left > 0)
      BackendLog(std::string(BackendFormat()) + ": " + std::to_string(left) + " more messages left out");
    libraryMessages = 0;
  }
  TLibraryMessageCount(const TLibraryMessageCount&) = delete;
  TLibraryMessageCount& operator=(const TLibraryMessageCount&) = delete;
};

// Resets the failure text, runs body and turns every exception into failure. EOtherFormat leaves
// neither a log line nor failure text; EReaderError keeps its reader message for
// GetLastFailureUtf8.
template <typename Result, typename Body>
Result Guard(const char* operation, Result failure, Body body) noexcept {
  // Declared first so that its destructor reports the cut messages after body and the handlers
  // have finished.
  const TLibraryMessageCount messages;
  lastFailure.clear();
  try {
    return body();
  } catch (const EOtherFormat&) {
  } catch (const EReaderError& error) {
    lastFailure = error.Reader();
    Log(operation, error.what());
  } catch (const std::exception& error) {
    Log(operation, error.what());
  } catch (...) {
    Log(operation, "unexpected failure");
  }
  return failure;
}

// Throws for an unknown handle and for a document not opened.
TDocumentState& OpenedDocument(TPluginHandle handle) {
  TDocumentState& document = documents.Get(handle);
  Require(document.Opened, "The document is not open");
  return document;
}

// Page numbers are 1-based, from 1 to PageCount.
void CheckPage(const TDocumentState& document, int32_t page) {
  Require(page >= 1 && page <= document.Backend->PageCount(), "The page number is outside the document");
}

// The size a mode makes of the asked one, by the page's proportions.
std::pair<int64_t, int64_t> FittedSize(const TPageState& page, int64_t width, int64_t height, int32_t mode) {
  // CreatePage has already refused a zero WidthMm. For 210 x 297 mm, fitting the width 1000 gives
  // llround(1414.29) = 1414, and fitting the height 1414 gives back 1000.
  const double ratio = page.Geometry.HeightMm / page.Geometry.WidthMm;
  switch (mode) {
    case FOLIO_SIZE_FIT_WIDTH:
      return {width, std::llround(double(width) * ratio)};
    case FOLIO_SIZE_FIT_HEIGHT:
      return {std::llround(double(height) / ratio), height};
    case FOLIO_SIZE_EXACT:
      return {width, height};
    default:
      throw Exception("Unknown size mode " + std::to_string(mode));
  }
}

// The arithmetic is in 64 bits, so a huge rectangle cannot overflow. 8000 x 9000 = 72,000,000
// pixels is refused, being above 67,108,864.
QRect CheckedArea(const TPageState& page, const TBlitRec& target) {
  Require(target.One == 1, "The blit record is not one the viewer made");
  Require(target.Left >= 0 && target.Top >= 0 && target.Right <= page.Width && target.Bottom <= page.Height,
          "The rectangle lies outside the page");
  Require(target.Left < target.Right && target.Top < target.Bottom, "The rectangle is empty");
  const int64_t pixels = int64_t(target.Right - target.Left) * (target.Bottom - target.Top);
  Require(pixels <= kMaxBlitPixels, "The rectangle is too large to render at once");
  return QRect(target.Left, target.Top, target.Right - target.Left, target.Bottom - target.Top);
}

void Paint(const QImage& picture, const QRect& area, const TBlitRec& target) {
  // For the device pixel format, Device is taken as the viewer's QPainter, and the picture is
  // drawn at the area's top-left.
  auto* painter = static_cast<QPainter*>(target.Device);
  Require(painter && painter->isActive(), "The target has no active painter");
  painter->drawImage(area.topLeft(), picture);
}

// Null or a size of 0 or less writes nothing; otherwise the text is cut to size-1 bytes and ends
// in a NUL: "abcdef" with size 4 gives "abc".
void CopyText(const std::string& text, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const std::size_t n = std::min(text.size(), std::size_t(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

// NaN fails the comparison and clamps to INT32_MAX, like any value that large; negatives give 0,
// and 2.5 rounds to 3.
int NativePixels(double pixels) {
  if (!(pixels < double(INT32_MAX))) return INT32_MAX;  // NaN as well
  if (pixels < 0) return 0;
  return int(std::lround(pixels));
}

void BackendLog(const std::string& message) {
  // A newline is appended, and both leading arguments are 0.
  if (logProc) logProc(0, 0, (message + "\n").c_str());
}

bool TakeLibraryMessage() {
  // True for the first kMaxLibraryMessages messages of a call; it keeps counting past them for the
  // summary.
  return ++libraryMessages <= kMaxLibraryMessages;
}

QString DisplayPath(const std::string& path) {
  return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

// The file is open only for this read and is closed when the temporary goes.
QByteArray ReadDocumentFile(const std::string& path, qsizetype limit) {
  return TDocumentFile(path).Read(limit);
}

// The path is converted to cp1251 for the log.
void LogOutlineCut(const QString& path) {
  BackendLog(std::string(BackendFormat()) + ": the outline of [" + QStringToCp1251(path) +
             "] nests more than " + std::to_string(kMaxOutlineDepth) +
             " levels deep; the deeper entries are left out");
}

FOLIO_EXPORT int32_t GetLastFailureUtf8(char* buffer, int32_t size) {
  // Not through Guard, which would forget the failure it is asked about.
  CopyText(lastFailure, buffer, size);
  // Returns the full length, not the number of bytes copied, so the caller can tell when the text
  // was cut.
  return int32_t(std::min<std::size_t>(lastFailure.size(), INT32_MAX));
}

FOLIO_EXPORT const TPluginFormatDesc* GetPluginDescription() {
  // Static, so the pointer stays valid; the null entry ends the list.
  static const TPluginFormatDesc formats[] = {{BackendFormat(), 0, 0, 0}, {nullptr, 0, 0, 0}};
  return formats;
}

FOLIO_EXPORT int32_t GetPluginVersion() {
  return FOLIO_PLUGIN_INTERFACE_VERSION;
}

FOLIO_EXPORT TPluginBool SetupPlugin(const TPluginSetupRec* setup) {
  return Guard("SetupPlugin", 0, [&] {
    Require(setup, "No setup record");
    // The log callback is taken from here on.
    logProc = setup->Log;
    return 1;
  });
}

FOLIO_EXPORT TPluginHandle CreateDocument() {
  // The template argument is given because the literal 0 alone would make Result int.
  return Guard<TPluginHandle>("CreateDocument", 0,
                              [] { return documents.Add(std::make_shared<TDocumentState>()); });
}

FOLIO_EXPORT void DestroyDocument(TPluginHandle handle) {
  Guard("DestroyDocument", 0, [&] {
    // Handle 0 is ignored. Pages and contexts keep the state alive until they go.
    if (handle != 0) documents.Remove(handle);
    return 0;
  });
}

FOLIO_EXPORT TPluginBool SetupDocument(TPluginHandle handle, TDocumentSetupRec* setup) {
  return Guard("SetupDocument", 0, [&] {
    // Only the handle and the record are checked; nothing is stored.
    documents.Get(handle);
    Require(setup, "No document setup record");
    return 1;
  });
}

namespace {

// path is the name as the viewer handed it over (for the log); decode gives the bytes it names.
TPluginBool OpenNamed(const char* exportName, TPluginHandle handle, const char* path,
                      std::string (*decode)(const char*)) {
  // Errors are wrapped with the name as it was handed over. EOtherFormat passes through unchanged
  // so that Guard stays silent, and EReaderError keeps its reader text.
  return Guard(exportName, 0, [&] {
    TDocumentState& document = documents.Get(handle);
    Require(path, "No file name");
    Require(!document.Opened, "The document is open already");
    try {
      document.Backend->Open(decode(path));
    } catch (const EOtherFormat&) {
      throw;
    } catch (const EReaderError& error) {
      throw EReaderError(std::string("Cannot open [") + path + "]: " + error.what(), error.Reader());
    } catch (const std::exception& error) {
      throw Exception(std::string("Cannot open [") + path + "]: " + error.what());
    }
    // Checked before Opened is set, so a document without pages stays unopened.
    Require(document.Backend->PageCount() > 0, "The document has no pages");
    document.Opened = true;
    return 1;
  });
}

// OpenDocument gets a cp1251 name, which is converted to UTF-8 bytes.
std::string FromCp1251(const char* path) {
  return Cp1251ToUtf8(path);
}

// OpenDocumentUtf8 passes the bytes through unchanged.
std::string FromFileSystem(const char* path) {
  return path;
}

}  // namespace

FOLIO_EXPORT TPluginBool OpenDocument(TPluginHandle handle, const char* path) {
  return OpenNamed("OpenDocument", handle, path, &FromCp1251);
}

FOLIO_EXPORT TPluginBool OpenDocumentUtf8(TPluginHandle handle, const char* path) {
  return OpenNamed("OpenDocumentUtf8", handle, path, &FromFileSystem);
}

FOLIO_EXPORT int32_t GetPageCount(TPluginHandle handle) {
  return Guard("GetPageCount", 0, [&] { return OpenedDocument(handle).Backend->PageCount(); });
}

FOLIO_EXPORT TPluginBool CreatePage(TPluginHandle handle, int32_t number, TPageInfo* info) {
  return Guard("CreatePage", 0, [&] {
    Require(info, "No page record");
    TDocumentState& document = OpenedDocument(handle);
    CheckPage(document, number);
    auto page = std::make_shared<TPageState>();
    page->Document = documents.Shared(handle);
    // The geometry is read and the page loaded before its size is checked.
    page->Geometry = document.Backend->Geometry(number);
    page->Backend = document.Backend->LoadPage(number);
    const TPageGeometry& geometry = page->Geometry;
    Require(geometry.WidthMm > 0 && geometry.HeightMm > 0 && geometry.NativeWidth > 0 &&
                geometry.NativeHeight > 0,
            "The page has no size");
    // What a file claims is checked before anything is made of it.
    if (geometry.NativeWidth > kMaxSide || geometry.NativeHeight > kMaxSide)
      throw Exception("Page " + std::to_string(number) + " claims " + std::to_string(geometry.NativeWidth) +
                      " x " + std::to_string(geometry.NativeHeight) + " pixels; pages of more than " +
                      std::to_string(kMaxSide) + " pixels a side are refused");
    page->Width = geometry.NativeWidth;
    page->Height = geometry.NativeHeight;
    *info = TPageInfo{};
    info->Width = geometry.WidthMm;
    info->Height = geometry.HeightMm;
    // Points into the page state's Geometry, so it stays valid until DestroyPage.
    info->Caption = geometry.Caption.c_str();
    info->PixelFormat = page->Code;
    info->NativeWidth = geometry.NativeWidth;
    info->NativeHeight = geometry.NativeHeight;
    // The handle is made last, so a page that fails a check is never registered.
    info->Page = pages.Add(std::move(page));
    return 1;
  });
}

FOLIO_EXPORT void DestroyPage(TPluginHandle handle) {
  Guard("DestroyPage", 0, [&] {
    pages.Remove(handle);
    return 0;
  });
}

// Answers with the accepted code, or 0 when the handle or the code is refused.
FOLIO_EXPORT int32_t SetPagePixelFormat(TPluginHandle handle, int32_t code) {
  return Guard("SetPagePixelFormat", 0, [&] {
    TPageState& page = pages.Get(handle);
    Require(IsPixelFormat(code), "Unknown pixel format");
    page.Code = code;
    return code;
  });
}

// width and height are in and out: FitWidth with 1000 on a 210 x 297 mm page writes back 1000 and
// 1414.
FOLIO_EXPORT TPluginBool SetPageSize(TPluginHandle handle, int32_t* width, int32_t* height, int32_t mode) {
  return Guard("SetPageSize", 0, [&] {
    TPageState& page = pages.Get(handle);
    Require(width && height, "No size to set");
    const auto [w, h] = FittedSize(page, *width, *height, mode);
    Require(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide, "The page size is out of range");
    *width = int32_t(page.Width = w);
    *height = int32_t(page.Height = h);
    return 1;
  });
}

FOLIO_EXPORT int32_t Blit(TPluginHandle handle, const TBlitRec* target) {
  return Guard("Blit", 0, [&] {
    TPageState& page = pages.Get(handle);
    Require(target, "No blit record");
    const QRect area = CheckedArea(page, *target);
    const QSize size(int(page.Width), int(page.Height));
    // RenderRows may write the pixels itself; when it returns false, the image path below is
    // taken. The device format always takes the image path.
    if (page.Code != FOLIO_PIXELS_DEVICE && page.Backend->RenderRows(area, size, page.Code, *target))
      return 1;
    // The rendered area is laid over white at the area's size before it is painted or written.
    const QImage picture = OverWhite(page.Backend->Render(area, size), area.size());
    if (page.Code == FOLIO_PIXELS_DEVICE)
      Paint(picture, area, *target);
    else
      WritePixels(picture, page.Code, *target);
    return 1;
  });
}

FOLIO_EXPORT TPluginBool CreateContext(TPluginHandle handle, TContextRec* record) {
  return Guard("CreateContext", 0, [&] {
    Require(record, "No context record");
    OpenedDocument(handle);
    auto context = std::make_shared<TContextState>();
    context->Document = documents.Shared(handle);
    record->Context = contexts.Add(std::move(context));
    // The cookie is the context handle, which SetupContext checks against its record.
    record->Cookie = record->Context;
    return 1;
  });
}

FOLIO_EXPORT void DestoryContext(TPluginHandle handle) {
  Guard("DestoryContext", 0, [&] {
    // Contexts are removed through this export under its name as it stands.
    contexts.Remove(handle);
    return 0;
  });
}

FOLIO_EXPORT void SetupContext(TPluginHandle handle, const TContextSetupRec* setup) {
  Guard("SetupContext", 0, [&] {
    TContextState& context = contexts.Get(handle);
    Require(setup, "No context setup record");
    Require(setup->Cookie == handle, "The context setup record belongs to another context");
    // Cleared before loading, so a bad page or a backend failure leaves the context empty with
    // Page 0 rather than keeping the old page's text.
    context.Page = 0;
    context.Text = {};
    context.Links = {};
    TBackendDocument& backend = *context.Document->Backend;
    CheckPage(*context.Document, setup->Page);
    context.Text = backend.Text(setup->Page);
    context.Links = backend.Links(setup->Page);
    context.Page = setup->Page;
    return 0;
  });
}

FOLIO_EXPORT int32_t GetText(TPluginHandle handle, const char** text, int32_t* length) {
  return Guard("GetText", 0, [&] {
    const TContextState& context = contexts.Get(handle);
    Require(text && length, "No place for the text");
    *text = context.Text.Text.c_str();
    *length = int32_t(context.Text.Text.size());
    return 1;
  });
}

FOLIO_EXPORT TPluginBool GetTableOfContents(TPluginHandle handle, const char** text, int32_t* length) {
  return Guard("GetTableOfContents", 0, [&] {
    TDocumentState& document = OpenedDocument(handle);
    Require(text && length, "No place for the book description");
    // An outline that yields empty XML is rebuilt on every call.
    if (document.Toc.empty()) document.Toc = BookDescriptionXml(document.Backend->Outline());
    *text = document.Toc.c_str();
    *length = int32_t(document.Toc.size());
    return 1;
  });
}

FOLIO_EXPORT void ReadRects(TPluginHandle handle, TPluginRect* rects, int32_t first, int32_t count) {
  Guard("ReadRects", 0, [&] {
    const TContextState& context = contexts.Get(handle);
    Require(rects && first >= 0 && count >= 0, "No place for the rectangles");
    const auto& all = context.Text.Rects;
    // Copies from first and stops at the end of the list; entries of rects past it are left
    // untouched.
    for (std::size_t i = 0; i < std::size_t(count) && std::size_t(first) + i < all.size(); ++i)
      rects[i] = all[std::size_t(first) + i];
    return 0;
  });
}

FOLIO_EXPORT int32_t ReadActiveRectsCount(TPluginHandle handle) {
  return Guard("ReadActiveRectsCount", 0, [&] { return int32_t(contexts.Get(handle).Links.size()); });
}

namespace {

// Two calls make one read. With points null, only the vertex count is written; then an array of
// that count gets the vertices and the link text in the spelling chosen by the member pointer.
int32_t ReadLinkArea(const char* exportName, std::string TLinkText::*spelling, TPluginHandle handle,
                     int32_t index, int32_t* count, TPluginPoint* points, char* text, int32_t textSize) {
  return Guard(exportName, 0, [&] {
    const TContextState& context = contexts.Get(handle);
    Require(count, "No place for the vertex count");
    Require(index >= 0 && std::size_t(index) < context.Links.size(), "No link area of that number");
    const TPageLink& link = context.Links[std::size_t(index)];
    const auto vertices = int32_t(link.Points.size());
    if (!points) {
      *count = vertices;
      return 1;
    }
    // The array was sized for the count we told; any other count is not ours to fill.
    Require(*count == vertices, "The vertex array has another size than the area");
    std::copy(link.Points.begin(), link.Points.end(), points);
    CopyText(link.Text.*spelling, text, textSize);
    return 1;
  });
}

}  // namespace

FOLIO_EXPORT int32_t ReadActiveRects(TPluginHandle handle, int32_t index, int32_t* count,
                                     TPluginPoint* points, char* text, int32_t textSize) {
  // The cp1251 spelling.
  return ReadLinkArea("ReadActiveRects", &TLinkText::Ansi, handle, index, count, points, text, textSize);
}

FOLIO_EXPORT int32_t ReadActiveRectsUtf8(TPluginHandle handle, int32_t index, int32_t* count,
                                         TPluginPoint* points, char* text, int32_t textSize) {
  // The file system's spelling.
  return ReadLinkArea("ReadActiveRectsUtf8", &TLinkText::Native, handle, index, count, points, text,
                      textSize);
}
