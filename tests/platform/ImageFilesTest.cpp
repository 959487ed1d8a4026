// PNG and JPEG files: every PNG colour type composited over white with the
// exact formula, alpha rows only where the file has an alpha channel, round
// trips, and broken files that must throw instead of crashing.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "platform/Cp1251.h"
#include "platform/ImageFiles.h"
#include "platform/StrUtils.h"

namespace {

// Packs the channels as 0xAARRGGBB, the layout the tests compare TBitmap::Pixel against; Argb(255,
// 1, 2, 3) is 0xFF010203.
std::uint32_t Argb(int a, int r, int g, int b) {
  return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

class PictureFileTest : public ::testing::Test {
 protected:
  // The functions under test take cp1251 paths, so fixture names are converted the same way.
  std::string PathOf(const QString& name) const { return QStringToCp1251(dir_.filePath(name)); }

  // Writes a PNG fixture with libpng's simplified writer, which picks the
  // colour type from the format (G, GA, RGB, RGBA, colour map).
  std::string WritePng(const QString& name, png_uint_32 format, int width, int height, const void* pixels,
                       const void* colormap = nullptr, int colormapEntries = 0) {
    // libpng's simplified API needs a zeroed png_image with its version set before the write call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = format;
    image.colormap_entries = png_uint_32(colormapEntries);
    // QFile::encodeName gives the path in the local 8-bit encoding that libpng opens the file
    // with.
    const QByteArray file = QFile::encodeName(dir_.filePath(name));
    // convert_to_8bit is 0, and a row stride of 0 lets libpng work the stride out from width and
    // format; on failure image.message holds libpng's reason.
    EXPECT_TRUE(png_image_write_to_file(&image, file.constData(), 0, pixels, 0, colormap)) << image.message;
    return PathOf(name);
  }

  QByteArray Read(const std::string& path) const {
    // The cp1251 path is turned back into a QString for QFile.
    QFile file(Cp1251ToQString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Stores arbitrary bytes, used for cut or damaged copies of valid files.
  std::string Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return PathOf(name);
  }

  // The exception message of a call that must throw, or "" when it did not.
  template <typename F>
  static std::string ErrorOf(F call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  QTemporaryDir dir_;
};

// A partly transparent red, and a colour whose composite is not trivially 255
// or 127. Over white per channel: (c * a + 255 + 255 * (255 - a)) >> 8.
//   red   255 at alpha 128: (32640 + 255 + 32385) >> 8 = 65280 >> 8 = 255
//   green   0 at alpha 128: (0 + 255 + 32385) >> 8 = 32640 >> 8 = 127
//   (100, 200, 50) at alpha 200, 255 * 55 = 14025:
//     red (20000 + 255 + 14025) >> 8 = 34280 >> 8 = 133
//     green (40000 + 255 + 14025) >> 8 = 54280 >> 8 = 212
//     blue (10000 + 255 + 14025) >> 8 = 24280 >> 8 = 94
const std::uint32_t kLightenedRed = Argb(255, 255, 127, 127);
const std::uint32_t kComposited = Argb(255, 133, 212, 94);

}  // namespace

TEST_F(PictureFileTest, TruecolourWithAlphaIsCompositedOverWhite) {
  const std::uint8_t rgba[] = {255, 0, 0, 128, 100, 200, 50, 200, 1, 2, 3, 255, 9, 9, 9, 0};
  const TPngPicture picture = LoadPngPicture(WritePng("rgba.png", PNG_FORMAT_RGBA, 4, 1, rgba));
  EXPECT_EQ(picture.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(picture.Bitmap.Pixel(0, 0), kLightenedRed);
  EXPECT_EQ(picture.Bitmap.Pixel(1, 0), kComposited);
  EXPECT_EQ(picture.Bitmap.Pixel(2, 0), Argb(255, 1, 2, 3));
  // At alpha 0 each channel becomes (0 + 255 + 255 * 255) >> 8 = 65280 >> 8 = 255, so a fully
  // transparent pixel turns white.
  EXPECT_EQ(picture.Bitmap.Pixel(3, 0), 0xFFFFFFFFu);
  ASSERT_EQ(picture.AlphaRows.size(), 1u);
  // Alpha rows hold the file's alpha values unchanged, one row per pixel row.
  EXPECT_EQ(picture.AlphaRows[0], (std::vector<std::uint8_t>{128, 200, 255, 0}));
}

TEST_F(PictureFileTest, GreyWithAlphaGivesAlphaRows) {
  // Grey 0 at alpha 128 composites like the green channel above: 127.
  const std::uint8_t ga[] = {0, 128, 60, 255, 200, 0, 255, 10};
  const TPngPicture picture = LoadPngPicture(WritePng("ga.png", PNG_FORMAT_GA, 2, 2, ga));
  EXPECT_EQ(picture.ColorType, PNG_COLOR_TYPE_GRAY_ALPHA);
  EXPECT_EQ(picture.Bitmap.Pixel(0, 0), Argb(255, 127, 127, 127));
  // At alpha 255 the value is kept: (60 * 255 + 255 + 0) >> 8 = 15555 >> 8 = 60.
  EXPECT_EQ(picture.Bitmap.Pixel(1, 0), Argb(255, 60, 60, 60));
  EXPECT_EQ(picture.Bitmap.Pixel(0, 1), 0xFFFFFFFFu);
  ASSERT_EQ(picture.AlphaRows.size(), 2u);
  EXPECT_EQ(picture.AlphaRows[0], (std::vector<std::uint8_t>{128, 255}));
  EXPECT_EQ(picture.AlphaRows[1], (std::vector<std::uint8_t>{0, 10}));
}

// Files with no alpha channel give an empty AlphaRows, not rows of 255.
TEST_F(PictureFileTest, OpaqueTypesHaveNoAlphaRows) {
  const std::uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
  const TPngPicture colour = LoadPngPicture(WritePng("rgb.png", PNG_FORMAT_RGB, 2, 1, rgb));
  EXPECT_EQ(colour.ColorType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(colour.Bitmap.Pixel(0, 0), Argb(255, 10, 20, 30));
  EXPECT_EQ(colour.Bitmap.Pixel(1, 0), Argb(255, 40, 50, 60));
  EXPECT_TRUE(colour.AlphaRows.empty());

  const std::uint8_t grey[] = {7, 250};
  const TPngPicture plain = LoadPngPicture(WritePng("grey.png", PNG_FORMAT_GRAY, 1, 2, grey));
  EXPECT_EQ(plain.ColorType, PNG_COLOR_TYPE_GRAY);
  // The picture is 1 wide and 2 high, so (0, 1) is the second value, 250.
  EXPECT_EQ(plain.Bitmap.Pixel(0, 1), Argb(255, 250, 250, 250));
  EXPECT_TRUE(plain.AlphaRows.empty());
}

TEST_F(PictureFileTest, SixteenBitChannelsKeepTheirHighByte) {
  const std::uint16_t rgb[] = {0xABAB, 0x1212, 0xFEFE};
  const TPngPicture picture = LoadPngPicture(WritePng("deep.png", PNG_FORMAT_LINEAR_RGB, 1, 1, rgb));
  // Each 16-bit channel becomes its high byte: 0xABAB gives 0xAB.
  EXPECT_EQ(picture.Bitmap.Pixel(0, 0), Argb(255, 0xAB, 0x12, 0xFE));
}

TEST_F(PictureFileTest, PaletteTransparencyIsCompositedButGivesNoAlphaRows) {
  // Each palette entry is RGBA; entry 2 is blue at alpha 0, so it composites to white.
  const std::uint8_t colormap[] = {255, 0, 0, 128, 100, 200, 50, 200, 0, 0, 255, 0};
  const std::uint8_t indices[] = {0, 1, 2};
  const TPngPicture picture =
      LoadPngPicture(WritePng("palette.png", PNG_FORMAT_RGBA_COLORMAP, 3, 1, indices, colormap, 3));
  EXPECT_EQ(picture.ColorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(picture.Bitmap.Pixel(0, 0), kLightenedRed);
  EXPECT_EQ(picture.Bitmap.Pixel(1, 0), kComposited);
  EXPECT_EQ(picture.Bitmap.Pixel(2, 0), 0xFFFFFFFFu);
  // Palette alpha is composited the same way, yet a palette file has no alpha channel, so no alpha
  // rows are kept.
  EXPECT_TRUE(picture.AlphaRows.empty());
}

// SavePng writes the bitmap's alpha unpremultiplied: reloading gives the same composites and alpha
// values as the RGBA fixture.
TEST_F(PictureFileTest, SavedPngKeepsStraightAlpha) {
  TBitmap bitmap(3, 1);
  bitmap.SetPixel(0, 0, Argb(128, 255, 0, 0));
  bitmap.SetPixel(1, 0, Argb(200, 100, 200, 50));
  bitmap.SetPixel(2, 0, Argb(255, 1, 2, 3));
  const std::string path = PathOf("saved.png");
  SavePng(path, bitmap);
  const TPngPicture picture = LoadPngPicture(path);
  EXPECT_EQ(picture.ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(picture.Bitmap.Pixel(0, 0), kLightenedRed);
  EXPECT_EQ(picture.Bitmap.Pixel(1, 0), kComposited);
  EXPECT_EQ(picture.Bitmap.Pixel(2, 0), Argb(255, 1, 2, 3));
  ASSERT_EQ(picture.AlphaRows.size(), 1u);
  EXPECT_EQ(picture.AlphaRows[0], (std::vector<std::uint8_t>{128, 200, 255}));
}

TEST_F(PictureFileTest, BrokenPngFilesThrowWithTheFileName) {
  std::vector<std::uint8_t> noise(32 * 32 * 4);
  // The values are a fixed function of the index, so the file comes out the same on every run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 37 + i / 7);
  const QByteArray whole = Read(WritePng("noise.png", PNG_FORMAT_RGBA, 32, 32, noise.data()));
  QByteArray corrupt = whole;
  // XOR with 0x55 changes one byte in the middle of the file, which the loader must report instead
  // of returning a picture.
  corrupt[whole.size() / 2] = char(corrupt[whole.size() / 2] ^ 0x55);
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"half.png", whole.left(whole.size() / 2)},
      {"no-end.png", whole.left(whole.size() - 12)},
      {"header-only.png", whole.left(20)},
      {"corrupt.png", corrupt},
      {"empty.png", QByteArray()},
      {"text.png", QByteArray("this is not a picture")},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.Name, c.Bytes);
    const std::string message = ErrorOf([&] { LoadPngPicture(path); });
    // rfind(prefix, 0) == 0 only checks that the message starts with the prefix; the reason libpng
    // gives after ": " differs from case to case and is not compared.
    EXPECT_EQ(message.rfind("Не удаётся прочитать картинку PNG "_cp + path + ": ", 0), 0u)
        << c.Name << ": " << message;
  }
}

TEST_F(PictureFileTest, MissingFilesSaySo) {
  const std::string path = PathOf("absent.png");
  // A missing file gets the same English message from both loaders as from ReadTextFile.
  EXPECT_EQ(ErrorOf([&] { LoadPngPicture(path); }), "File not found: " + path);
  EXPECT_EQ(ErrorOf([&] { LoadJpeg(path); }), "File not found: " + path);
}

namespace {

// Four flat 16 x 16 blocks, one per JPEG colour unit (chroma is halved both ways).
TBitmap FlatBlocks() {
  // The alphas of 0 and 7 still matter: ChannelDistance compares only the colour bytes, so the
  // round trip must keep the raw RGB of a transparent pixel, not a white composite.
  const std::uint32_t colours[] = {Argb(0, 200, 30, 40), Argb(255, 20, 180, 60), Argb(255, 90, 90, 220),
                                   Argb(7, 250, 250, 250)};
  TBitmap bitmap(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) bitmap.SetPixel(x, y, colours[(y / 16) * 2 + x / 16]);
  return bitmap;
}

// Largest absolute difference over blue, green and red; the alpha byte at shift 24 is not
// compared.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

}  // namespace

TEST_F(PictureFileTest, JpegRoundTripStaysNearTheSourceColours) {
  const TBitmap source = FlatBlocks();
  const std::string path = PathOf("blocks.jpg");
  SaveJpeg(path, source, 95);
  const TBitmap loaded = LoadJpeg(path);
  ASSERT_EQ(loaded.Width(), 32);
  ASSERT_EQ(loaded.Height(), 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Every loaded JPEG pixel is opaque.
      EXPECT_EQ(loaded.Pixel(x, y) >> 24, 255u);
      // Chroma upsampling blends the two pixels next to a colour edge.
      const bool nearEdge = std::abs(x % 16 - 8) > 5 || std::abs(y % 16 - 8) > 5;
      if (!nearEdge) {
        EXPECT_LE(ChannelDistance(loaded.Pixel(x, y), source.Pixel(x, y)), 6) << x << "," << y;
      }
    }
}

// Greyscale files come out as opaque grey pixels like colour ones.
TEST_F(PictureFileTest, GreyJpegLoadsAsOpaqueGrey) {
  QImage grey(16, 8, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.scanLine(y)[x] = x < 8 ? 0x30 : 0xC0;
  const std::string path = PathOf("grey.jpg");
  ASSERT_TRUE(grey.save(QString::fromStdString(path), "JPEG", 100));
  const TBitmap loaded = LoadJpeg(path);
  ASSERT_EQ(loaded.Width(), 16);
  ASSERT_EQ(loaded.Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x : {1, 14}) {
      const std::uint32_t p = loaded.Pixel(x, y);
      EXPECT_EQ(p >> 24, 255u);
      // All three colour bytes are equal, so the pixel is grey.
      EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
      EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
      EXPECT_NEAR(int(p & 0xFF), x < 8 ? 0x30 : 0xC0, 3) << x << "," << y;
    }
}

TEST_F(PictureFileTest, JpegQualityDecidesTheFileSize) {
  TBitmap noise(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      noise.SetPixel(x, y, 0xFF000000u | std::uint32_t((x * 7919 + y * 104729) * 2654435761u >> 8));
  SaveJpeg(PathOf("low.jpg"), noise, 10);
  SaveJpeg(PathOf("high.jpg"), noise, 95);
  // The quality-10 file must be less than half the size of the quality-95 one.
  EXPECT_LT(Read(PathOf("low.jpg")).size() * 2, Read(PathOf("high.jpg")).size());
}

TEST_F(PictureFileTest, BrokenJpegFilesThrowInsteadOfEndingTheProgram) {
  SaveJpeg(PathOf("whole.jpg"), FlatBlocks(), 90);
  const QByteArray whole = Read(PathOf("whole.jpg"));
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"half.jpg", whole.left(whole.size() / 2)},
      {"header.jpg", whole.left(100)},
      {"empty.jpg", QByteArray()},
      {"text.jpg", QByteArray("this is not a picture")},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.Name, c.Bytes);
    // libjpeg's default error handler ends the process; here every case must come back as an
    // Exception whose message has the JPEG prefix.
    const std::string message = ErrorOf([&] { LoadJpeg(path); });
    EXPECT_EQ(message.rfind("Не удаётся прочитать картинку JPEG "_cp + path + ": ", 0), 0u)
        << c.Name << ": " << message;
  }
}

TEST_F(PictureFileTest, SavingAnEmptyPictureThrows) {
  // A default TBitmap has no pixels, and both savers refuse it.
  EXPECT_THROW(SavePng(PathOf("empty.png"), TBitmap()), Exception);
  EXPECT_THROW(SaveJpeg(PathOf("empty.jpg"), TBitmap()), Exception);
}

namespace {

void PutBigEndian(QByteArray& out, std::uint32_t value) {
  // PNG integers are big-endian: 8192 appends 00 00 20 00.
  for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// A chunk is length, type, data and CRC; the CRC covers type and data but not the length, so they
// are joined into typed first.
void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  PutBigEndian(png, std::uint32_t(data.size()));
  QByteArray typed(type);
  typed += data;
  png += typed;
  PutBigEndian(
      png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// A PNG made chunk by chunk: grey, 8 bits, with the given pixel rows (each
// row a filter byte and width bytes) deflated into one IDAT.
QByteArray HandMadePng(std::uint32_t width, std::uint32_t height, const QByteArray& idat) {
  // The fixed 8-byte PNG signature, its length given explicitly.
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  // Bit depth 8, colour type 0 (grey), then compression, filter and interlace methods 0, making
  // the 13-byte IHDR.
  header += QByteArray("\x08\x00\x00\x00\x00", 5);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", QByteArray());
  return png;
}

QByteArray Deflated(const QByteArray& raw) {
  // compressBound gives the worst-case size; compress2 at level 9 shrinks size to the real length,
  // and the buffer is cut to it.
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(qsizetype(size), '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9),
            Z_OK);
  out.resize(qsizetype(size));
  return out;
}

}  // namespace

// A tiny file that claims a huge picture is refused from its header, with the
// file's name and the size it claims; so is a small deflate stream that would
// inflate to more pixels than the trainer can show.
TEST_F(PictureFileTest, PngHeadersClaimingHugePicturesAreRefused) {
  const QByteArray claim = HandMadePng(8192, 8192, QByteArray());
  // 8 signature + 25 IHDR + 12 empty IDAT + 12 IEND = 57 bytes, under 64.
  EXPECT_LT(claim.size(), 64);
  const std::string claimPath = Write("claim.png", claim);
  // With no pixel data at all, the refusal can only come from the header; the message names the
  // claimed size and the limits.
  EXPECT_EQ(ErrorOf([&] { LoadPngPicture(claimPath); }),
            "Не удаётся прочитать картинку PNG "_cp + claimPath +
                ": в картинке заявлено 8192 x 8192 точек, больше 4096 x 4096 (и 8192 по стороне), что можно "
                "показать."_cp);

  // 8192 * 2049 = 16,785,408 pixels, over 4096 * 4096 = 16,777,216, while both sides stay within
  // 8192.
  const int bombWidth = 8192, bombHeight = 2049;  // sides allowed, 16.8 million pixels are not
  const QByteArray bomb =
      HandMadePng(bombWidth, bombHeight, Deflated(QByteArray(qsizetype(bombWidth + 1) * bombHeight, '\0')));
  EXPECT_LT(bomb.size(), 64 * 1024);
  const std::string bombPath = Write("bomb.png", bomb);
  EXPECT_NE(ErrorOf([&] { LoadPngPicture(bombPath); }).find("заявлено 8192 x 2049 точек"_cp),
            std::string::npos);

  // 8193 pixels in one row are far under the pixel limit, but the side is over 8192; only the
  // message prefix is checked.
  const std::string sidePath = Write("side.png", HandMadePng(8193, 1, Deflated(QByteArray(8194, '\0'))));
  EXPECT_NE(
      ErrorOf([&] { LoadPngPicture(sidePath); }).find("Не удаётся прочитать картинку PNG "_cp + sidePath),
      std::string::npos);

  // The largest picture allowed still loads.
  const std::string largest =
      Write("largest.png", HandMadePng(4096, 4096, Deflated(QByteArray(qsizetype(4097) * 4096, '\0'))));
  // 4096 * 4096 is exactly the pixel limit; rows of zeros (filter 0, value 0) decode to opaque
  // black, checked at the last pixel.
  const TPngPicture picture = LoadPngPicture(largest);
  EXPECT_EQ(picture.Bitmap.Width(), 4096);
  EXPECT_EQ(picture.Bitmap.Pixel(4095, 4095), Argb(255, 0, 0, 0));
}

// A chunk's length is what libpng would take for it before its data is read:
// a file of a few bytes claiming 2 GB must be refused without it. Chunks that
// make no difference to the pixels are skipped.
TEST_F(PictureFileTest, ChunksClaimingGigabytesAreRefusedAndUnusedChunksSkipped) {
  // One row of a 2 x 1 grey picture: filter byte 0, then 0x10 and 0xF0.
  const QByteArray picture = HandMadePng(2, 1, Deflated(QByteArray("\x00\x10\xF0", 3)));
  // 8 signature bytes plus the 25-byte IHDR chunk, where extra chunks are put in.
  const qsizetype afterHeader = 8 + 25;
  // Known ancillary chunks and one unknown type, "raNd", whose lowercase first letter marks it
  // ancillary under the PNG rules.
  for (const char* type : {"sPLT", "iCCP", "zTXt", "tEXt", "iTXt", "eXIf", "raNd"}) {
    QByteArray claim = picture.left(afterHeader);
    // A length just under 2^31, followed by only 5 bytes and no CRC, so the file ends long before
    // the claimed data.
    PutBigEndian(claim, 0x7FFFFFFEu);
    claim += QByteArray(type) + QByteArray("pal\0\x08", 5);
    const std::string path = Write("claim.png", claim);
    EXPECT_EQ(ErrorOf([&] {
                LoadPngPicture(path);
              }).rfind("Не удаётся прочитать картинку PNG "_cp + path + ": ", 0),
              0u)
        << type;

    QByteArray skipped = picture.left(afterHeader);
    // 4000 bytes with a valid CRC, placed before IDAT; the pixels must come out as in the file
    // without it.
    AppendChunk(skipped, type, QByteArray(4000, 'x'));
    skipped += picture.mid(afterHeader);
    const TPngPicture loaded = LoadPngPicture(Write("skipped.png", skipped));
    EXPECT_EQ(loaded.Bitmap.Pixel(0, 0), Argb(255, 0x10, 0x10, 0x10)) << type;
    EXPECT_EQ(loaded.Bitmap.Pixel(1, 0), Argb(255, 0xF0, 0xF0, 0xF0)) << type;
  }
}

namespace {

// The offset of the frame header's height field (after FF C0, length, precision).
qsizetype FrameSizeAt(const QByteArray& jpeg) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  // A JPEG starts with FF D8, so a frame marker is never at offset 0.
  EXPECT_GT(sof, 0);
  // Two marker bytes, a 2-byte length and a 1-byte precision come first; height and width follow
  // as big-endian 16-bit values.
  return sof + 5;
}

TBitmap Noise(int size) {
  TBitmap noise(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      noise.SetPixel(x, y, 0xFF000000u | std::uint32_t((x * 7919 + y * 104729) * 2654435761u >> 8));
  return noise;
}

}  // namespace

TEST_F(PictureFileTest, JpegHeaderClaimingAHugePictureIsRefused) {
  SaveJpeg(PathOf("small.jpg"), FlatBlocks(), 90);
  QByteArray claim = Read(PathOf("small.jpg"));
  const qsizetype at = FrameSizeAt(claim);
  // 0x2000 is 8192, written for both height and width.
  claim.replace(at, 4, QByteArray("\x20\x00\x20\x00", 4));  // 8192 x 8192
  const std::string path = Write("claim.jpg", claim);
  EXPECT_EQ(ErrorOf([&] { LoadJpeg(path); }),
            "Не удаётся прочитать картинку JPEG "_cp + path +
                ": в картинке заявлено 8192 x 8192 точек, больше 4096 x 4096 (и 8192 по стороне), что можно "
                "показать."_cp);
}

// libjpeg only warns about damaged data and fills the rest of the picture with
// grey; a file cut short that still ends in an end marker must not pass as whole.
TEST_F(PictureFileTest, JpegCutShortButEndingInItsEndMarkerIsRefused) {
  SaveJpeg(PathOf("noise.jpg"), Noise(128), 95);
  const QByteArray whole = Read(PathOf("noise.jpg"));
  // The whole file loads, so the failure below comes from the cut and not from the encoder.
  ASSERT_NO_THROW(LoadJpeg(PathOf("noise.jpg")));
  ASSERT_TRUE(whole.endsWith(QByteArray("\xFF\xD9", 2)));
  // Two thirds of the file plus the FF D9 end-of-image marker, so the file looks complete.
  const QByteArray cut = whole.left(whole.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
  const std::string path = Write("cut.jpg", cut);
  // libjpeg's "Corrupt JPEG data" warning must come back as the error text right after the prefix.
  EXPECT_EQ(ErrorOf([&] {
              LoadJpeg(path);
            }).rfind("Не удаётся прочитать картинку JPEG "_cp + path + ": Corrupt JPEG data", 0),
            0u);

  QByteArray flipped = whole;
  // XOR with 0x5A over 16 bytes in the middle; only some error is required, since the wording
  // varies with where decoding fails.
  for (qsizetype i = whole.size() / 2; i < whole.size() / 2 + 16; ++i) flipped[i] = char(flipped[i] ^ 0x5A);
  const std::string flippedPath = Write("flipped.jpg", flipped);
  EXPECT_NE(ErrorOf([&] { LoadJpeg(flippedPath); }), "");
}
