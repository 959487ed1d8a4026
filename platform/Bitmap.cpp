/*
 * Keeps a bitmap as a QImage plus a pixel format, a palette and an origin: pf32bit holds ARGB32
 * words, while the indexed and 24-bit formats hold Qt's Mono, Indexed8 and BGR888 images. Every
 * format change passes through a 32-bit copy, with To32 reading each pixel through PixelOf and the
 * old palette and From32 writing it back, mapping colours to the nearest palette entry. Resizing
 * in another format converts to 32 bits, resizes and converts back. Copies share the QImage until
 * one is written. OpaqueImage gives painters an RGB32 image of a part: a shared view when that
 * part is already opaque, else a copy with alpha forced to $FF.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/BitmapMemory.h"
#include "platform/Canvas.h"
#include "platform/DebugChecks.h"
#include "platform/StrUtils.h"

namespace {

// Whether every word of part has $FF in its fourth byte.
bool AllOpaque(const QImage& image, const TRect& part) {
  // Each row's words are ANDed into a mask that starts at $FF000000, which stays equal to it only
  // if every alpha byte is $FF; the first row that fails ends the scan.
  for (int y = part.Top; y < part.Bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::uint32_t all = 0xFF000000u;
    for (int x = part.Left; x < part.Right; ++x) all &= row[x];
    if (all != 0xFF000000u) return false;
  }
  return true;
}

// An RGB32 image of part that reads the pixels in place: it holds a share of
// them, so the bitmap written later parts from it instead of changing it.
QImage SharedView(const QImage& image, const TRect& part) {
  // The heap copy keeps a share of the pixel buffer alive for as long as the view lives, and the
  // cleanup function deletes it with the view. The view starts at (Left, Top) with the source's
  // stride, so no pixel is copied.
  auto* holder = new QImage(image);
  const uchar* first = holder->constScanLine(part.Top) + std::size_t(part.Left) * 4;
  return QImage(
      first, part.Width(), part.Height(), holder->bytesPerLine(), QImage::Format_RGB32,
      [](void* held) { delete static_cast<QImage*>(held); }, holder);
}

const char* const kNeeds32Bits = "This operation needs a 32-bit bitmap";

QImage::Format QtFormat(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf1bit:
      return QImage::Format_Mono;
    case TPixelFormat::pf8bit:
      return QImage::Format_Indexed8;
    case TPixelFormat::pf24bit:
      return QImage::Format_BGR888;
    case TPixelFormat::pf32bit:
      break;
  }
  return QImage::Format_ARGB32;
}

std::vector<std::uint32_t> PaletteFor(TPixelFormat format, const std::vector<std::uint32_t>& given) {
  // The number of palette entries the format holds; 24 and 32 bits have no palette, so they get an
  // empty one.
  const std::size_t most = format == TPixelFormat::pf1bit ? 2 : format == TPixelFormat::pf8bit ? 256 : 0;
  if (most == 0) return {};
  if (given.size() > most)
    throw Exception(Format("A palette of %d colours does not fit this pixel format", int(given.size())));
  std::vector<std::uint32_t> entries;
  if (given.empty()) {
    // The default ramp: for pf1bit the entries are 0 and $010101 * 255 = $FFFFFF, and for pf8bit
    // entry 128 is $010101 * (128 * 255 / 255) = $808080.
    for (std::uint32_t i = 0; i < most; ++i)
      entries.push_back(0x010101u * (i * 255 / std::uint32_t(most - 1)));
  } else {
    entries = given;
  }
  // Alpha is forced to $FF, so pixels read through the palette are opaque, and an empty palette
  // compares equal to the default in SetPixelFormat.
  for (std::uint32_t& entry : entries) entry |= 0xFF000000u;
  return entries;
}

std::uint32_t PixelOf(const std::uint8_t* row, int x, TPixelFormat format,
                      const std::vector<std::uint32_t>& palette) {
  const auto indexed = [&](std::size_t index) {
    // An index beyond the palette reads as opaque black.
    return index < palette.size() ? palette[index] : 0xFF000000u;
  };
  switch (format) {
    case TPixelFormat::pf1bit:
      // Pixel x lies in byte x / 8, leftmost in the top bit: for x = 10, byte 1 shifted right by
      // 5.
      return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case TPixelFormat::pf8bit:
      return indexed(row[x]);
    case TPixelFormat::pf24bit: {
      const std::uint8_t* p = row + 3 * x;
      // BGR888 stores blue, green, red bytes; they become bits 0-7, 8-15 and 16-23 of an opaque
      // word.
      return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    case TPixelFormat::pf32bit:
      break;
  }
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

QImage To32(const QImage& image, TPixelFormat format, const std::vector<std::uint32_t>& palette) {
  // A 32-bit or null image is returned as it is, sharing its pixels.
  if (format == TPixelFormat::pf32bit || image.isNull()) return image;
  QImage argb(image.width(), image.height(), QImage::Format_ARGB32);
  if (argb.isNull()) throw Exception("Not enough memory for a 32-bit copy of the bitmap");
  for (int y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(argb.scanLine(y));
    for (int x = 0; x < image.width(); ++x) out[x] = PixelOf(image.constScanLine(y), x, format, palette);
  }
  return argb;
}

// The palette index nearest to a colour; pictures hold few colours, so each is looked up once.
class TNearestEntry {
 public:
  explicit TNearestEntry(const std::vector<std::uint32_t>& palette) : palette_(palette) {}
  std::uint8_t operator()(std::uint32_t word) {
    word &= 0x00FFFFFFu;
    // lastWord_ starts at $FFFFFFFF, which a masked word never equals, so the first call always
    // searches.
    if (word == lastWord_) return lastIndex_;
    lastWord_ = word;
    const auto known = cache_.find(word);
    if (known != cache_.end()) return lastIndex_ = known->second;
    std::size_t best = 0;
    // Strict < keeps the first of equally near entries. The largest distance, 3 * 255 * 255 =
    // 195075, fits in an int.
    int bestDistance = INT32_MAX;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      int distance = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = int(WordChannel(word, c)) - int(WordChannel(palette_[i], c));
        distance += d * d;
      }
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    // The palette holds at most 256 entries, so the index fits in a byte.
    return lastIndex_ = cache_[word] = std::uint8_t(best);
  }

 private:
  // Held by reference: the palette must outlive this object, as From32's parameter does.
  const std::vector<std::uint32_t>& palette_;
  // Neighbouring pixels mostly share their colour.
  std::uint32_t lastWord_ = 0xFFFFFFFFu;  // no colour: alpha is masked off above
  std::uint8_t lastIndex_ = 0;
  std::unordered_map<std::uint32_t, std::uint8_t> cache_;
};

QImage From32(const QImage& argb, TPixelFormat format, const std::vector<std::uint32_t>& palette) {
  if (format == TPixelFormat::pf32bit || argb.isNull()) return argb;
  QImage image(argb.width(), argb.height(), QtFormat(format));
  if (image.isNull()) throw Exception("Not enough memory for the bitmap in its new pixel format");
  // The bits of pf1bit rows are ORed into their bytes below, so every byte must start at zero.
  image.fill(0);
  TNearestEntry nearest(palette);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
    std::uint8_t* out = image.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      if (format == TPixelFormat::pf24bit) {
        // Only blue, green and red are written; alpha is dropped.
        for (int c = 0; c < 3; ++c) out[3 * x + c] = WordChannel(in[x], c);
      } else if (format == TPixelFormat::pf8bit) {
        out[x] = nearest(in[x]);
      } else {
        out[x / 8] |= std::uint8_t(nearest(in[x]) << (7 - x % 8));
      }
    }
  }
  return image;
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) : image_(WhiteImage(width, height)) {}

// Copies share the pixels until one of them is written (QImage detaches on
// every non-const row access), so handing a screen-sized picture to several
// controls costs no memory traffic. Tests make copies deep at once, so that a
// write through a row pointer taken before a copy cannot pass unseen.
TBitmap::TBitmap(const TBitmap& other)
    : image_(other.image_), format_(other.format_), palette_(other.palette_), origin_(other.origin_) {
  // Under DeepBitmapCopiesOn the copy takes pixels of its own at once, instead of sharing them
  // until the first write.
  if (DeepBitmapCopiesOn()) image_.detach();
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  Assign(other);
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept
    : image_(std::move(other.image_)),
      format_(other.format_),
      palette_(std::move(other.palette_)),
      origin_(other.origin_) {}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  image_ = std::move(other.image_);
  format_ = other.format_;
  palette_ = std::move(other.palette_);
  origin_ = other.origin_;
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& other) {
  // Self-assignment would detach for nothing; it returns at once.
  if (&other == this) return;
  image_ = other.image_;
  if (DeepBitmapCopiesOn()) image_.detach();
  format_ = other.format_;
  palette_ = other.palette_;
  origin_ = other.origin_;
}

int TBitmap::Width() const {
  return image_.width();
}
int TBitmap::Height() const {
  return image_.height();
}
bool TBitmap::Empty() const {
  return image_.isNull();
}

void TBitmap::SetWidth(int width) {
  SetSize(width, Height());
}
void TBitmap::SetHeight(int height) {
  SetSize(Width(), height);
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size leaves the pixels and their sharing untouched.
  if (width == Width() && height == Height()) return;
  if (format_ != TPixelFormat::pf32bit) {
    // Resized in 32 bits and converted back: palette colours survive the round trip exactly.
    const TPixelFormat format = format_;
    // The palette is saved first because SetPixelFormat(pf32bit) empties palette_. The recursive
    // call then sees pf32bit and takes the direct path below.
    const std::vector<std::uint32_t> palette = palette_;
    SetPixelFormat(TPixelFormat::pf32bit);
    SetSize(width, height);
    SetPixelFormat(format, palette);
    return;
  }
  QImage resized = WhiteImage(width, height);
  // When WhiteImage gives a null image, the bitmap becomes empty rather than keeping its old size.
  if (resized.isNull()) {
    image_ = QImage();
    return;
  }
  // Only the overlap is copied: going from 100x50 to 80x60 copies 50 rows of 320 bytes, and the
  // rest stays white.
  const int rows = std::min(height, Height());
  const int bytes = std::min(width, Width()) * int(sizeof(std::uint32_t));
  for (int y = 0; y < rows; ++y) std::memcpy(resized.scanLine(y), image_.constScanLine(y), bytes);
  image_ = std::move(resized);
}

TPixelFormat TBitmap::PixelFormat() const {
  return format_;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  SetPixelFormat(format, {});
}

void TBitmap::SetPixelFormat(TPixelFormat format, const std::vector<std::uint32_t>& palette) {
  std::vector<std::uint32_t> entries = PaletteFor(format, palette);
  // The check uses the normalised entries, so asking again for the current format with an empty
  // palette keeps the default one without converting.
  if (format == format_ && entries == palette_) return;
  // To32 must read with the old format and palette before either field is replaced.
  const QImage argb = To32(image_, format_, palette_);
  image_ = From32(argb, format, entries);
  format_ = format;
  palette_ = std::move(entries);
}

std::uint8_t* TBitmap::RawScanLine(int y) {
  if (y < 0 || y >= Height()) throw Exception(Format("Scan line index out of range: %d", y));
  return image_.scanLine(y);
}

const std::uint8_t* TBitmap::RawScanLine(int y) const {
  if (y < 0 || y >= Height()) throw Exception(Format("Scan line index out of range: %d", y));
  return image_.constScanLine(y);
}

int TBitmap::BytesPerLine() const {
  return int(image_.bytesPerLine());
}

std::uint32_t* TBitmap::ScanLine(int y) {
  // The format is checked before the range, so a non-32-bit bitmap throws kNeeds32Bits for any
  // row.
  if (format_ != TPixelFormat::pf32bit) throw Exception(kNeeds32Bits);
  if (y < 0 || y >= Height()) throw Exception(Format("Scan line index out of range: %d", y));
  return reinterpret_cast<std::uint32_t*>(image_.scanLine(y));
}

const std::uint32_t* TBitmap::ScanLine(int y) const {
  if (format_ != TPixelFormat::pf32bit) throw Exception(kNeeds32Bits);
  if (y < 0 || y >= Height()) throw Exception(Format("Scan line index out of range: %d", y));
  return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
}

std::uint32_t TBitmap::Pixel(int x, int y) const {
  if (x < 0 || x >= Width()) throw Exception(Format("Pixel index out of range: %d", x));
  // Only x is checked here; RawScanLine checks y.
  return PixelOf(RawScanLine(y), x, format_, palette_);
}

void TBitmap::SetPixel(int x, int y, std::uint32_t word) {
  if (x < 0 || x >= Width()) throw Exception(Format("Pixel index out of range: %d", x));
  // ScanLine throws for a bitmap in any format other than pf32bit, so SetPixel writes 32-bit words
  // only.
  ScanLine(y)[x] = word;
}

QImage& TBitmap::Image() {
  return image_;
}
const QImage& TBitmap::Image() const {
  return image_;
}

QImage TBitmap::OpaqueImage() const {
  return OpaqueImage(Rect(0, 0, Width(), Height()));
}

QImage TBitmap::OpaqueImage(const TRect& part) const {
  // Qt's painters copy RGB32 words as they stand, so the fourth byte must really be $FF.
  const TRect r = IntersectRect(part, Rect(0, 0, Width(), Height()));
  if (r.IsEmpty()) return QImage();
  if (format_ != TPixelFormat::pf32bit)
    return To32(image_, format_, palette_).copy(ToQRect(r)).convertToFormat(QImage::Format_RGB32);
  if (AllOpaque(image_, r)) return SharedView(image_, r);
  QImage opaque(r.Width(), r.Height(), QImage::Format_RGB32);
  if (opaque.isNull()) throw Exception("Not enough memory for a copy of the bitmap");
  const int width = r.Width();
  for (int y = 0; y < r.Height(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(image_.constScanLine(r.Top + y)) + r.Left;
    auto* to = reinterpret_cast<std::uint32_t*>(opaque.scanLine(y));
    // The colour bytes are kept and alpha is set to $FF, as the RGB32 format needs.
    for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return opaque;
}

TRect TBitmap::PictureRect() const {
  // The origin plus the bitmap's size, in the coordinates of the picture.
  return Bounds(origin_.X, origin_.Y, Width(), Height());
}

TCanvas& TBitmap::Canvas() {
  // Created on first use, one per bitmap; copies and moves never take it over.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return *canvas_;
}
