/*
 * Feeds a DjVu file to djvulibre from memory and turns its asynchronous jobs into blocking calls:
 * each query loops on Pump until the decoder reports a result, and Pump handles error messages and
 * requests for component files along the way. Serve answers those requests from files beside the
 * document and caches them in parts_, so each file is read once. Errors recorded in lastError_ and
 * failedPart_ feed Fail, which builds the exception for a page. The constructor releases what it
 * created before throwing, because the destructor does not run for a constructor that throws.
 */
#include "plugins/djvu/DjvuSession.h"

#include "platform/StrUtils.h"
#include "plugins/common/BackendDocument.h"

namespace {

// One mebibyte (1 << 20 = 1048576 bytes) is the size of each piece streamed to the decoder and of
// the single buffer reused for every read.
constexpr qint64 kStreamPiece = 1 << 20;

}  // namespace

TDjvuSession::TDjvuSession(const TDocumentFile& file, const std::string& folder) : folder_(folder) {
  context_ = ddjvu_context_create("Folioscope");
  if (!context_) throw Exception("The DjVu decoder cannot start");
  // Fed from memory: the decoder would read the file again for every page,
  // which fails once the file is deleted or replaced while it is open.
  document_ = ddjvu_document_create(context_, nullptr, 0);
  if (!document_) {
    ddjvu_context_release(context_);
    throw Exception("The DjVu decoder cannot start");
  }
  // In pieces: the file is never held twice, once here and once by the decoder.
  QByteArray piece(kStreamPiece, Qt::Uninitialized);
  qint64 got = 0;
  // The loop stops at the file size or when ReadAt returns zero or a negative count; at advances
  // by the bytes actually read, so a short read is resumed where it ended.
  for (qint64 at = 0; at < file.Size() && (got = file.ReadAt(at, piece.data(), kStreamPiece)) > 0; at += got)
    ddjvu_stream_write(document_, 0, piece.constData(), (unsigned long)got);
  // Stream 0 is closed with its stop flag set only when the last read failed (got < 0), so the
  // decoder treats the data as broken rather than complete.
  ddjvu_stream_close(document_, 0, got < 0 ? 1 : 0);
  while (!ddjvu_document_decoding_done(document_)) Pump(true);
  // lastError_ was filled by Pump while waiting; both handles are released here because a throwing
  // constructor never reaches the destructor.
  if (ddjvu_document_decoding_error(document_)) {
    ddjvu_document_release(document_);
    ddjvu_context_release(context_);
    throw Exception("The DjVu document is damaged" + (lastError_.empty() ? "" : ": " + lastError_));
  }
}

TDjvuSession::~TDjvuSession() {
  ddjvu_document_release(document_);
  ddjvu_context_release(context_);
}

// Only error messages and new-stream requests for non-zero stream ids are acted on, since stream 0
// is the document the constructor already fed; each message is popped only after it is handled,
// while its data is still in place.
void TDjvuSession::Pump(bool wait) {
  if (wait) ddjvu_message_wait(context_);
  while (const ddjvu_message_t* message = ddjvu_message_peek(context_)) {
    if (message->m_any.tag == DDJVU_ERROR && message->m_error.message) lastError_ = message->m_error.message;
    if (message->m_any.tag == DDJVU_NEWSTREAM && message->m_newstream.streamid != 0) Serve(*message);
    ddjvu_message_pop(context_);
  }
}

void TDjvuSession::Serve(const ddjvu_message_t& request) {
  const int stream = request.m_newstream.streamid;
  const std::string name = request.m_newstream.name ? request.m_newstream.name : "";
  try {
    // A component is a file beside the document, named without folders.
    if (name.empty() || name.find('/') != std::string::npos)
      throw Exception("The document names a component file outside its folder");
    auto kept = parts_.find(name);
    // The file is read on the first request only; if ReadDocumentFile throws, the catch below
    // records the miss.
    if (kept == parts_.end()) kept = parts_.emplace(name, ReadDocumentFile(folder_ + name)).first;
    ddjvu_stream_write(document_, stream, kept->second.constData(), (unsigned long)kept->second.size());
    ddjvu_stream_close(document_, stream, 0);
  } catch (const Exception& e) {
    lastError_ = name + ": " + e.Message();
    failedPart_ = name;
    // Closing with the stop flag set tells the decoder that this stream will bring no data, so it
    // stops waiting for it.
    ddjvu_stream_close(document_, stream, 1);
  }
}

