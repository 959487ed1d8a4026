// The shell's "open" and the open dialog's filter: what reaches the desktop's
// handler, and what never does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/Cp1251.h"
#include "platform/OpenDialog.h"
#include "platform/Shell.h"
#include "platform/StrUtils.h"

namespace {

TEST(ShellTest, WebAndMailAddressesPassAsTheyStand) {
  EXPECT_EQ(ShellUrl("https://example.org/a?b=1"), QUrl("https://example.org/a?b=1"));
  EXPECT_EQ(ShellUrl("HTTP://example.org/"), QUrl("http://example.org/"));
  EXPECT_EQ(ShellUrl("mailto:someone@example.org"), QUrl("mailto:someone@example.org"));
}

TEST(ShellTest, OtherSchemesAreRefused) {
  for (const char* target :
       {"javascript:alert(1)", "smb://host/share/x.exe", "data:text/html,x", "ms-settings:"}) {
    // Each of these schemes must throw; streaming the target into the failure names the one that
    // got through.
    EXPECT_THROW(ShellUrl(target), Exception) << target;
  }
}

TEST(ShellTest, FilesBecomeAbsolutePathsAgainstTheFolder) {
  EXPECT_EQ(ShellUrl("notes.txt", "/docs/book"), QUrl::fromLocalFile("/docs/book/notes.txt"));
  // Backslashes count as separators and ".." is applied: "..\\other\\a.txt" against "/docs/book/"
  // climbs to "/docs/other/a.txt". A trailing slash on the folder makes no difference.
  EXPECT_EQ(ShellUrl("..\\other\\a.txt", "/docs/book/"), QUrl::fromLocalFile("/docs/other/a.txt"));
  // An absolute name ignores the folder it is given.
  EXPECT_EQ(ShellUrl("/abs/a.txt", "/docs"), QUrl::fromLocalFile("/abs/a.txt"));
  // With no folder, the current directory is the base.
  EXPECT_EQ(ShellUrl("a.txt"), QUrl::fromLocalFile(QDir::current().absoluteFilePath("a.txt")));
}

TEST(ShellTest, FileNamesAreFoundIgnoringCaseAndKeepTheirLetters) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = QString::fromUtf8("Заметки.TXT");
  QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  // The folder goes in cp1251 like the "_cp" name. The name on disk has mixed case, so the
  // lowercase lookup has to match regardless of case.
  const std::string folder = QStringToCp1251(dir.path());
  // The expected URL spells the file as it is stored, "Заметки.TXT", not as it was asked for.
  EXPECT_EQ(ShellUrl("заметки.txt"_cp, folder), QUrl::fromLocalFile(dir.filePath(name)));
}

TEST(ShellTest, TheReplacedHandlerGetsTheUrlAndItsAnswerIsReturned) {
  std::vector<QUrl> urls;
  SetShellHandler([&](const QUrl& url) {
    urls.push_back(url);
    return false;
  });
  // ShellOpen returns the handler's false, not a result of its own.
  EXPECT_FALSE(ShellOpen("https://example.org/"));
  // The handler is cleared before the ASSERT below, so an early return cannot leave a lambda that
  // refers to the local vector installed.
  SetShellHandler(nullptr);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], QUrl("https://example.org/"));
}

TEST(ShellTest, MailAddressesLoseTheParametersThatAttachFiles) {
  // Both "attach" and "Attachment" go, whatever their case; subject and body stay in their order.
  EXPECT_EQ(ShellUrl("mailto:a@example.org?subject=Hi&attach=/etc/passwd&body=x&Attachment=~/.ssh/id_rsa"),
            QUrl("mailto:a@example.org?subject=Hi&body=x"));
  EXPECT_EQ(ShellUrl("mailto:a@example.org?attach=/etc/passwd"), QUrl("mailto:a@example.org"));
  // A mail address with no attaching parameter comes back unchanged.
  EXPECT_EQ(ShellUrl("mailto:a@example.org?cc=b@example.org"), QUrl("mailto:a@example.org?cc=b@example.org"));
}

