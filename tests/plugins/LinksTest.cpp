// Link areas and their link texts, read as the viewer reads them.
#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "platform/Cp1251.h"
#include "tests/plugins/PluginFixtures.h"

namespace {

// Keeps each link's text in the order Links returned the areas, so a page's links compare against
// one expected list and a missing or extra link shows in the diff.
std::vector<std::string> Texts(const std::vector<TLink>& links) {
  std::vector<std::string> texts;
  for (const TLink& link : links) texts.push_back(link.Text);
  return texts;
}

}  // namespace

using LinksTest = PluginTest;

// Each link text starts with its kind and a newline, then the target. A jump into another file
// adds the page number on its own line.
TEST_F(LinksTest, PdfLinksJumpOpenStartAndBrowse) {
  const TPluginApi& api = Plugin("pdf");
  TDocument document(api, SamplePath("links.pdf"));
  ASSERT_TRUE(document.Opened());
  const std::vector<TLink> links = TContext(api, document, 1).Links();
  EXPECT_EQ(Texts(links),
            (std::vector<std::string>{"goto\n2", "web\nhttps://example.org/rules",
                                      "open\n" + SamplePath("sample.pdf") + "\n2", "start\nnotes.txt"}));
  // Asserted after the texts are compared, so a wrong count still shows what came back, and the
  // indexing below stays inside the vector.
  ASSERT_EQ(links.size(), 4u);
  // The first area, [58 496 260 514] in points on a 595-point-high page.
  ASSERT_EQ(links[0].Points.size(), 2u);
  // Points run from top-left to bottom-right, in millimetres measured from the page's top. 58 pt
  // gives 58 × 25.4 / 72 ≈ 20.46 mm, and the top edge, 514 pt above the bottom, lies (595 − 514) ×
  // 25.4 / 72 ≈ 28.58 mm down.
  EXPECT_NEAR(links[0].Points[0].X, 58 * 25.4 / 72, 0.01);
  EXPECT_NEAR(links[0].Points[0].Y, (595 - 514) * 25.4 / 72, 0.01);
  EXPECT_NEAR(links[0].Points[1].X, 260 * 25.4 / 72, 0.01);
  EXPECT_NEAR(links[0].Points[1].Y, (595 - 496) * 25.4 / 72, 0.01);
  EXPECT_EQ(Texts(TContext(api, document, 2).Links()), std::vector<std::string>{"goto\n1"});
}

// Each link area of links.pdf lies over its Russian caption, whose letters
// are drawn there.
TEST_F(LinksTest, PdfLinkCaptionsAreRussianAndLieInTheirAreas) {
  const TPluginApi& api = Plugin("pdf");
  TDocument document(api, SamplePath("links.pdf"));
  ASSERT_TRUE(document.Opened());
  TPage page(api, document, 1);
  // Sets the render size that Pixels uses below to turn a word's millimetres into pixels.
  page.FitWidth(420);
  const TContext context(api, document, 1);
  const std::vector<TLink> links = context.Links();
  ASSERT_EQ(links.size(), 4u);
  const char* captions[] = {"На страницу 2", "Правила в интернете", "Вторая страница образца", "Заметки"};
  for (std::size_t i = 0; i < links.size(); ++i) {
    // The context was opened without native, so its text is cp1251 and each caption is converted
    // to match; the failure message converts the text back for reading.
    const std::string caption = Utf8ToCp1251(captions[i]);
    EXPECT_NE(context.Text().find(caption), std::string::npos) << Cp1251ToUtf8(context.Text());
    // For a caption without a space, rfind gives npos and npos + 1 wraps to 0, so "Заметки" is
    // taken whole.
    const std::string last = caption.substr(caption.rfind(' ') + 1);
    const TPluginRect word = context.WordRect(last);
    EXPECT_GT(word.Right, word.Left) << captions[i];
    // Only the horizontal edges are checked: the word must start and end between the area's left
    // and right edges.
    EXPECT_GE(word.Left, links[i].Points[0].X) << captions[i];
    EXPECT_LE(word.Right, links[i].Points[1].X) << captions[i];
    // Renders only the word's pixel rectangle and counts its pixels with grey below 128. More of
    // them than one row holds, e.g. over 40 for a word 40 pixels wide, counts as drawn letters.
    const QImage ink = page.Render(page.Pixels(word));
    int dark = 0;
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x) dark += qGray(ink.pixel(x, y)) < 128;
    EXPECT_GT(dark, ink.width()) << captions[i] << ": its letters are not drawn";
  }
}

