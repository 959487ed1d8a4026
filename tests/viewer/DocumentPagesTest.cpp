// Documents and their pages: page objects and their list, references, the
// order in which a document gives its handles back, and the book description.
#include <gtest/gtest.h>

#include "PageFixtures.h"
#include "platform/Cp1251.h"
#include "platform/StrUtils.h"
#include "viewer/BookDescription.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/Plugin.h"
#include "viewer/Plugin/PluginDocument.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginManager.h"
#include "viewer/Plugin/PluginPage2.h"

namespace {

using DocumentPagesTest = PageTest;

// Uses the page fixture, which opens a fake djvu document with a given page count and page size,
// fetches pages by number and reads counters kept inside the fake plug-in. The tests check that
// two requests for one page number give two listed page objects until ReleasePage drops one, and
// that a page the plug-in refuses throws EPageError. They also check that the last Release or
// shutdown gives pages, contexts and the document back, and that GetTableOfContents returns the
// plug-in's description, or false when there is none.
TEST_F(DocumentPagesTest, EveryGetPageMakesItsOwnListedPage) {
  ASSERT_NE(OpenDocument("fake_djvu", 5), nullptr);
  TFakeCounters& counters = Counters("djvu.so");
  TPluginPage2* a = Page(5);
  TPluginPage2* b = Page(5);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Two requests for page 5 give two objects with two plug-in handles, both listed in Pages and
  // both counted by InUse.
  EXPECT_NE(a, b);
  EXPECT_NE(a->Handle(), b->Handle());
  EXPECT_EQ(a->Caption(), "Page 5");
  EXPECT_EQ(document->Pages.Count(), 2);
  EXPECT_EQ(document->Pages.Strings(0), "Page 5");
  EXPECT_EQ(document->InUse(), 2);
  EXPECT_EQ(counters.PagesAlive, 2);

  document->ReleasePage(a);
  EXPECT_EQ(document->Pages.Count(), 1);
  // The remaining entry holds b, which shows the right page was removed.
  EXPECT_EQ(document->Pages.ObjectAs<TPageNumb>(0)->Page.get(), b);
  EXPECT_EQ(counters.PagesAlive, 1);
  // A null page is ignored.
  document->ReleasePage(nullptr);
  EXPECT_EQ(document->Pages.Count(), 1);
}

TEST_F(DocumentPagesTest, PageRecordBecomesThePageGeometry) {
  ASSERT_NE(OpenDocument("fake_djvu", 2, 80, 120), nullptr);
  TPluginPage2* page = Page(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->PageNumber(), 2);
  // The expected pixel sizes are twice the millimetre sizes: 80 mm gives 160 and 120 mm gives 240.
  EXPECT_DOUBLE_EQ(page->WidthMm(), 80);
  EXPECT_DOUBLE_EQ(page->HeightMm(), 120);
  EXPECT_EQ(page->NativeWidth(), 160);
  EXPECT_EQ(page->RenderWidth(), 160);
  EXPECT_EQ(page->RenderHeight(), 240);
  EXPECT_EQ(page->PixelFormatCode(), FOLIO_PIXELS_RGBX);
}

TEST_F(DocumentPagesTest, PageThePluginRefusesIsAnException) {
  ASSERT_NE(OpenDocument("fake_djvu", 2), nullptr);
  try {
    Page(3);
    FAIL() << "no exception";
  } catch (const EPageError& e) {
    // The message names the page and the file and says the document file is damaged, changed or
    // removed.
    EXPECT_EQ(e.Utf8(),
              "Страница 3 документа " + Folder() +
                  "book.djvu не может быть прочитана: файл документа повреждён, изменён или удалён");
  }
  // The failed request leaves no entry in the page list.
  EXPECT_EQ(document->Pages.Count(), 0);
}

TEST_F(DocumentPagesTest, LastReleaseFreesTheDocumentAndItsPages) {
  ASSERT_NE(OpenDocument("fake_djvu"), nullptr);
  TFakeCounters& counters = Counters("djvu.so");
  document->AddRef();
  document->AddRef();
  Page(1);
  Page(2);
  // Release returns the count left, and at 1 the document stays in the table.
  EXPECT_EQ(document->Release(), 1);
  EXPECT_EQ(FileManager->DocumentCount(), 1);
  // At 0 the document leaves the table, and the plug-in's page and document counters fall to zero.
  EXPECT_EQ(document->Release(), 0);
  EXPECT_EQ(FileManager->DocumentCount(), 0);
  EXPECT_EQ(counters.PagesAlive, 0);
  EXPECT_EQ(counters.DocumentsAlive, 0);
  // The next open of that file makes a new document.
  TPluginDocument* again = FileManager->Open(Folder() + "book.djvu");
  ASSERT_NE(again, nullptr);
  // A fresh document starts with no references.
  EXPECT_EQ(again->InUse(), 0);
  EXPECT_EQ(counters.DocumentsAlive, 1);
}

TEST_F(DocumentPagesTest, ShutdownGivesPagesAndContextsBack) {
  ASSERT_NE(OpenDocument("fake_djvu"), nullptr);
  TFakeCounters& counters = Counters("djvu.so");
  // GetText creates a context in the plug-in, which shutdown must free as well.
  Page(1)->GetText();  // makes a context
  EXPECT_EQ(counters.ContextsAlive, 1);
  StopPluginLayer();
  EXPECT_EQ(counters.PagesAlive, 0);
  EXPECT_EQ(counters.ContextsAlive, 0);
  EXPECT_EQ(counters.DocumentsAlive, 0);
}

TEST_F(DocumentPagesTest, DocumentWithoutPagesIsNotOpened) {
  EXPECT_THROW(OpenDocument("fake_djvu", 0), Exception);
  // Made directly, it stays unopened and hands out no page.
  TPlugin* plugin = nullptr;
  ASSERT_TRUE(FileManager->PluginManager().FindFormat("djvu", plugin));
  // A document built directly reports not opened, even though the djvu plug-in was found for its
  // file.
  TPluginDocument unopened(plugin, Folder() + "book.djvu", true);
  EXPECT_FALSE(unopened.IsOpened());
  // GetPage on it returns null and posts exactly one message that names the file and the page.
  EXPECT_EQ(unopened.GetPage(1), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "TPluginDocument.GetPage: плагин не установлен doc:["_cp + Folder() + "book.djvu] page№ [1]"_cp);
  std::unique_ptr<TTOC> toc;
  // GetTableOfContents fails and leaves toc null.
  EXPECT_FALSE(unopened.GetTableOfContents(toc));
  EXPECT_EQ(toc, nullptr);
}

TEST_F(DocumentPagesTest, BookDescriptionComesFromThePlugin) {
  ASSERT_NE(OpenDocument("fake_djvu"), nullptr);
  std::unique_ptr<TTOC> toc;
  ASSERT_TRUE(document->GetTableOfContents(toc));
  ASSERT_NE(toc, nullptr);
  ASSERT_EQ(toc->Root()->Tag, "BOOKFOLDER");
  ASSERT_EQ(toc->Root()->Children.size(), 1u);
  // The fake plug-in's description has one child named Fake under a BOOKFOLDER root.
  EXPECT_EQ(toc->Root()->Children[0]->Name, "Fake");
}

TEST_F(DocumentPagesTest, PluginWithoutContextsHasNoBookDescription) {
  // This plug-in has no contexts, so there is no description: the call returns false and toc stays
  // empty.
  ASSERT_NE(OpenDocument("fake_render_only"), nullptr);
  std::unique_ptr<TTOC> toc;
  EXPECT_FALSE(document->GetTableOfContents(toc));
  EXPECT_EQ(toc, nullptr);
}

}  // namespace
