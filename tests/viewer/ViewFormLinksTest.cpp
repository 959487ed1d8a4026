// The link commands of the main window: goto, open, start, web, cmd, and a
// real click on a link area of the page.
#include <gtest/gtest.h>

#include <QDir>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "ViewFormTest.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/StrUtils.h"

namespace {

class ViewFormLinksTest : public ViewFormTest {
 protected:
  // Runs the base set-up first, then creates a five-page document and opens it, so every test
  // begins on book.djvu; the page numbers checked below (3, 5, 1) lie inside or at the ends of
  // those five pages.
  void SetUp() override {
    ViewFormTest::SetUp();
    book = Document("book.djvu", 5);
    StartOn(book);
  }
  // The path Document returned; tests compare CurrentFile with it to show that a failed or ignored
  // link left the current document in place.
  std::string book;
};

// A link's text is a command name followed by its arguments, separated by newlines; the argument 3
// must move both the form's page and the view's page while the file stays the same.
TEST_F(ViewFormLinksTest, GotoMovesToThePage) {
  Link("goto\n3");
  EXPECT_EQ(form->CurrentPage, 3);
  EXPECT_EQ(View().PageIndex(), 3);
  EXPECT_EQ(form->CurrentFile, book);
}

// Pages outside 1..5 are clamped rather than refused: 99 lands on 5 and 0 on 1, and the view stays
// active both times. Landing on page 1 leaves the previous-page button disabled.
TEST_F(ViewFormLinksTest, GotoBeyondTheDocumentShowsItsNearestPage) {
  Link("goto\n99");
  EXPECT_EQ(form->CurrentPage, 5);
  EXPECT_TRUE(View().Active());
  Link("goto\n0");
  EXPECT_EQ(form->CurrentPage, 1);
  EXPECT_TRUE(View().Active());
  EXPECT_FALSE(form->Button("btnPrevPage")->isEnabled());
}

// An open link carries a path and a page on separate lines; the caption drops the folder and the
// extension, so other.djvu is titled "other".
TEST_F(ViewFormLinksTest, OpenShowsTheOtherDocumentAtItsPageUnderItsBareName) {
  const std::string other = Document("other.djvu", 4);
  Link("open\n" + other + "\n2");
  EXPECT_EQ(form->CurrentFile, other);
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_EQ(View().PageIndex(), 2);
  EXPECT_EQ(form->Caption(), "other");
}

TEST_F(ViewFormLinksTest, OpenFindsARelativeNameBesideTheCurrentDocument) {
  Document("other.djvu", 4);
  // The documents folder must differ from the working directory, or a name resolved against the
  // working directory could pass by chance.
  ASSERT_NE(QDir::currentPath().toStdString() + "/", Folder());
  Link("open\nother.djvu\n1");
  EXPECT_EQ(form->CurrentFile, Folder() + "other.djvu");
  EXPECT_TRUE(View().Active());
}

// Moving to page 3 first gives a state that differs from the link's page 2. The checks then show
// one message with the full path and the same file, page, caption and view as before.
TEST_F(ViewFormLinksTest, OpenToAMissingFileKeepsThePageAndNamesTheFile) {
  Link("goto\n3");
  const std::string caption = form->Caption();
  Link("open\n" + Folder() + "absent.djvu\n2");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Format("Файл %s отсутствует"_cp.c_str(), Folder() + "absent.djvu"));
  EXPECT_EQ(form->CurrentFile, book);
  EXPECT_EQ(form->CurrentPage, 3);
  EXPECT_EQ(form->Caption(), caption);
  EXPECT_TRUE(View().Active());
  EXPECT_EQ(View().PageIndex(), 3);
}

// The name goes into the link through _cp, and the expected caption uses the same conversion; the
// space must stay part of the file name, and no message may be raised.
TEST_F(ViewFormLinksTest, OpenFollowsACyrillicNameWithSpaces) {
  Document("Глава 2.djvu", 4);
  Link("open\n" + "Глава 2.djvu"_cp + "\n2");
  EXPECT_EQ(form->CurrentFile, Folder() + "Глава 2.djvu");
  EXPECT_EQ(form->Caption(), "Глава 2"_cp);
  EXPECT_EQ(View().PageIndex(), 2);
  EXPECT_TRUE(View().Active());
  EXPECT_TRUE(messages.empty());
}