// An address that leads nowhere makes no link area, so the viewer shows no
// link cursor over it; the valid link beside it stays.
TEST_F(LinksTest, PdfLinkWithAnInvalidAddressMakesNoArea) {
  const auto link = [](const std::string& rect, const std::string& uri) {
    return "<< /Type /Annot /Subtype /Link /Rect [" + rect + "] /A << /S /URI /URI (" + uri + ") >> >>";
  };
  // Objects 4 and 6 carry the invalid addresses and object 5 the valid one, each area at its own
  // height.
  const TScratchFile file(
      HandMadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R] >>",
                   link("10 10 100 50", "http://[::1"), link("10 100 100 150", "http://example.org/"),
                   link("10 200 100 250", "http://")}));
  const TPluginApi& api = Plugin("pdf");
  TDocument document(api, file.Path());
  ASSERT_TRUE(document.Opened());
  // The invalid areas leave no empty slots: the valid link is the only one, at index 0.
  EXPECT_EQ(Texts(TContext(api, document, 1).Links()), std::vector<std::string>{"web\nhttp://example.org/"});
}

TEST_F(LinksTest, PdfWebLinkLiesOverItsText) {
  const TPluginApi& api = Plugin("pdf");
  TDocument document(api, SamplePath("sample.pdf"));
  ASSERT_TRUE(document.Opened());
  const TContext context(api, document, 1);
  const std::vector<TLink> links = context.Links();
  ASSERT_EQ(Texts(links), std::vector<std::string>{"web\nhttps://example.org/rules"});
  // Finds the printed address in the page text. The centre of its box must lie inside the area,
  // with Points[0] above-left and Points[1] below-right of it.
  const TPluginRect text = context.WordRect("https://example.org/rules");
  const double middleX = (text.Left + text.Right) / 2, middleY = (text.Top + text.Bottom) / 2;
  EXPECT_LT(links[0].Points[0].X, middleX);
  EXPECT_GT(links[0].Points[1].X, middleX);
  EXPECT_LT(links[0].Points[0].Y, middleY);
  EXPECT_GT(links[0].Points[1].Y, middleY);
}

TEST_F(LinksTest, DjvuHyperlinksBecomeAreasWithLinkTexts) {
  const TPluginApi& api = Plugin("djvu");
  TDocument document(api, SamplePath("sample.djvu"));
  ASSERT_TRUE(document.Opened());
  const TContext first(api, document, 1);
  const std::vector<TLink> links = first.Links();
  // The third names page 2 by its file inside the bundle.
  ASSERT_EQ(Texts(links), (std::vector<std::string>{"goto\n2", "web\nhttps://example.org/rules", "goto\n2"}));
  // The area of "Далее" is the word's box.
  const TPluginRect word = first.WordRect("Далее"_cp);
  // A rectangle area comes back as two corners, each within 0.2 mm of the word box.
  ASSERT_EQ(links[0].Points.size(), 2u);
  EXPECT_NEAR(links[0].Points[0].X, word.Left, 0.2);
  EXPECT_NEAR(links[0].Points[0].Y, word.Top, 0.2);
  EXPECT_NEAR(links[0].Points[1].X, word.Right, 0.2);
  EXPECT_NEAR(links[0].Points[1].Y, word.Bottom, 0.2);

  const TContext second(api, document, 2);
  const std::vector<TLink> back = second.Links();
  ASSERT_EQ(Texts(back), (std::vector<std::string>{"goto\n1", "start\nsample.pdf"}));
  // An oval is a polygon inside the box of "Назад".
  const TPluginRect box = second.WordRect("Назад"_cp);
  // An oval comes back as a polygon of more than eight vertices, each lying within the word box
  // widened by 0.2 mm.
  EXPECT_GT(back[0].Points.size(), 8u);
  for (const TPluginPoint& point : back[0].Points) {
    EXPECT_GE(point.X, box.Left - 0.2);
    EXPECT_LE(point.X, box.Right + 0.2);
    EXPECT_GE(point.Y, box.Top - 0.2);
    EXPECT_LE(point.Y, box.Bottom + 0.2);
  }
}

