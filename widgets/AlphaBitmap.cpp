/*
 * Turns 32-bit pixels with alpha in the top byte into premultiplied form, loads PNG pictures with
 * their alpha rows merged into that byte, and writes the alpha channel out as a grey bitmap.
 */
#include "widgets/AlphaBitmap.h"

#include "platform/ImageFiles.h"

namespace {

std::uint32_t ScaleChannel(std::uint32_t pixel, int shift, int alpha) {
  // Example: a channel of 200 at alpha 128 gives 200 * 128 = 25600, shifted right by 8 to 100.
  return ((((pixel >> shift) & 0xFFu) * std::uint32_t(alpha)) >> 8) << shift;
}

}  // namespace

std::uint32_t PremultiplyPixel(std::uint32_t pixel, int alpha, int newAlpha) {
  return ScaleChannel(pixel, 0, alpha) | ScaleChannel(pixel, 8, alpha) | ScaleChannel(pixel, 16, alpha) |
         (std::uint32_t(newAlpha & 0xFF) << 24);
}

void PremultiplyBitmap(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const int a = int(row[x] >> 24);
      row[x] = PremultiplyPixel(row[x], a, a);
    }
  }
}

std::unique_ptr<TBitmap> LoadAlphaBitmap(const std::string& fileName, bool premultiply) {
  TPngPicture picture = LoadPngPicture(fileName);
  auto result = std::make_unique<TBitmap>(std::move(picture.Bitmap));
  // Without an alpha channel the picture stays as drawn: opaque, not premultiplied.
  if (picture.AlphaRows.empty()) return result;
  for (int y = 0; y < result->Height(); ++y) {
    std::uint32_t* row = result->ScanLine(y);
    const auto& alpha = picture.AlphaRows[y];
    // Each pixel's top byte is replaced by that row's alpha value; the three colour bytes stay.
    for (int x = 0; x < result->Width(); ++x) row[x] = (std::uint32_t(alpha[x]) << 24) | (row[x] & 0xFFFFFFu);
  }
  if (premultiply) PremultiplyBitmap(*result);
  return result;
}

void SaveAlphaMask(const TBitmap& bitmap, const std::string& fileName) {
  TBitmap mask(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* in = bitmap.ScanLine(y);
    std::uint32_t* out = mask.ScanLine(y);
    // Multiplying by 0x010101 copies the alpha into all three colour bytes, so alpha 0x80 becomes
    // the grey 0x808080.
    for (int x = 0; x < bitmap.Width(); ++x) out[x] = (in[x] >> 24) * 0x010101u;
  }
  SaveBmp(fileName, mask, 32);
}
