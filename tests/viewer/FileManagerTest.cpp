// The table of open documents: the choice of plug-in, sharing, reference
// counts, and the order of shutdown.
#include <gtest/gtest.h>

#include <filesystem>

#include "PluginFixtures.h"
#include "platform/Cp1251.h"
#include "platform/StrUtils.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/Plugin.h"
#include "viewer/Plugin/PluginDocument.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginManager.h"

namespace {

// Drives FileManager->Open, Find and CloseDocument against fake plug-ins installed in the plug-in
// folder, whose counters show how many documents each one opened, kept alive and destroyed. The
// tests fix the order in which plug-ins are tried: djvu first, then pdf for what djvu refuses. A
// file reached by any path, or by a spelling that differs only in case when no such file exists,
// is one shared document, while two existing names that differ only in case are two documents.
// Names outside cp1251 go through the plug-in's UTF-8 open export. Documents are freed on their
// last Release or on CloseDocument, and before their plug-ins at shutdown.
class FileManagerTest : public PluginTest {
 protected:
  // Installs the listed fake variants into the plug-in folder and starts the plug-in layer on it;
  // an empty list starts the layer with no plug-ins.
  void Start(const std::vector<std::string>& variants) {
    Install(variants);
    StartPluginLayer(PluginFolder());
  }
  // Returns null when no plug-in handles the format, since the pointer starts as null and
  // FindFormat's result is not checked.
  TPlugin* PluginFor(const std::string& format) {
    TPlugin* plugin = nullptr;
    FileManager->PluginManager().FindFormat(format, plugin);
    return plugin;
  }
};

TEST_F(FileManagerTest, MissingFileTouchesNoPlugin) {
  Start({"fake_djvu"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  // A file that does not exist is refused before any plug-in is asked to open it.
  EXPECT_EQ(FileManager->Open(Folder() + "nothing.djvu"), nullptr);
  EXPECT_EQ(djvu.OpenCalls, 0);
  EXPECT_EQ(djvu.DocumentsAlive, 0);
}

TEST_F(FileManagerTest, DjvuPluginIsAskedFirst) {
  Start({"fake_djvu", "fake_pdf"});
  TFakeCounters& pdf = Counters("fake_pdf.so");
  // Even a .pdf name goes to the djvu plug-in first when that plug-in accepts the content, and pdf
  // is never asked.
  TPluginDocument* document = FileManager->Open(MakeDocument("any.pdf", "*"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Plugin(), PluginFor("djvu"));
  EXPECT_EQ(document->PageCount(), 3);
  EXPECT_EQ(pdf.OpenCalls, 0);
}

TEST_F(FileManagerTest, PdfPluginTakesWhatDjvuRefuses) {
  Start({"fake_djvu", "fake_pdf"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  TPluginDocument* document = FileManager->Open(MakeDocument("book.pdf", "pdf"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->Plugin(), PluginFor("pdf"));
  // The refused attempt was cleaned up on the djvu side.
  EXPECT_EQ(djvu.OpenCalls, 1);
  // The djvu plug-in made and destroyed a document for its failed attempt, and its refusal reached
  // the log.
  EXPECT_EQ(djvu.DocumentsAlive, 0);
  EXPECT_NE(LogText().find("fake: cannot read [" + Folder() + "book.pdf]"), std::string::npos);
}

TEST_F(FileManagerTest, PdfPluginAloneStillOpensItsFiles) {
  Start({"fake_pdf"});
  EXPECT_NE(FileManager->Open(MakeDocument("book.pdf", "pdf")), nullptr);
}

TEST_F(FileManagerTest, NoPluginForEitherFormatOpensNothing) {
  Start({});
  EXPECT_EQ(FileManager->Open(MakeDocument("book.pdf", "pdf")), nullptr);
}

TEST_F(FileManagerTest, FileEveryPluginRefusesIsAnError) {
  Start({"fake_djvu", "fake_pdf"});
  // With zero pages neither plug-in opens the file, so Open throws, the message names the path in
  // brackets, and nothing is added to the table.
  const std::string path = MakeDocument("empty.pdf", "*", 0);  // no pages: not opened
  try {
    FileManager->Open(path);
    FAIL() << "opened a document without pages";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("[" + path + "]"), std::string::npos);
  }
  EXPECT_EQ(FileManager->DocumentCount(), 0);
}

TEST_F(FileManagerTest, FailingPluginOpensNothing) {
  Start({"fake_throwing"});
  // A plug-in that throws while opening makes Open throw Exception.
  EXPECT_THROW(FileManager->Open(MakeDocument("any.djvu", "*")), Exception);
}

TEST_F(FileManagerTest, SameNameIsOneSharedDocument) {
  Start({"fake_djvu"});
  const std::string path = MakeDocument("Book.djvu", "djvu");
  TPluginDocument* first = FileManager->Open(path);
  ASSERT_NE(first, nullptr);
  const std::string otherCase = Folder() + "BOOK.djvu";
  // Opening again returns the same document, and a spelling that differs only in case, with no
  // file of its own, finds it too.
  EXPECT_EQ(FileManager->Open(path), first);
  EXPECT_EQ(FileManager->Open(otherCase), first);
  EXPECT_EQ(FileManager->DocumentCount(), 1);
  // Open adds no reference, so InUse stays 0.
  EXPECT_EQ(first->InUse(), 0);
}

TEST_F(FileManagerTest, NamesDifferingInCaseAreTwoFilesAndTwoDocuments) {
  Start({"fake_djvu"});
  // Both files exist and differ only in case, so each gets its own document with its own page
  // count.
  TPluginDocument* upper = FileManager->Open(MakeDocument("Doc.djvu", "djvu", 2));
  TPluginDocument* lower = FileManager->Open(MakeDocument("doc.djvu", "djvu", 5));
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(upper->PageCount(), 2);
  EXPECT_EQ(lower->PageCount(), 5);
  // Each document leaves the table by itself, not by its namesake's name.
  lower->AddRef();
  lower->Release();
  EXPECT_EQ(FileManager->DocumentCount(), 1);
  EXPECT_EQ(FileManager->Open(Folder() + "Doc.djvu"), upper);
}

TEST_F(FileManagerTest, OneFileUnderAnyNameIsOneDocument) {
  Start({"fake_djvu"});
  const std::string path = MakeDocument("book.djvu", "djvu");
  TPluginDocument* document = FileManager->Open(path);
  ASSERT_NE(document, nullptr);
  // A symbolic link, a hard link and a path with ./ all reach the file already open, so each
  // returns the same document.
  std::filesystem::create_symlink(path, Folder() + "alias.djvu");
  std::filesystem::create_hard_link(path, Folder() + "hard.djvu");
  EXPECT_EQ(FileManager->Open(Folder() + "alias.djvu"), document);
  EXPECT_EQ(FileManager->Open(Folder() + "hard.djvu"), document);
  EXPECT_EQ(FileManager->Open(Folder() + "./book.djvu"), document);
  EXPECT_EQ(FileManager->Find(Folder() + "hard.djvu"), document);
  EXPECT_EQ(FileManager->DocumentCount(), 1);
}

TEST_F(FileManagerTest, NamesCp1251CannotSpellGoThroughTheLaterExport) {
  Start({"fake_djvu"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  TPluginDocument* cyrillic = FileManager->Open(MakeDocument("Книга.djvu", "djvu"));
  ASSERT_NE(cyrillic, nullptr);
  EXPECT_EQ(djvu.Utf8OpenCalls, 0);
  // The Greek and Japanese names cannot be written in cp1251 while the third name can, so only the
  // first two go through the UTF-8 open export.
  for (const std::string name : {"Ελληνικά.djvu", "日本 語.djvu", "Книга €™.djvu"}) {
    const int before = djvu.Utf8OpenCalls;
    TPluginDocument* document = FileManager->Open(MakeDocument(name, "djvu"));
    ASSERT_NE(document, nullptr) << name;
    // FileName keeps the name as it was given, not its cp1251 spelling.
    EXPECT_EQ(document->FileName(), Folder() + name);
    // "€" and "™" are in cp1251: only the names it cannot spell take the later export.
    EXPECT_EQ(djvu.Utf8OpenCalls - before, name.find("Книга") == 0 ? 0 : 1) << name;
  }
}

TEST_F(FileManagerTest, AnOlderPluginOpensCp1251NamesAndLogsTheOthers) {
  Start({"fake_version1"});
  // A plug-in older than version 2 still opens names that cp1251 can spell, while other names
  // throw and the reason is logged.
  EXPECT_NE(FileManager->Open(MakeDocument("Книга.djvu", "djvu")), nullptr);
  EXPECT_THROW(FileManager->Open(MakeDocument("日本.djvu", "djvu")), Exception);
  EXPECT_NE(
      LogText().find("its name has letters outside Windows-1251 and the plug-in is older than version 2"),
      std::string::npos)
      << LogText();
}

TEST_F(FileManagerTest, TheFakePluginReadsItsPathsAsTheRealOnesDo) {
  // The viewer's cp1251 spelling opens; the file system's bytes handed to the
  // cp1251 export do not, and neither does a folder.
  TPlugin plugin;
  ASSERT_TRUE(plugin.Load(FakeVariant("fake_djvu")));
  const std::string utf8 = MakeDocument("Книга.djvu", "djvu");
  const auto opens = [&](auto open, const std::string& path) {
    // Each attempt creates, sets up, opens and destroys its own handle with a zero-filled setup
    // record, so the attempts do not affect each other.
    const TPluginHandle handle = plugin.CreateDocument();
    TDocumentSetupRec setup{};
    plugin.SetupDocument(handle, &setup);
    const bool opened = open(handle, path.c_str()) != 0;
    plugin.DestroyDocument(handle);
    return opened;
  };
  // OpenDocument expects the cp1251 spelling and OpenDocumentUtf8 expects the UTF-8 bytes, and
  // each fails on the other spelling.
  EXPECT_TRUE(opens(plugin.OpenDocument, Utf8ToCp1251(utf8)));
  EXPECT_FALSE(opens(plugin.OpenDocument, utf8));
  EXPECT_TRUE(opens(plugin.OpenDocumentUtf8, utf8));
  EXPECT_FALSE(opens(plugin.OpenDocumentUtf8, Utf8ToCp1251(utf8)));
  // A folder path is refused.
  EXPECT_FALSE(opens(plugin.OpenDocument, Folder()));
}

TEST_F(FileManagerTest, LastReleaseFreesAndForgetsTheDocument) {
  Start({"fake_djvu"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  const std::string path = MakeDocument("a.djvu", "djvu");
  TPluginDocument* document = FileManager->Open(path);
  document->AddRef();
  document->AddRef();
  // There are two references, so the first Release leaves one and keeps the document alive in the
  // plug-in, and the second frees it and removes it from the table.
  EXPECT_EQ(document->Release(), 1);
  EXPECT_EQ(djvu.DocumentsAlive, 1);
  EXPECT_EQ(document->Release(), 0);
  EXPECT_EQ(djvu.DocumentsAlive, 0);
  EXPECT_EQ(FileManager->DocumentCount(), 0);

  TPluginDocument* again = FileManager->Open(path);
  ASSERT_NE(again, nullptr);
  // Opening after the free makes a second open call in the plug-in instead of reusing the old
  // document.
  EXPECT_EQ(djvu.OpenCalls, 2);
}

TEST_F(FileManagerTest, CloseDocumentFreesOnlyWhatNobodyHolds) {
  Start({"fake_djvu"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  const std::string held = MakeDocument("held.djvu", "djvu");
  const std::string idle = MakeDocument("idle.djvu", "djvu");
  FileManager->Open(held)->AddRef();
  FileManager->Open(idle);
  // CloseDocument frees only documents with no references: held.djvu stays, idle.djvu goes, and a
  // path never opened is ignored.
  FileManager->CloseDocument(held);
  FileManager->CloseDocument(idle);
  FileManager->CloseDocument(Folder() + "never-opened.djvu");
  EXPECT_EQ(FileManager->DocumentCount(), 1);
  EXPECT_EQ(djvu.DocumentsAlive, 1);
}

TEST_F(FileManagerTest, ShutdownFreesDocumentsBeforeTheirPlugins) {
  Start({"fake_djvu", "fake_pdf"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  TFakeCounters& pdf = Counters("fake_pdf.so");
  // 1.djvu is held by a reference, yet shutdown frees it along with the others.
  FileManager->Open(MakeDocument("1.djvu", "djvu"))->AddRef();
  FileManager->Open(MakeDocument("2.djvu", "djvu"));
  FileManager->Open(MakeDocument("3.pdf", "pdf"));
  ASSERT_EQ(djvu.DocumentsAlive, 2);
  StopPluginLayer();
  EXPECT_EQ(djvu.DocumentsAlive, 0);
  EXPECT_EQ(pdf.DocumentsAlive, 0);
  // Each once: one refused djvu attempt for 3.pdf and three opened documents.
  EXPECT_EQ(djvu.DestroyCalls + pdf.DestroyCalls, 4);
  // Shutdown posts no messages.
  EXPECT_TRUE(messages.empty());
}

TEST_F(FileManagerTest, DocumentWithoutPluginIsNotOpened) {
  const std::string path = MakeDocument("a.djvu", "djvu");
  // With no plug-in the document is not opened, and PageCount reports -1.
  TPluginDocument document(nullptr, path, true);
  EXPECT_FALSE(document.IsOpened());
  EXPECT_EQ(document.PageCount(), -1);
}

}  // namespace