TEST_F(LinksTest, VertexArraysAndTextBuffersAreChecked) {
  const TPluginApi& api = Plugin("djvu");
  TDocument document(api, SamplePath("sample.djvu"));
  ASSERT_TRUE(document.Opened());
  const TContext context(api, document, 2);
  int32_t count = 0;
  // With no arrays, the call only reports how many vertices area 0 has.
  ASSERT_TRUE(api.ReadActiveRects(context.Handle(), 0, &count, nullptr, nullptr, 0));
  ASSERT_GT(count, 2);
  // One element more than count, so the refusal below comes from the count mismatch and not from
  // lack of room.
  std::vector<TPluginPoint> points(std::size_t(count) + 1);
  // An array sized for another count is not filled.
  int32_t other = count + 1;
  EXPECT_FALSE(api.ReadActiveRects(context.Handle(), 0, &other, points.data(), nullptr, 0));
  EXPECT_EQ(points[0].X, 0);
  // A small text buffer gets the start of the text, ended by a NUL.
  char text[4] = {'x', 'x', 'x', 'x'};
  // Area 0 on page 2 is "goto\n1". Four bytes hold three characters and the NUL, so the x's give
  // way to "got".
  ASSERT_TRUE(api.ReadActiveRects(context.Handle(), 0, &count, points.data(), text, 4));
  EXPECT_STREQ(text, "got");
  // Page 2 has two areas, so index 2 lies past the end and -1 before the start; a null count
  // pointer is refused too.
  EXPECT_FALSE(api.ReadActiveRects(context.Handle(), 2, &count, nullptr, nullptr, 0));
  EXPECT_FALSE(api.ReadActiveRects(context.Handle(), -1, &count, nullptr, nullptr, 0));
  EXPECT_FALSE(api.ReadActiveRects(context.Handle(), 0, nullptr, nullptr, nullptr, 0));
}

// --- Links to files of any name ---