// A document's link opens only what a reader reads, looks at or listens to:
// the type its name gives must be one of those, and its content must not say
// otherwise. Everything else is refused with a message naming the file; the
// rest pass, their names as the file system spells them, resolved.
class ShellFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Returning true stands in for a successful desktop open; the recorded URLs show what would
    // have been opened.
    SetShellHandler([this](const QUrl& url) {
      urls.push_back(url);
      return true;
    });
  }
  // The handler refers to this fixture, so it must not outlive it.
  void TearDown() override { SetShellHandler(nullptr); }

  std::string Write(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(folder + name, std::ios::binary) << bytes;
    ::chmod((folder + name).c_str(), mode);
    return folder + name;
  }
  // The refusal's message, or "" when the file went to the desktop.
  std::string Refusal(const std::string& path) {
    // Only EShownError is turned into a message; any other exception escapes and fails the test.
    try {
      ShellOpenFile(path);
    } catch (const EShownError& e) {
      return e.Utf8();
    }
    return "";
  }

  QTemporaryDir dir;
  // folder is built from dir.path(), so dir has to be declared first to be constructed first.
  const std::string folder = dir.path().toStdString() + "/";
  std::vector<QUrl> urls;
};

TEST_F(ShellFileTest, EveryKindThatIsNoDocumentIsRefusedNamingTheFileAndWhatItIs) {
  std::string program(4096, '\0');
  // These are the first 4096 bytes of a real executable. Written under a ".pdf" name, they let the
  // content contradict the name.
  std::ifstream("/bin/true", std::ios::binary).read(program.data(), std::streamsize(program.size()));
  std::filesystem::create_directory(folder + "Глава");
  // The link has a ".txt" name but points to a shell, so it has to be judged by its target.
  std::filesystem::create_symlink("/bin/sh", folder + "shell link.txt");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {Write("run.txt", "#!/bin/sh\nid\n"), "программа"},
      {Write("program", program, 0755), "программа"},
      {Write("notes.pdf", program), "программа"},
      {Write("setup.exe", "MZ\x90"), "программа"},
      {Write("app.desktop", "[Desktop Entry]\nExec=id\n"), "application/x-desktop"},
      {Write("entry.txt", "[Desktop Entry]\nExec=id\n"), "application/x-desktop"},
      {Write("tool.jar", std::string("PK\x03\x04", 4) + "META-INF/MANIFEST.MF"),
       "application/x-java-archive"},
      {Write("disc.iso", "CD001 image"), "application/x-cd-image"},
      {Write("app.snap", "hsqs"), "application/vnd.snap"},
      {Write("addon.xpi", std::string("PK\x03\x04", 4)), "application/x-xpinstall"},
      {Write("macro.vbs", "MsgBox 1"), "text/vbscript"},
      {Write("page.hta", "<html>"), "application/octet-stream"},
      {Write("keys.reg", "REGEDIT4"), "text/x-ms-regedit"},
      {Write("run.cmd", "del *"), "application/octet-stream"},
      {Write("run.bat", "del *"), "application/octet-stream"},
      {Write("run.ps1", "Remove-Item *"), "application/octet-stream"},
      {Write("link.lnk", std::string("L\x00\x00\x00", 4)), "application/octet-stream"},
      {Write("old.com", "\xB4\x09\xCD\x21"), "application/octet-stream"},
      {Write("data.zzz", "plain words"), "application/octet-stream"},
      {Write("page.html", "<html><script>x()</script>"), "text/html"},
      {folder + "Глава", "папка"},
      {"/dev/null", "устройство"},
      {folder + "shell link.txt", "программа"}};
  for (const auto& [path, kind] : refused) {
    const std::string message = Refusal(path);
    // Each message must contain both the full path and the kind found for it.
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(kind), std::string::npos) << message;
  }
  // ShellOpen with a bare name and a folder reaches the same refusal.
  EXPECT_THROW(ShellOpen("run.txt", folder), Exception);
  // No refused file may reach the handler.
  EXPECT_TRUE(urls.empty());
}

