/*
 * Test helpers that write images to disk and read pixels back from widgets. WriteTestPng builds a
 * PNG through libpng from a flat list of RGBA pixels: it derives a palette from the distinct
 * pixels in first-seen order and encodes each row according to the colour type. FilledBitmap makes
 * solid bitmaps, which WriteScrollSkin saves as the scroll-bar pictures. TSkinnedFolder puts those
 * pictures in an imgs folder inside a scratch directory and makes that directory the working
 * directory until it is destroyed. Grab and NearColour let tests compare what a widget painted
 * with expected colours.
 */
#include "Fixtures.h"

#include <png.h>

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/ImageFiles.h"

namespace {

// Holds the file and the libpng write structures so the destructor releases them on every exit,
// including the throw after setjmp; the file is closed only when it was opened.
struct TPngWriter {
  FILE* File = nullptr;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngWriter() {
    png_destroy_write_struct(&Png, &Info);
    if (File) std::fclose(File);
  }
};

// Exact equality on all four channels, used both to build the palette and to look up indices, so
// two pixels that differ only in alpha get separate entries.
bool SameRgba(const TRgba& a, const TRgba& b) {
  return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// Encodes row y of a w-wide image with one byte per sample: grey uses R as its level, grey-alpha
// uses R and A, and a palette image uses the index of the pixel's first match. pixels must hold at
// least w*(y+1) entries, and an unlisted colour type yields an empty row.
std::vector<png_byte> Row(int colorType, const std::vector<TRgba>& pixels, const std::vector<TRgba>& palette,
                          int y, int w) {
  std::vector<png_byte> row;
  for (int x = 0; x < w; ++x) {
    const TRgba& p = pixels[y * w + x];
    switch (colorType) {
      case PNG_COLOR_TYPE_GRAY:
        row.push_back(p.R);
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        row.insert(row.end(), {p.R, p.A});
        break;
      case PNG_COLOR_TYPE_RGB:
        row.insert(row.end(), {p.R, p.G, p.B});
        break;
      case PNG_COLOR_TYPE_RGBA:
        row.insert(row.end(), {p.R, p.G, p.B, p.A});
        break;
      case PNG_COLOR_TYPE_PALETTE: {
        const auto at =
            std::find_if(palette.begin(), palette.end(), [&](const TRgba& e) { return SameRgba(e, p); });
        // The palette was built from these same pixels, so find_if always finds a match here.
        row.push_back(png_byte(at - palette.begin()));
        break;
      }
    }
  }
  return row;
}

}  // namespace

void WriteTestPng(const std::string& fileName, int colorType, int w, int h,
                  const std::vector<TRgba>& pixels) {
  // Everything with a destructor is made before setjmp, so libpng's longjmp skips none.
  std::vector<TRgba> palette;
  // Distinct pixels are kept in first-seen order, so pixels {A, B, A} give palette {A, B}, making
  // A index 0 and B index 1.
  for (const TRgba& p : pixels)
    if (std::none_of(palette.begin(), palette.end(), [&](const TRgba& e) { return SameRgba(e, p); }))
      palette.push_back(p);
  // PLTE takes RGB entries and tRNS takes one alpha per entry, in the same order, so the palette
  // is split into two parallel vectors.
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  for (const TRgba& p : palette) {
    colours.push_back({p.R, p.G, p.B});
    alphas.push_back(p.A);
  }
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < h; ++y) rows.push_back(Row(colorType, pixels, palette, y, w));

  TPngWriter writer;
  writer.File = std::fopen(fileName.c_str(), "wb");
  if (!writer.File) throw std::runtime_error("cannot write " + fileName);
  writer.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  writer.Info = png_create_info_struct(writer.Png);
  // setjmp returns non-zero when libpng jumps back after an error; the throw then unwinds writer,
  // which destroys the libpng structures and closes the file.
  if (setjmp(png_jmpbuf(writer.Png))) throw std::runtime_error("libpng failed on " + fileName);
  png_init_io(writer.Png, writer.File);
  // The bit depth is 8, matching the single byte per sample that Row writes.
  png_set_IHDR(writer.Png, writer.Info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Only palette images get PLTE and tRNS; the other colour types carry their samples in the rows
  // alone.
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(writer.Png, writer.Info, colours.data(), int(colours.size()));
    png_set_tRNS(writer.Png, writer.Info, alphas.data(), int(alphas.size()), nullptr);
  }
  png_write_info(writer.Png, writer.Info);
  for (auto& row : rows) png_write_row(writer.Png, row.data());
  png_write_end(writer.Png, writer.Info);
}

TBitmap FilledBitmap(int w, int h, std::uint32_t word) {
  TBitmap bitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, word);
  return bitmap;
}

// Saves seven scroll-bar pictures into folder: the arrows and the line as JPEG, and the scroller
// pieces as 24-bit BMP in TestSkin's Top, Middle and Bottom colours, with the sizes taken from
// TestSkin.
void WriteScrollSkin(const std::string& folder) {
  using namespace TestSkin;
  const std::string p = folder + "/";
  SaveJpeg(p + "ScrollUp.jpg", FilledBitmap(Width, UpHeight, 0xFF808080u));
  SaveJpeg(p + "ScrollUp_over.jpg", FilledBitmap(Width, UpHeight, 0xFFA0A0A0u));
  SaveJpeg(p + "ScrollDown.jpg", FilledBitmap(Width, DownHeight, 0xFF404040u));
  SaveJpeg(p + "ScrollLine.jpg", FilledBitmap(LineWidth, 8, 0xFF000000u));
  SaveBmp(p + "ScrollerUp.bmp", FilledBitmap(Width, PieceHeight, Top), 24);
  SaveBmp(p + "ScrollerMiddle.bmp", FilledBitmap(Width, 4, Middle), 24);
  SaveBmp(p + "ScrollerDown.bmp", FilledBitmap(Width, PieceHeight, Bottom), 24);
}

// Saves the working directory, writes the skin into imgs under the scratch folder and only then
// moves into it, so code that reads imgs/ by a relative path finds these files.
TSkinnedFolder::TSkinnedFolder() : previous_(QDir::currentPath()) {
  QDir(QString::fromStdString(dir_.Path())).mkdir("imgs");
  WriteScrollSkin(dir_.File("imgs"));
  QDir::setCurrent(QString::fromStdString(dir_.Path()));
}

// The destructor body runs before dir_ is destroyed, so the old working directory is restored
// while the scratch folder still exists.
TSkinnedFolder::~TSkinnedFolder() {
  QDir::setCurrent(previous_);
}

// Renders the widget into an ARGB32 image and copies it pixel by pixel; QImage::pixel returns
// AARRGGBB words, the layout the expected values in these tests use.
TBitmap Grab(QWidget& widget) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  TBitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bitmap.SetPixel(x, y, image.pixel(x, y));
  return bitmap;
}

// Compares the blue, green and red bytes separately and ignores alpha. With tolerance 1,
// 0xFF102030 and 0xFF112131 are near because each byte differs by 1, while 0xFF102033 is not.
bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}