namespace {

// A PDF text string that holds any character: UTF-16 with its byte-order mark.
std::string PdfText(const QString& text) {
  // For example, "A" becomes <FEFF0041>. A character outside the Basic Multilingual Plane is two
  // QChars and is written as its surrogate pair.
  std::string hex = "<FEFF";
  for (const QChar c : text) hex += QString::asprintf("%04X", c.unicode()).toStdString();
  return hex + ">";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Percent(const std::string& bytes) {
  // Keeps "/" so a path stays a path. Other bytes outside the unreserved set become %XX, e.g. the
  // space in "Глава 2.pdf" becomes %20.
  return QByteArray::fromStdString(bytes).toPercentEncoding("/").toStdString();
}

// "Пример" in cp1251 and in KOI8-R bytes, as old archives unpack.
const std::string kCp1251 = "\xCF\xF0\xE8\xEC\xE5\xF0";
const std::string kKoi8 = "\xF0\xD2\xC9\xCD\xC5\xD2";

// Top() is the scratch folder and Folder() its subfolder 日本 with a trailing slash. document_ is a
// name in that subfolder ending in a dot, to which each test appends its extension.
class LinkNamesTest : public PluginTest {
 protected:
  // The document lies in a folder cp1251 cannot spell; others lie beside it.
  void SetUp() override {
    PluginTest::SetUp();
    top_ = folder_.Path();
    std::filesystem::create_directories(top_ + "/日本");
    document_ = top_ + "/日本/book.";
  }
  std::string Top() const { return top_; }
  std::string Folder() const { return top_ + "/日本/"; }

  TScratchFolder folder_;
  std::string top_;
  std::string document_;
};

}  // namespace

TEST_F(LinkNamesTest, PdfLinksNameGreekJapaneseAndCyrillicFilesRelativeAndAbsolute) {
  // Area n spans y from 700 − 60n to 740 − 60n points, so the areas stack without overlap: n = 2
  // gives [10 580 200 620].
  const auto annot = [](int n, const std::string& action) {
    return "<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(700 - 60 * n) + " 200 " +
           std::to_string(740 - 60 * n) + "] /A " + action + " >>";
  };
  const std::string greekFar = Top() + "/Ελληνικά/日本.pdf";
  const std::string path = document_ + "pdf";
  WriteFile(
      path,
      HandMadePdf(
          {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R "
           "9 0 R] >>",
           annot(0, "<< /S /GoToR /F " + PdfText("Ελληνικά.pdf") + " /D [0 /Fit] >>"),
           annot(1, "<< /S /GoToR /F " + PdfText(QString::fromStdString(greekFar)) + " /D [1 /Fit] >>"),
           annot(2, "<< /S /Launch /F (Пример.pdf) >>"),
           annot(3, "<< /S /URI /URI (file://" + Percent(Folder() + kCp1251) + ".pdf) >>"),
           annot(4, "<< /S /URI /URI (file:" + Percent(kKoi8) + ".djvu) >>"),
           annot(5, "<< /S /URI /URI (file://" + Percent(Top() + "/Книги/Глава.djvu") + ") >>")}));
  const TPluginApi& api = Plugin("pdf");
  // Opened through the UTF-8 entry, because the path holds 日本, which cp1251 cannot spell.
  const TDocument document(api, path, true);
  ASSERT_TRUE(document.Opened());
  const TContext context(api, document, 1);
  // Jumps become "open" with an absolute path and the /D page index plus one. Launches and file
  // URIs become "start" with percent-decoded names relative to the document's folder, so targets
  // in that folder shrink to the bare name and those in a sibling folder start with "../".
  EXPECT_EQ(Texts(context.Links(true)),
            (std::vector<std::string>{"open\n" + Folder() + "Ελληνικά.pdf\n1", "open\n" + greekFar + "\n2",
                                      "start\nПример.pdf", "start\n" + kCp1251 + ".pdf",
                                      "start\n" + kKoi8 + ".djvu", "start\n../Книги/Глава.djvu"}));
  // The cp1251 spelling of older viewers keeps what it can spell.
  const std::vector<std::string> ansi = Texts(context.Links());
  ASSERT_EQ(ansi.size(), 6u);
  EXPECT_EQ(ansi[2], "start\n" + "Пример.pdf"_cp);
  EXPECT_EQ(ansi[5], "start\n" + "../Книги/Глава.djvu"_cp);
}

TEST_F(LinkNamesTest, DjvuLinksNameGreekJapaneseAndCyrillicFilesRelativeAndAbsolute) {
  const std::string path = document_ + "djvu";
  // Copies the sample into 日本, the folder against which the expected names are relative.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(SamplePath("sample.djvu")), QString::fromStdString(path)));
  const std::string greekFar = Top() + "/Ελληνικά/日本.djvu";
  const std::vector<std::string> targets = {"Ελληνικά.pdf", greekFar, kCp1251 + ".pdf",
                                            "file:" + Percent(kKoi8) + ".djvu",
                                            "file://" + Percent(Top() + "/Книги/Глава.djvu")};
  std::string annotations;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    std::string quoted;
    // Octal escapes carry every byte into the annotation as it stands.
    for (const unsigned char c : targets[i]) quoted += QString::asprintf("\\%03o", c).toStdString();
    // One hyperlink area per target, with an empty comment. rect is x, y, width, height, and the
    // areas lie 100 units apart so none overlap.
    annotations +=
        "(maparea \"" + quoted + "\" \"\" (rect 10 " + std::to_string(100 * i + 10) + " 200 50))\n";
  }
  WriteFile(Top() + "/links.ant", annotations);
  // Replaces page 1's annotations with the file and saves the document; a djvused that fails or is
  // missing stops the test.
  ASSERT_EQ(QProcess::execute(
                "djvused", {"-s", "-e", QString::fromStdString("select 1; set-ant " + Top() + "/links.ant"),
                            QString::fromStdString(path)}),
            0);
  const TPluginApi& api = Plugin("djvu");
  const TDocument document(api, path, true);
  ASSERT_TRUE(document.Opened());
  // Every DjVu target comes back as "start", relative to the document's folder, even the absolute
  // Greek path. set-ant dropped the sample's own page 1 links, so only these five remain.
  EXPECT_EQ(Texts(TContext(api, document, 1).Links(true)),
            (std::vector<std::string>{"start\nΕλληνικά.pdf", "start\n../Ελληνικά/日本.djvu",
                                      "start\n" + kCp1251 + ".pdf", "start\n" + kKoi8 + ".djvu",
                                      "start\n../Книги/Глава.djvu"}));
}