// lastError_ is cleared so the next failure does not repeat it; failedPart_ names a file missed
// during the current PageInfo or DecodedPage call, because both clear it first.
void TDjvuSession::Fail(const std::string& what, int page) {
  const std::string log = what + (lastError_.empty() ? "" : ": " + lastError_);
  lastError_.clear();
  if (!Indirect()) throw EReaderError(log, "данные страницы в файле документа повреждены");
  // The file the decoder just failed to get, else the page's own.
  const std::string part = failedPart_.empty() ? FileOfPage(page) : failedPart_;
  throw EReaderError(log, "нет файла «" + part + "», части документа из его папки, или этот файл повреждён");
}

// Scans the file entries for a page-type entry ('P') with the given 0-based pageno; an entry
// without an id also gives "".
std::string TDjvuSession::FileOfPage(int page) const {
  const int files = ddjvu_document_get_filenum(document_);
  for (int i = 0; i < files; ++i) {
    ddjvu_fileinfo_t info{};
    if (ddjvu_document_get_fileinfo(document_, i, &info) == DDJVU_JOB_OK && info.type == 'P' &&
        info.pageno == page)
      return info.id ? info.id : "";
  }
  return "";
}

// A status below DDJVU_JOB_OK means the job is still running, so the loop keeps pumping; a failed
// or stopped job, or a zero width, height or dpi, goes to Fail, so callers may divide by dpi.
ddjvu_pageinfo_t TDjvuSession::PageInfo(int page) {
  failedPart_.clear();
  ddjvu_pageinfo_t info{};
  ddjvu_status_t status;
  while ((status = ddjvu_document_get_pageinfo(document_, page, &info)) < DDJVU_JOB_OK) Pump(true);
  if (status >= DDJVU_JOB_FAILED || info.width <= 0 || info.height <= 0 || info.dpi <= 0)
    Fail("Page " + std::to_string(page + 1) + " is damaged", page);
  return info;
}

// The caller owns the returned page and must release it; on a decoding error it is released here
// before Fail throws.
ddjvu_page_t* TDjvuSession::DecodedPage(int page) {
  failedPart_.clear();
  ddjvu_page_t* decoded = ddjvu_page_create_by_pageno(document_, page);
  if (!decoded) Fail("Page " + std::to_string(page + 1) + " cannot be read", page);
  while (!ddjvu_page_decoding_done(decoded)) Pump(true);
  if (ddjvu_page_decoding_error(decoded)) {
    ddjvu_page_release(decoded);
    Fail("Page " + std::to_string(page + 1) + " is damaged", page);
  }
  return decoded;
}

// miniexp_dummy means the data is not decoded yet; the result may still be miniexp_nil when the
// page or document has none.
template <typename Query>
miniexp_t TDjvuSession::WaitForExpression(Query query) {
  miniexp_t expression;
  while ((expression = query()) == miniexp_dummy) Pump(true);
  return expression;
}

miniexp_t TDjvuSession::PageText(int page) {
  // "char" asks for hidden text down to character zones where the file has them.
  return WaitForExpression([&] { return ddjvu_document_get_pagetext(document_, page, "char"); });
}

miniexp_t TDjvuSession::PageAnnotations(int page) {
  return WaitForExpression([&] { return ddjvu_document_get_pageanno(document_, page); });
}

miniexp_t TDjvuSession::Outline() {
  return WaitForExpression([&] { return ddjvu_document_get_outline(document_); });
}

// Each page entry's id, name and title are compared in that order, and the first entry that
// matches wins.
int TDjvuSession::PageOfFile(const std::string& id) {
  const int files = ddjvu_document_get_filenum(document_);
  for (int i = 0; i < files; ++i) {
    ddjvu_fileinfo_t info{};
    if (ddjvu_document_get_fileinfo(document_, i, &info) != DDJVU_JOB_OK || info.type != 'P') continue;
    for (const char* name : {info.id, info.name, info.title})
      if (name && id == name) return info.pageno;
  }
  return -1;
}
