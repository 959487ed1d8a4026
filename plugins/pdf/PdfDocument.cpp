/*
 * Opens PDF files through Poppler and serves page geometry, pictures, text, links and the outline,
 * with sizes in millimetres. OpenPdf builds a shared TPdfSource holding the device, the file and
 * the Poppler document; each TPdfPage keeps a reference to it, so the source outlives every page
 * made from it. Page numbers arrive 1-based and Page turns them 0-based for Poppler, checking
 * before each page that the file has not changed. Text boxes come in points and are converted with
 * kMmPerPoint, while link areas come as fractions of the page and are scaled by its size in
 * millimetres.
 */
#include "plugins/pdf/PdfDocument.h"

#include <poppler-link.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "platform/Cp1251.h"
#include "plugins/common/LinkNames.h"
#include "plugins/common/LinkText.h"
#include "plugins/common/PageTextBuilder.h"

namespace {

// A point is 1/72 inch, so 25.4 / 72 ≈ 0.3528 mm; an A4 width of 595 points gives about 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72;
// 96 pixels per inch against 72 points per inch gives 4/3; a 595-point page is 793.3 pixels wide
// before NativePixels.
constexpr double kScreenPixelsPerPoint = 96.0 / 72;

class TPdfPage : public TBackendPage {
 public:
  TPdfPage(std::shared_ptr<TPdfSource> source, std::unique_ptr<Poppler::Page> page)
      : source_(std::move(source)), page_(std::move(page)) {}

  // The resolution is worked out per axis as 72 times the target pixels over the page points; a
  // 612-point-wide page drawn 1224 pixels wide renders at 144 dpi, and area selects the window in
  // those pixels.
  QImage Render(const QRect& area, const QSize& size) override {
    const QSizeF points = page_->pageSizeF();
    const QImage image =
        page_->renderToImage(72.0 * size.width() / points.width(), 72.0 * size.height() / points.height(),
                             area.x(), area.y(), area.width(), area.height());
    // A file changed under the page gives no picture of what it holds now.
    source_->File->CheckUnchanged();
    // A null image from Poppler becomes an exception rather than an empty picture.
    if (image.isNull()) throw Exception("The page cannot be rendered");
    return image;
  }