// pdfTeX and hyperref write a linked file's name as its UTF-8 bytes, which a
// PDF library reads as PDFDocEncoding (and as nothing at all where that
// leaves a byte undefined, as in "Ο" and "έ"); PDF 2.0 allows them after a
// UTF-8 mark. A relative URI is percent-encoded.
TEST_F(LinkNamesTest, PdfNamesWrittenAsUtf8BytesNameTheirFiles) {
  const std::vector<std::string> names = {"Русский.pdf", "Ελληνικά.pdf", "日本語.pdf", "Οδηγός έκδοση.pdf",
                                          "Глава 2.pdf"};
  // Each linked file exists in the document's folder, holding only a PDF header.
  for (const std::string& name : names) WriteFile(Folder() + name, "%PDF-1.4");
  // The names are raw UTF-8 bytes in literal strings. The third starts with the UTF-8 mark, the
  // fourth and fifth name one file by jump and by launch, and the last is a percent-encoded
  // relative URI.
  const std::vector<std::string> actions = {"<< /S /GoToR /F (Русский.pdf) /D [0 /Fit] >>",
                                            "<< /S /GoToR /F (Ελληνικά.pdf) /D [0 /Fit] >>",
                                            "<< /S /GoToR /F (\xEF\xBB\xBF日本語.pdf) /D [0 /Fit] >>",
                                            "<< /S /GoToR /F (Οδηγός έκδοση.pdf) /D [0 /Fit] >>",
                                            "<< /S /Launch /F (Οδηγός έκδοση.pdf) >>",
                                            "<< /S /URI /URI (" + Percent("Глава 2.pdf") + ") >>"};
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", ""};
  std::string annots;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Objects are numbered from 1 in vector order, so the first annotation, pushed when three
    // objects exist, is 4 0 R.
    annots += std::to_string(objects.size() + 1) + " 0 R ";
    objects.push_back("<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(700 - 60 * i) + " 200 " +
                      std::to_string(740 - 60 * i) + "] /A " + actions[i] + " >>");
  }
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [" + annots + "] >>";
  const std::string path = document_ + "pdf";
  WriteFile(path, HandMadePdf(objects));
  const TPluginApi& api = Plugin("pdf");
  const TDocument document(api, path, true);
  ASSERT_TRUE(document.Opened());
  // Jumps open the absolute path at page 1, the launch keeps the bare name, and the URI comes back
  // decoded with its space.
  EXPECT_EQ(Texts(TContext(api, document, 1).Links(true)),
            (std::vector<std::string>{
                "open\n" + Folder() + names[0] + "\n1", "open\n" + Folder() + names[1] + "\n1",
                "open\n" + Folder() + names[2] + "\n1", "open\n" + Folder() + names[3] + "\n1",
                "start\n" + names[3], "start\n" + names[4]}));
}
