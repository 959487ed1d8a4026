/*
 * Draws every registered picture and writes it into a folder in the format its file name's
 * extension asks for. A margins text file goes beside the pictures that carry margins. The
 * registry is gathered once from the per-screen Add…Artwork lists and shared by every later call.
 * BMP pictures with alpha are stored with their alpha turned into transparency. ToBitmap,
 * SwapAlphaAndTransparency, PictureExtension and MarginsFileName are also used to read the files
 * back.
 */
#include "tools/artwork/Artwork.h"

#include <cstring>
#include <fstream>

#include "platform/ImageFiles.h"
#include "platform/StrUtils.h"

namespace {

// Without alpha the BMP is written with 24 bits per pixel; with alpha it keeps 32.
void WriteBmp(const TArtwork& art, const QImage& image, const std::string& path) {
  TBitmap bitmap = ToBitmap(image);
  if (art.BmpAlpha == TBmpAlpha::None) {
    SaveBmp(path, bitmap, 24);
    return;
  }
  // The check box blends (background * t + image * (255 - t)) / 256, so its
  // skin stores transparency where other formats store alpha.
  SwapAlphaAndTransparency(bitmap);
  SaveBmp(path, bitmap, 32);
}

void WriteMargins(const TSkinMargins& m, const std::string& path) {
  // Writes the four numbers in the order Left, Right, Top, Bottom, separated by spaces, with a
  // CRLF ending. A failed open or write shows up at the flush and throws.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << m.Left << ' ' << m.Right << ' ' << m.Top << ' ' << m.Bottom << "\r\n";
  if (!out.flush()) throw Exception("Cannot write the margins file \"" + path + "\".");
}

std::vector<TArtwork> BuildRegistry() {
  std::vector<TArtwork> list;
  AddSkinArtwork(list);
  AddScrollBarArtwork(list);
  AddWorkScreenArtwork(list);
  AddSpriteButtonArtwork(list);
  AddMistakesDialogArtwork(list);
  AddExerciseMarkArtwork(list);
  AddExerciseButtonArtwork(list);
  AddExerciseContainerArtwork(list);
  AddTitleScreenArtwork(list);
  return list;
}

}  // namespace

const std::vector<TArtwork>& AllArtwork() {
  // Built on the first call; each later call returns the same vector.
  static const std::vector<TArtwork> registry = BuildRegistry();
  return registry;
}

std::vector<std::string> ArtworkFiles(const TArtwork& art) {
  std::vector<std::string> files{art.FileName};
  // The margins file is listed only for pictures whose Margins is set.
  if (art.Margins) files.push_back(MarginsFileName(art.FileName));
  return files;
}

TBitmap ToBitmap(const QImage& image) {
  // Format_ARGB32 words are 0xAARRGGBB, which is B,G,R,A in memory, as ours.
  const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  TBitmap bitmap(straight.width(), straight.height());
  for (int y = 0; y < straight.height(); ++y)
    std::memcpy(bitmap.ScanLine(y), straight.constScanLine(y), std::size_t(straight.width()) * 4);
  return bitmap;
}

void SwapAlphaAndTransparency(TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = bitmap.ScanLine(y);
    // XOR flips the top byte: alpha 255 becomes 0, 0x80 becomes 0x7F. Applying it twice restores
    // the original.
    for (int x = 0; x < bitmap.Width(); ++x) row[x] ^= 0xFF000000u;
  }
}

std::string PictureExtension(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  // "Face.JPG" gives ".jpg"; a name with no dot gives an empty string.
  return dot == std::string::npos ? std::string() : LowerCase(fileName.substr(dot));
}

std::string MarginsFileName(const std::string& fileName) {
  // "ScrollUp.jpg" gives "ScrollUp.txt". With no dot, substr keeps the whole name and ".txt" is
  // appended.
  return fileName.substr(0, fileName.rfind('.')) + ".txt";
}

void WriteArtwork(const TArtwork& art, const std::string& folder) {
  const std::string path = folder + "/" + art.FileName;
  const QImage image = art.Draw();
  // An empty drawing throws before any file is written.
  if (image.isNull()) throw Exception("The picture \"" + art.FileName + "\" was drawn empty.");
  const std::string ext = PictureExtension(art.FileName);
  if (ext == ".png")
    SavePng(path, ToBitmap(image));
  else if (ext == ".jpg")
    SaveJpeg(path, ToBitmap(image), 95);
  else if (ext == ".bmp")
    WriteBmp(art, image, path);
  else
    throw Exception("No writer for the picture \"" + art.FileName + "\".");
  if (art.Margins) WriteMargins(*art.Margins, folder + "/" + MarginsFileName(art.FileName));
}

void WriteAllArtwork(const std::string& folder) {
  for (const TArtwork& art : AllArtwork()) WriteArtwork(art, folder);
}