 private:
  std::shared_ptr<TPdfSource> source_;
  std::unique_ptr<Poppler::Page> page_;
};

// Each edge is converted on its own, keeping QRectF's left, top, right and bottom in that order.
TPluginRect Millimetres(const QRectF& points) {
  return {points.left() * kMmPerPoint, points.top() * kMmPerPoint, points.right() * kMmPerPoint,
          points.bottom() * kMmPerPoint};
}

// Poppler's messages reach the log only when TakeLibraryMessage returns true, prefixed with "pdf:
// " and converted to Cp1251.
void ToLog(const QString& message, const QVariant&) {
  if (TakeLibraryMessage()) BackendLog("pdf: " + QStringToCp1251(message));
}

// Poppler reads an item's children only when asked, so nothing below the
// depth limit is ever read.
std::vector<TOutlineItem> OutlineItems(const QVector<Poppler::OutlineItem>& items, int depth, bool& cut) {
  std::vector<TOutlineItem> result;
  for (const Poppler::OutlineItem& item : items) {
    TOutlineItem entry;
    entry.Title = item.name().toStdString();
    const auto destination = item.destination();
    // Only destinations inside this document set Page; items that point to another file keep the
    // default.
    if (destination && item.externalFileName().isEmpty()) entry.Page = destination->pageNumber();
    // cut records that children existed at the depth limit and were dropped; depth starts at 1, so
    // items at kMaxOutlineDepth keep no children.
    if (item.hasChildren() && depth == kMaxOutlineDepth) cut = true;
    if (item.hasChildren() && depth < kMaxOutlineDepth)
      entry.Children = OutlineItems(item.children(), depth + 1, cut);
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace

const char* BackendFormat() {
  return "pdf";
}

std::unique_ptr<TBackendDocument> CreateBackendDocument() {
  return std::make_unique<TPdfDocument>();
}

std::shared_ptr<TPdfSource> OpenPdf(std::shared_ptr<const TDocumentFile> file) {
  // Poppler's own complaints about damaged files belong in the viewer's log.
  static const bool routed = (Poppler::setDebugErrorFunction(ToLog, QVariant()), true);
  (void)routed;
  auto source = std::make_shared<TPdfSource>();
  source->Device = DocumentDevice(file);
  source->File = std::move(file);
  // Read where a page needs it: a scanned book of hundreds of megabytes
  // opens at once and costs no more memory than its pages shown.
  source->Document = Poppler::Document::load(source->Device.get());
  if (!source->Document) throw Exception("The file is no readable PDF document");
  // A locked document is refused even though Poppler could open it, since its pages cannot be read
  // without the password.
  if (source->Document->isLocked()) throw Exception("The document is protected by a password");
  source->Document->setRenderHint(Poppler::Document::Antialiasing);
  source->Document->setRenderHint(Poppler::Document::TextAntialiasing);
  return source;
}

void TPdfDocument::Open(const std::string& path) {
  source_ = OpenPdf(std::make_shared<const TDocumentFile>(path));
  path_ = path;
}

int TPdfDocument::PageCount() const {
  return source_ ? source_->Document->numPages() : 0;
}

// number is 1-based; the file is checked before every page, and a null page from Poppler becomes
// an exception.
std::unique_ptr<Poppler::Page> TPdfDocument::Page(int number) const {
  source_->File->CheckUnchanged();
  std::unique_ptr<Poppler::Page> page = source_->Document->page(number - 1);
  if (!page) throw Exception("Page " + std::to_string(number) + " cannot be read");
  return page;
}

TPageGeometry TPdfDocument::Geometry(int page) {
  const std::unique_ptr<Poppler::Page> pdfPage = Page(page);
  const QSizeF points = pdfPage->pageSizeF();
  const QString label = pdfPage->label();
  // The page label is preferred; when it is empty, the 1-based number is shown instead.
  return {points.width() * kMmPerPoint, points.height() * kMmPerPoint,
          NativePixels(points.width() * kScreenPixelsPerPoint),
          NativePixels(points.height() * kScreenPixelsPerPoint),
          label.isEmpty() ? std::to_string(page) : QStringToCp1251(label)};
}

std::unique_ptr<TBackendPage> TPdfDocument::LoadPage(int page) {
  return std::make_unique<TPdfPage>(source_, Page(page));
}

TPageText TPdfDocument::Text(int page) {
  TPageTextBuilder builder;
  for (const auto& word : Page(page)->textList()) {
    const QString text = word->text();
    std::vector<TPluginRect> rects;
    for (qsizetype i = 0; i < text.size(); ++i) rects.push_back(Millimetres(word->charBoundingBox(int(i))));
    builder.AddWord(text, rects);
    if (word->hasSpaceAfter()) builder.AddSpace();
    if (!word->nextWord()) builder.EndLine();
  }
  return builder.Take();
}

std::optional<TLinkText> TPdfDocument::LinkText(const Poppler::Link& link) const {
  switch (link.linkType()) {
    case Poppler::Link::Goto: {
      const auto& jump = static_cast<const Poppler::LinkGoto&>(link);
      const int page = jump.destination().pageNumber();
      if (jump.isExternal())
        return FileLinkText(path_, ExistingReading(PdfNameReadings(jump.fileName()), path_),
                            std::max(page, 1));
      // Internal jumps outside 1..PageCount() give no link at all.
      if (page < 1 || page > PageCount()) return std::nullopt;
      return GotoLinkText(page);
    }
    case Poppler::Link::Browse:
      return UriLinkText(path_, static_cast<const Poppler::LinkBrowse&>(link).url().toStdString());
    case Poppler::Link::Execute:
      // A launch names a file to open; its command-line parameters are not passed on.
      return FileLinkText(
          path_,
          ExistingReading(PdfNameReadings(static_cast<const Poppler::LinkExecute&>(link).fileName()), path_),
          0);
    default:
      return std::nullopt;
  }
}

std::vector<TPageLink> TPdfDocument::Links(int page) {
  const std::unique_ptr<Poppler::Page> pdfPage = Page(page);
  const QSizeF size = pdfPage->pageSizeF() * kMmPerPoint;
  std::vector<TPageLink> links;
  for (const auto& link : pdfPage->links()) {
    const std::optional<TLinkText> text = LinkText(*link);
    // normalized() makes a rectangle given with flipped corners positive, so isEmpty() drops only
    // zero-area links.
    const QRectF area = link->linkArea().normalized();
    if (!text || area.isEmpty()) continue;
    // linkArea is in fractions of the page, so a left edge of 0.1 on a 210 mm page becomes 21 mm;
    // the shape is two points, the top-left and bottom-right corners.
    links.push_back({{{area.left() * size.width(), area.top() * size.height()},
                      {area.right() * size.width(), area.bottom() * size.height()}},
                     *text});
  }
  return links;
}

TBookOutline TPdfDocument::Outline() {
  TBookOutline outline;
  const QString title = source_->Document->info("Title");
  // The document's Title entry is preferred, and the file's base name is used when it is empty.
  outline.Title = (title.isEmpty() ? QFileInfo(DisplayPath(path_)).completeBaseName() : title).toStdString();
  outline.Author = source_->Document->info("Author").toStdString();
  outline.PageCount = PageCount();
  bool cut = false;
  outline.Items = OutlineItems(source_->Document->outline(), 1, cut);
  if (cut) LogOutlineCut(DisplayPath(path_));
  return outline;
}