// A page argument that is not a number falls back to page 1 rather than failing.
TEST_F(ViewFormLinksTest, OpenWithAPageThatIsNoNumberShowsTheFirstPage) {
  const std::string other = Document("other.djvu", 4);
  Link("open\n" + other + "\nlast");
  EXPECT_EQ(form->CurrentPage, 1);
  EXPECT_TRUE(View().Active());
}

// A start link names a file relative to the documents folder; a document the viewer reads opens in
// the window and nothing goes to the shell.
TEST_F(ViewFormLinksTest, StartOpensASupportedFileFromTheDocumentsFolder) {
  Document("next.djvu", 2);
  Link("start\nnext.djvu");
  EXPECT_EQ(form->CurrentFile, Folder() + "next.djvu");
  EXPECT_EQ(form->Caption(), "next");
  EXPECT_TRUE(shellUrls.empty());
}

// The missing file is reported with its full path in the same wording that open uses, and the
// current document stays shown.
TEST_F(ViewFormLinksTest, StartReportsAMissingFileAndChangesNothing) {
  Link("start\nabsent.djvu");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Format("Файл %s отсутствует"_cp.c_str(), Folder() + "absent.djvu"));
  EXPECT_EQ(form->CurrentFile, book);
  EXPECT_TRUE(View().Active());
  EXPECT_TRUE(shellUrls.empty());
}

// Both files are handed to the shell as local-file URLs in the order of the links, and the window
// keeps its document; the .avi file holds plain text.
TEST_F(ViewFormLinksTest, StartHandsOtherFilesToTheShellFromTheDocumentsFolder) {
  std::ofstream(Folder() + "notes.txt") << "notes";
  std::ofstream(Folder() + "clip.avi") << "not a document";
  Link("start\nnotes.txt");
  Link("start\nclip.avi");
  ASSERT_EQ(shellUrls.size(), 2u);
  EXPECT_EQ(shellUrls[0], QUrl::fromLocalFile(QString::fromStdString(Folder() + "notes.txt")));
  EXPECT_EQ(shellUrls[1], QUrl::fromLocalFile(QString::fromStdString(Folder() + "clip.avi")));
  EXPECT_EQ(form->CurrentFile, book);
}

// A folder named like a document and an empty file each produce their own message naming the full
// path. The start link finds empty.djvu in the documents folder, and neither link replaces the
// current document.
TEST_F(ViewFormLinksTest, LinksToFilesThatCannotBeReadSayWhy) {
  std::filesystem::create_directory(Folder() + "chapter.djvu");
  std::ofstream{Folder() + "empty.djvu"};
  Link("open\n" + Folder() + "chapter.djvu\n1");
  Link("start\nempty.djvu");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            Format("Не удалось открыть [%s]: это папка, а не файл"_cp.c_str(), Folder() + "chapter.djvu"));
  EXPECT_EQ(messages[1], Format("Не удалось открыть файл [%s]: он пуст"_cp.c_str(), Folder() + "empty.djvu"));
  EXPECT_EQ(form->CurrentFile, book);
  EXPECT_TRUE(View().Active());
}

// A plug-in of version 3 names files by their bytes, where a backslash is a
// letter; an older one in cp1251, where it separates folders.
TEST_F(ViewFormLinksTest, NativeLinkNamesAreTakenAsTheyStand) {
  // One file's name holds a backslash, and the other is b.djvu inside a folder named a. Link's
  // second argument true selects the version 3 naming, which picks the first file; without it the
  // second is picked.
  const std::string literal = Document("a\\b.djvu");
  const std::string nested = Document("a/b.djvu");
  Link("start\na\\b.djvu", true);
  EXPECT_EQ(form->CurrentFile, literal);
  Link("start\na\\b.djvu");
  EXPECT_EQ(form->CurrentFile, nested);
  Link("open\n" + Folder() + "a\\b.djvu\n2", true);
  EXPECT_EQ(form->CurrentFile, literal);
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_TRUE(messages.empty());
}

// A "start" link never starts a program, and a mail address carries no file.
TEST_F(ViewFormLinksTest, StartNeverStartsAProgramAndMailCarriesNoFile) {
  // The file starts with a shebang line. The start link must throw an Exception whose message
  // contains the file's path; reaching ADD_FAILURE means Link returned normally.
  std::ofstream(Folder() + "run.txt") << "#!/bin/sh\nid\n";
  try {
    Link("start\nrun.txt");
    ADD_FAILURE() << "the script was handed to the desktop";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(Folder() + "run.txt"), std::string::npos) << e.Message();
  }
  // The attach parameter is stripped from the mail URL while subject stays, and that URL is the
  // only one handed to the shell.
  Link("web\nmailto:a@example.org?attach=/etc/passwd&subject=x");
  ASSERT_EQ(shellUrls.size(), 1u);
  EXPECT_EQ(shellUrls[0], QUrl("mailto:a@example.org?subject=x"));
}