// On exFAT, NTFS and SMB mounts every file carries the execute bit: it says
// nothing about what a file is.
TEST_F(ShellFileTest, DocumentsPicturesSoundAndVideoOpenWhateverTheirModeAndName) {
  const std::vector<std::string> opened = {
      Write("book.pdf", "%PDF-1.4\n", 0755),
      Write("notes.txt", "plain text", 0777),
      Write("\xCF\xF0\xE8\xEC\xE5\xF0.txt", "text"),  // "Пример.txt" in cp1251
      Write("Ελληνικά.pdf", "%PDF-1.4"),
      Write("letter.docx", std::string("PK\x03\x04", 4) + "[Content_Types].xml"),
      Write("song.mp3", "ID3\x03"),
      Write("clip.avi", std::string("RIFF\x04\x00\x00\x00AVI LIST", 16)),
      Write("photo.jpg", "\xFF\xD8\xFF\xE0"),
      Write("empty.txt", ""),
      Write("table.csv", "a,b\n1,2\n")};
  // On a failure, the refusal message shows why the file was kept back.
  for (const std::string& path : opened) EXPECT_TRUE(ShellOpenFile(path)) << Refusal(path);
  ASSERT_EQ(urls.size(), opened.size());
  // The cp1251 name is not UTF-8, so the expected URL is built from its raw bytes, percent-encoded
  // except for "/".
  EXPECT_EQ(urls[2].toEncoded(), "file://" + QByteArray::fromStdString(opened[2]).toPercentEncoding("/"));
  EXPECT_EQ(urls[3], QUrl::fromLocalFile(QString::fromStdString(opened[3])));
  std::filesystem::remove(opened[2]);  // Qt cannot remove a name that is no UTF-8
}

// The desktop gets the file itself: no ".." that climbs out of the
// document's folder, no symbolic link standing for another file.
TEST_F(ShellFileTest, TheOpenerGetsTheResolvedAbsolutePath) {
  std::filesystem::create_directories(folder + "book/links");
  const std::string notes = Write("notes.txt", "text");
  std::filesystem::create_symlink(notes, folder + "book/alias.txt");
  // "book/links/../../notes.txt" climbs back to folder/notes.txt.
  EXPECT_TRUE(ShellOpenFile(folder + "book/links/../../notes.txt"));
  EXPECT_TRUE(ShellOpenFile(folder + "book/alias.txt"));
  ASSERT_EQ(urls.size(), 2u);
  // canonicalFilePath resolves both ".." and symbolic links, so both opens must send this one
  // path.
  const QString resolved = QFileInfo(QString::fromStdString(notes)).canonicalFilePath();
  EXPECT_EQ(urls[0], QUrl::fromLocalFile(resolved));
  EXPECT_EQ(urls[1], QUrl::fromLocalFile(resolved));
}

TEST(OpenDialogTest, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(QtNameFilters("Files|*.*"), "Files (*.*)");
  // Each "name|patterns" pair becomes "name (patterns)": ";" between patterns turns into a space,
  // and the pairs are joined with ";;".
  EXPECT_EQ(QtNameFilters("Docs|*.pdf;*.djvu|All|*.*"), "Docs (*.pdf *.djvu);;All (*.*)");
  EXPECT_EQ(QtNameFilters(""), "");
}

TEST(OpenDialogTest, TheHookAnswersInsteadOfTheDialog) {
  SetOpenDialogHook([](TOpenDialog& dialog) {
    // The hook writes the filter into the file name, which proves it saw the dialog's own
    // settings.
    dialog.FileName = "/chosen/" + dialog.Filter;
    return true;
  });
  TOpenDialog dialog;
  dialog.Filter = "x";
  // Execute returns the hook's answer; no real dialog is shown.
  EXPECT_TRUE(dialog.Execute());
  SetOpenDialogHook(nullptr);
  EXPECT_EQ(dialog.FileName, "/chosen/x");
}

}  // namespace
