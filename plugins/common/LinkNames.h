#pragma once
// File names as documents write them in their links, turned into the bytes
// the file system uses. A PDF writes a name in PDFDocEncoding, in UTF-16 with
// its byte-order mark, or as plain UTF-8 bytes (what TeX writes), and the PDF
// library reads all of them as text, UTF-8 bytes as PDFDocEncoding. A DjVu
// file (and a PDF's URI) writes bytes: UTF-8 as a rule, percent-encoded as
// in a URL, or in a Windows code page from older tools.

#include <QString>
#include <string>
#include <vector>

// The readings of a name a PDF library read as text, the likeliest first:
// when every character is one of PDFDocEncoding and together they are UTF-8
// bytes (after a UTF-8 byte-order mark, which PDF 2.0 allows), the name
// those bytes spell; then the text as the library read it. A character the
// library could not read (U+FFFD, for a byte PDFDocEncoding leaves undefined)
// is tried as each such byte.
std::vector<std::string> PdfNameReadings(const QString& name);
// The readings of the bytes of a link's file name: as they stand, then
// percent-decoded when they hold "%XX", then read as cp1251 when they are no
// UTF-8.
std::vector<std::string> ByteNameReadings(const std::string& bytes);
// The reading that names an existing file, relative to the document's folder
// unless it is absolute; the first when none does (a missing file is
// reported by its likeliest name).
std::string ExistingReading(const std::vector<std::string>& readings, const std::string& documentPath);