// A message names a file as the window's title does, every letter of it.
TEST_F(ViewFormLinksTest, MessagesSpellNamesAsTheTitleDoes) {
  std::vector<std::string> shown;
  // The lambda captures shown by reference, so the sink is reset to nullptr before the vector goes
  // out of scope.
  Application->SetShownTextSink([&](const std::string& text) { shown.push_back(text); });
  std::ofstream{Folder() + "Ελληνικά-пусто.pdf"};
  // The expected strings below are plain literals without _cp, so the Greek and Cyrillic letters
  // must reach the sink unchanged in both messages.
  Link("start\nΕλληνικά-пусто.pdf", true);
  Link("open\n" + Folder() + "Σημείωση.djvu\n1", true);
  Application->SetShownTextSink(nullptr);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Не удалось открыть файл [" + Folder() + "Ελληνικά-пусто.pdf]: он пуст",
                                      "Файл " + Folder() + "Σημείωση.djvu отсутствует"}));
}

// An https address is passed to the shell unchanged.
TEST_F(ViewFormLinksTest, WebHandsTheAddressToTheShell) {
  Link("web\nhttps://example.org/rules");
  ASSERT_EQ(shellUrls.size(), 1u);
  EXPECT_EQ(shellUrls[0], QUrl("https://example.org/rules"));
}

// A single backslash in front of the address is removed before the URL is handed on.
TEST_F(ViewFormLinksTest, WebDropsOneLeadingBackslash) {
  Link("web\n\\http://example.org/");
  ASSERT_EQ(shellUrls.size(), 1u);
  EXPECT_EQ(shellUrls[0], QUrl("http://example.org/"));
  // The second backslash stays: a path from the root.
  try {
    // The error's UTF-8 text names /share.html, so the remaining backslash became a slash. Because
    // the file does not exist, the link throws EShownError before anything reaches the shell.
    Link("web\n\\\\share.html");
    ADD_FAILURE() << "a missing file was handed to the desktop";
  } catch (const EShownError& e) {
    EXPECT_EQ(e.Utf8(), "Файл /share.html отсутствует");
  }
}

// Both schemes throw an Exception, and nothing is handed to the shell.
TEST_F(ViewFormLinksTest, WebRefusesSchemesThatStartPrograms) {
  EXPECT_THROW(Link("web\njavascript:alert(1)"), Exception);
  EXPECT_THROW(Link("web\nsmb://host/x.exe"), Exception);
  EXPECT_TRUE(shellUrls.empty());
}

// The cmd link and an unknown command both return quietly: the page and file stay the same, and
// there is no shell URL and no message.
TEST_F(ViewFormLinksTest, CmdAndUnknownCommandsDoNothing) {
  Link("goto\n2");
  Link("cmd\nrm -rf /");
  Link("launch\nx");
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_EQ(form->CurrentFile, book);
  EXPECT_TRUE(shellUrls.empty());
  EXPECT_TRUE(messages.empty());
}

// The click point is the centre of the link rectangle scaled to the view, 20 mm of 100 across and
// 45 mm of 150 down; for a 500 x 750 view that is (100, 225).
TEST_F(ViewFormLinksTest, ClickingALinkAreaOfThePageRunsItsCommand) {
  // The fake page 1 links "goto\n2" from its rectangle 10..30 x 40..50 mm of 100 x 150 mm.
  const QPoint onLink(View().Width() * 20 / 100, View().Height() * 45 / 150);
  // The pointer first rests at (1, 1), away from the link, and then moves onto it before the
  // press.
  QTest::mouseMove(&View(), QPoint(1, 1));
  QTest::mouseMove(&View(), onLink);
  QTest::mousePress(&View(), Qt::LeftButton, {}, onLink);
  QTest::mouseRelease(&View(), Qt::LeftButton, {}, onLink);
  // A press and release on the area run goto 2, which also enables the previous-page button.
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_TRUE(form->Button("btnPrevPage")->isEnabled());
}

}  // namespace
