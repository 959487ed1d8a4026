/*
 * Turns a file name from a link into the file-system spellings it may stand for, and picks the one
 * that exists. PdfNameReadings maps each character the PDF library produced back to its
 * PDFDocEncoding byte; when those bytes are strict UTF-8, the name they spell goes before the text
 * as read. ByteNameReadings adds percent-decoded and cp1251 readings of raw bytes. ExistingReading
 * stats each candidate beside the document. The candidate lists hold no empty or duplicate
 * entries, and their order is the order of preference.
 */
#include "plugins/common/LinkNames.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>

#include "platform/Cp1251.h"
#include "plugins/common/LinkText.h"

namespace {

// PDFDocEncoding where it is not Latin-1: bytes 0x18-0x1F and 0x80-0xA0
// (0x9F has no character).
constexpr std::array<char16_t, 8> kLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// A character's index in this table plus 0x80 is its byte; the zero entry holds the place of the
// byte with no character.
constexpr std::array<char16_t, 33> kHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};
// Bytes PDFDocEncoding leaves undefined; a library reads each as U+FFFD.
constexpr std::array<unsigned char, 3> kUndefined = {0x7F, 0x9F, 0xAD};
// A name with more unreadable characters than this is taken as the library
// read it: each one triples the readings to try (4^6 tries at most).
constexpr int kMaxUnreadable = 6;

constexpr int kNoByte = -1;
constexpr int kUnreadable = -2;

// The PDFDocEncoding byte of c, kNoByte when it has none, kUnreadable for U+FFFD.
int PdfDocByte(char16_t c) {
  if (c == 0xFFFD) return kUnreadable;
  if (const auto* low = std::find(kLow.begin(), kLow.end(), c); low != kLow.end())
    return 0x18 + int(low - kLow.begin());
  // c != 0 keeps U+0000 from matching the zero entry and coming back as byte 0x9F.
  if (const auto* high = std::find(kHigh.begin(), kHigh.end(), c); c != 0 && high != kHigh.end())
    return 0x80 + int(high - kHigh.begin());
  // Characters 0x18-0x1F have no byte of their own, since those bytes stand for kLow's characters;
  // any other character below 0x100 outside the undefined ranges is its own byte, e.g. U+00E9
  // gives 0xE9.
  if (c >= 0x18 && c <= 0x1F) return kNoByte;
  if (c < 0x100 && !(c >= 0x7F && c <= 0xA0) && c != 0xAD) return c;
  return kNoByte;
}

// The result is discarded on any malformed sequence, so only bytes that are wholly UTF-8 make a
// reading.
std::optional<QString> StrictUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

bool IsAscii(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AddOnce(std::vector<std::string>& readings, const std::string& reading) {
  if (!reading.empty() && std::find(readings.begin(), readings.end(), reading) == readings.end())
    readings.push_back(reading);
}

}  // namespace

std::vector<std::string> PdfNameReadings(const QString& name) {
  std::vector<std::string> readings;
  QByteArray bytes;
  std::vector<qsizetype> unreadable;
  bool pdfDoc = true;
  // A character with no byte still appends a placeholder 0 and clears pdfDoc, so no byte reading
  // is tried.
  for (const QChar c : name) {
    const int byte = PdfDocByte(c.unicode());
    if (byte == kNoByte) pdfDoc = false;
    if (byte == kUnreadable) unreadable.push_back(bytes.size());
    bytes.append(char(byte < 0 ? 0 : byte));
  }
  // Each unreadable character takes two bits of the combination: values 0-2 pick an undefined byte
  // and 3 is skipped. One unreadable gives 4 combinations and 3 readings; none gives a single pass
  // over the bytes as they are.
  if (pdfDoc && unreadable.size() <= std::size_t(kMaxUnreadable)) {
    const std::size_t combinations = std::size_t(1) << (2 * unreadable.size());
    for (std::size_t combination = 0; combination < combinations; ++combination) {
      std::size_t choice = combination;
      bool valid = true;
      for (const qsizetype at : unreadable) {
        const std::size_t which = choice & 3;
        choice >>= 2;
        valid = valid && which < kUndefined.size();
        if (valid) bytes[at] = char(kUndefined[which]);
      }
      if (!valid) continue;
      const QByteArray spelled = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
      // Example: the text U+00C3 U+00A9 ".pdf" gives bytes C3 A9 2E 70 64 66, which decode to
      // "é.pdf". An ASCII result is skipped because the text itself, added last, spells it alike.
      if (const std::optional<QString> text = StrictUtf8(spelled); text && !IsAscii(spelled.toStdString()))
        AddOnce(readings, QFile::encodeName(*text).toStdString());
    }
  }
  AddOnce(readings, QFile::encodeName(name).toStdString());
  return readings;
}

std::vector<std::string> ByteNameReadings(const std::string& bytes) {
  std::vector<std::string> readings{bytes};
  if (bytes.find('%') != std::string::npos)
    AddOnce(readings, QByteArray::fromPercentEncoding(QByteArray::fromStdString(bytes)).toStdString());
  // cp1251 reads the original bytes, not the percent-decoded ones; "a%20b" gives "a%20b" and then
  // "a b".
  if (!StrictUtf8(QByteArray::fromStdString(bytes))) AddOnce(readings, Cp1251ToUtf8(bytes));
  return readings;
}

std::string ExistingReading(const std::vector<std::string>& readings, const std::string& documentPath) {
  if (readings.empty()) return "";
  const std::size_t slash = documentPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : documentPath.substr(0, slash);
  for (const std::string& reading : readings) {
    // The reading is returned as it stands, not joined, so FileLinkText resolves it against the
    // folder again.
    const std::string path = CleanPath(reading.starts_with('/') ? reading : folder + "/" + reading);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return reading;
  }
  return readings.front();
}
