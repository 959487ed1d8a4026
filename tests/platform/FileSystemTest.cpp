// Paths and folders: case-insensitive look-up of Windows-style paths,
// Cyrillic names, listing, reading files, and the path helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/StrUtils.h"
#include "platform/StringList.h"

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  // Creates a file (UTF-8 relative name) with the given bytes; returns its cp1251 path.
  std::string MakeFile(const QString& relative, const std::string& bytes = "x") {
    const QString full = dir_.filePath(relative);
    // Parent folders are made first, so a nested relative name such as "docs/Легко/Ёлка.cml" needs
    // no separate MakeFolder call; QFileInfo::path drops the file name.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions returning void;
    // a failed open is recorded and the test goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    // The whole path comes back in cp1251, so it compares directly with what ResolvePath and
    // ReadTextFile are given and return.
    return QStringToCp1251(full);
  }
  void MakeFolder(const QString& relative) { QDir().mkpath(dir_.filePath(relative)); }
  // The temp dir as a cp1251 path with a trailing '/'.
  std::string Root() const { return QStringToCp1251(dir_.path()) + "/"; }

  // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so each test
  // starts with an empty folder of its own.
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(FileSystemTest, ResolvesWindowsPathIgnoringCase) {
  MakeFile("imgs/checkbox.bmp");
  const std::string expected = Root() + "imgs/checkbox.bmp";
  // Each part is matched on disk ignoring case: "IMGS" finds "imgs" and "Checkbox.BMP" finds
  // "checkbox.bmp", and backslashes come back as '/'.
  EXPECT_EQ(ResolvePath(Root() + "IMGS\\Checkbox.BMP"), expected);
  EXPECT_TRUE(FileExists(Root() + "IMGS\\Checkbox.BMP"));
  EXPECT_TRUE(DirectoryExists(Root() + "Imgs\\"));
  // A trailing backslash on a folder stays as a trailing '/' in the result.
  EXPECT_EQ(ResolvePath(Root() + "IMGS\\"), Root() + "imgs/");
}

TEST_F(FileSystemTest, RelativeBackslashPathsResolveAgainstCurrentFolder) {
  MakeFile("imgs/Skin.png");
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  // The leading ".\\" is kept as "./" and not expanded to the current folder; only the case of
  // parts that exist changes.
  EXPECT_EQ(ResolvePath(".\\IMGS\\skin.PNG"), "./imgs/Skin.png");
  EXPECT_EQ(ResolvePath("imgs\\SKIN.png"), "imgs/Skin.png");
  // If the ASSERT above fails, the test returns before the folder was changed, so nothing needs
  // restoring on that path.
  QDir::setCurrent(old);
}

TEST_F(FileSystemTest, ExactNameWinsAndMissingPartsStayAsWritten) {
  MakeFile("a/Note.txt", "upper");
  MakeFile("a/note.txt", "lower");
  EXPECT_EQ(ResolvePath(Root() + "a/note.txt"), Root() + "a/note.txt");
  // "A" resolves to "a" by case, then "Note.txt" matches the file of exactly that name, so the
  // result is "upper" and not "lower".
  EXPECT_EQ(ReadTextFile(Root() + "A\\Note.txt", 64), "upper");
  // Resolution stops matching at the first part not on disk; from there "missing" and "x.txt" keep
  // the case they were written in.
  EXPECT_EQ(ResolvePath(Root() + "A\\missing\\x.txt"), Root() + "a/missing/x.txt");
  EXPECT_EQ(NativePath(Root() + "A\\New.png"), QStringToCp1251(dir_.path()) + "/a/New.png")
      << "a file to be created goes into the folder that exists";
  EXPECT_FALSE(FileExists(Root() + "a/nothing.txt"));
}

TEST_F(FileSystemTest, CyrillicNamesMatchAcrossCaseAndEncoding) {
  MakeFile(QString::fromUtf8("docs/Легко/Ёлка.cml"), "<~~~>");
  // The _cp suffix gives cp1251 bytes; "легко" and "ёЛКА" differ in case from the names on disk,
  // including the Ё/ё pair.
  const std::string asked = Root() + "DOCS\\легко\\ёЛКА.CML"_cp;
  EXPECT_TRUE(FileExists(asked));
  EXPECT_EQ(ResolvePath(asked), Root() + "docs/Легко/Ёлка.cml"_cp);
  EXPECT_EQ(ReadTextFile(asked, 64), "<~~~>");
  // Unlike ResolvePath above, the expected tail has no _cp suffix: it is the literal's own bytes,
  // the form in which MakeFile wrote the name through QString::fromUtf8.
  EXPECT_EQ(NativePath(asked), QStringToCp1251(dir_.path()) + "/docs/" + "Легко/Ёлка.cml");
  EXPECT_EQ(ListFolders(Root() + "docs"), std::vector<std::string>{"Легко"_cp});
  // The folder is given in another case and with a trailing backslash; the listed name comes back
  // in cp1251.
  EXPECT_EQ(ListFiles(Root() + "docs\\легко\\"_cp, "*.cml"), std::vector<std::string>{"Ёлка.cml"_cp});
}

TEST_F(FileSystemTest, FileExistsMeansRegularFile) {
  MakeFolder("folder.cml");
  MakeFile("file.cml");
  EXPECT_FALSE(FileExists(Root() + "folder.cml"));
  EXPECT_TRUE(DirectoryExists(Root() + "folder.cml"));
  EXPECT_TRUE(FileExists(Root() + "file.cml"));
  EXPECT_FALSE(DirectoryExists(Root() + "file.cml"));
  // An empty path is neither a file nor a folder.
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

// A reader's name is never rewritten: a backslash is a letter, and bytes that
// are no UTF-8 match only as they stand.
TEST_F(FileSystemTest, NativeNamesKeepEveryByte) {
  // The native functions take names as the file system holds them, so the root is built with
  // toStdString and not converted to cp1251.
  const std::string root = dir_.path().toStdString() + "/";
  // std::ofstream writes the name's bytes unchanged; the temporary stream is closed at the end of
  // the statement, before any check runs.
  std::ofstream(root + "-back\\slash .pdf") << "x";
  std::ofstream(root + "\xCF\xF0\xE8\xEC\xE5\xF0.pdf") << "x";
  EXPECT_TRUE(NativeFileExists(root + "-back\\slash .pdf"));
  // The backslash is part of the name, so the '/' spelling asks for a file inside a folder "-back"
  // that does not exist.
  EXPECT_FALSE(NativeFileExists(root + "-back/slash .pdf"));
  // ASCII letters still match ignoring case, while the backslash is kept as a letter.
  EXPECT_EQ(ResolveNativePath(root + "-BACK\\SLASH .PDF"), root + "-back\\slash .pdf");
  EXPECT_TRUE(NativeFileExists(root + "\xCF\xF0\xE8\xEC\xE5\xF0.pdf"));
  // Another name of bytes that are no text is another file, even where both would show as "??????".
  EXPECT_FALSE(NativeFileExists(root + "\xF0\xD2\xC9\xCD\xC5\xD2.pdf"));
  // Only '/' splits the name from the folder, so "a\\b.pdf" is one name.
  EXPECT_EQ(NativeFileName(root + "a\\b.pdf"), "a\\b.pdf");
  EXPECT_EQ(NativeFilePath(root + "a\\b.pdf"), root);
  // A name with no '/' has an empty folder part.
  EXPECT_EQ(NativeFilePath("b.pdf"), "");
  std::filesystem::remove(root + "\xCF\xF0\xE8\xEC\xE5\xF0.pdf");  // Qt cannot remove it
}

TEST_F(FileSystemTest, NativeFileStateTellsWhyAFileCannotBeRead) {
  const std::string root = dir_.path().toStdString() + "/";
  std::ofstream(root + "book.pdf") << "x";
  std::ofstream(root + "empty.pdf");
  ::mkfifo((root + "pipe.pdf").c_str(), 0644);
  std::filesystem::create_directory(root + "folder.pdf");
  EXPECT_EQ(NativeFileState(root + "book.pdf"), TFileState::Readable);
  // The state is looked up ignoring case, like the other path functions.
  EXPECT_EQ(NativeFileState(root + "BOOK.pdf"), TFileState::Readable);
  EXPECT_EQ(NativeFileState(root + "missing.pdf"), TFileState::Missing);
  EXPECT_EQ(NativeFileState(""), TFileState::Missing);
  // A file of length zero reports Empty rather than Readable.
  EXPECT_EQ(NativeFileState(root + "empty.pdf"), TFileState::Empty);
  EXPECT_EQ(NativeFileState(root + "pipe.pdf"), TFileState::NotAFile);
  EXPECT_EQ(NativeFileState(root + "folder.pdf"), TFileState::Folder);
  ::chmod((root + "book.pdf").c_str(), 0200);
  // Root reads every file: the reader's view is taken in a child that is nobody.
  const pid_t child = fork();
  // fork returns 0 in the child, which runs this block and leaves only through _exit.
  if (child == 0) {
    // As root, the child makes the folder searchable for others, then drops the group before the
    // user, since after setuid it could no longer change its group; exit code 2 marks a failed
    // switch, kept apart from 1 for a wrong state.
    if (geteuid() == 0 && (::chmod(root.c_str(), 0755) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    // _exit skips atexit handlers and stdio flushing, so the child does not run gtest's shutdown a
    // second time.
    _exit(NativeFileState(root + "book.pdf") == TFileState::Unreadable ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Passes only on a normal exit with status 0; the raw wait status is printed on failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(FileSystemTest, ListFilesMatchesWildcardIgnoringCaseSorted) {
  MakeFile("b.cml");
  MakeFile("A.CML");
  MakeFile("c.cml.bak");
  MakeFile("d.txt");
  MakeFile("x.cmlx");
  MakeFolder("sub.cml");
  using Names = std::vector<std::string>;
  // "*.cml" must match the whole name, so "c.cml.bak" and "x.cmlx" are left out, and the folder
  // "sub.cml" is never a file.
  EXPECT_EQ(ListFiles(Root(), "*.cml"), (Names{"A.CML", "b.cml"}));
  // '?' stands for exactly one character, and the pattern's case is ignored.
  EXPECT_EQ(ListFiles(Root(), "?.TXT"), (Names{"d.txt"}));
  EXPECT_EQ(ListFiles(Root(), "*"), (Names{"A.CML", "b.cml", "c.cml.bak", "d.txt", "x.cmlx"}));
  EXPECT_EQ(ListFolders(Root()), (Names{"sub.cml"}));
  // A folder that does not exist lists as empty rather than throwing.
  EXPECT_TRUE(ListFiles(Root() + "nowhere", "*").empty());
}

TEST_F(FileSystemTest, UnreadableFolderListsNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  MakeFile("locked/a.cml");
  const QByteArray locked = dir_.filePath("locked").toUtf8();
  // Mode 0 takes away read and search rights, so the folder can be neither listed nor looked into.
  ASSERT_EQ(chmod(locked.constData(), 0), 0);
  EXPECT_TRUE(ListFiles(Root() + "locked", "*.cml").empty());
  EXPECT_TRUE(ListFolders(Root() + "locked").empty());
  EXPECT_FALSE(FileExists(Root() + "locked/A.CML"));
  // Rights are given back so the temporary folder can be removed afterwards.
  chmod(locked.constData(), 0755);
}

TEST_F(FileSystemTest, ReadTextFileKeepsBytesAndReportsPath) {
  // CRLF, a lone CR, LF and NUL bytes must come back unchanged: line endings are not converted and
  // a NUL does not end the read.
  const std::string bytes = "Ёж\r\nline\rend\n\0tail"_cp + std::string(1, '\0');
  const std::string path = MakeFile("t.txt", bytes);
  EXPECT_EQ(ReadTextFile(path, bytes.size()), bytes);

  const std::string missing = Root() + "Нет.txt"_cp;
  try {
    ReadTextFile(missing, 64);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message is in English and carries the path exactly as it was given.
    EXPECT_EQ(e.Message(), "File not found: " + missing);
  }
  EXPECT_THROW(ReadTextFile(Root(), 64), Exception) << "a folder is not a text file";
}

TEST_F(FileSystemTest, ReadTextFileRefusesAFileOverItsLimitNamingBoth) {
  // 3 << 10 is 3072 bytes.
  const std::string bytes(3 << 10, 'x');
  const std::string path = MakeFile("Длинный.txt", bytes);
  EXPECT_EQ(ReadTextFile(path, bytes.size()), bytes) << "a file of exactly the limit is read";
  // Each limit, 0, 2048 and 3071, is below the file's 3072 bytes, so each call must throw.
  for (std::size_t limit : {std::size_t(0), std::size_t(2 << 10), bytes.size() - 1}) {
    try {
      ReadTextFile(path, limit);
      FAIL() << "no exception at a limit of " << limit;
    } catch (const Exception& e) {
      // 2048 is shown as whole kilobytes, "2 КБ", while 0 and 3071 are shown in bytes; the text is
      // written in UTF-8 and converted to cp1251 to match.
      const std::string limitText = limit == 0 ? "0 байт" : limit == 2048 ? "2 КБ" : "3071 байт";
      EXPECT_EQ(e.Message(),
                "Файл "_cp + path + " слишком велик: в нём больше "_cp + Utf8ToCp1251(limitText) + ".");
    }
  }
  TStringList list;
  // TStringList::LoadFromFile enforces the same limit: 1024 is below 3072.
  EXPECT_THROW(list.LoadFromFile(path, 1 << 10), Exception);
  // A file whose size says nothing is still read no further than the limit.
  EXPECT_THROW(ReadTextFile("/proc/self/maps", 16), Exception);
}

TEST_F(FileSystemTest, StringListLoadsLinesOfAnyEnding) {
  // CRLF, CR and LF each end a line, and the final LF adds no empty fourth line, so the count is
  // 3.
  const std::string path = MakeFile("contents.txt", "Первый\r\nВторой\rТретий\n"_cp);
  TStringList list;
  list.LoadFromFile(path, 64);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "Первый"_cp);
  EXPECT_EQ(list[2], "Третий"_cp);
  EXPECT_THROW(list.LoadFromFile(Root() + "none.txt", 64), Exception);
}

TEST(ProgramFolderTest, IsTheTestExecutablesFolder) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(DirectoryExists(folder));
  // The folder is the executable's own, in cp1251 and ending in '/'.
  EXPECT_EQ(folder, QStringToCp1251(QCoreApplication::applicationDirPath()) + "/");
}

TEST(PathPartsTest, SplitsAtEitherDelimiter) {
  // Either delimiter splits; the part kept ends with its delimiter, and a dot in a folder name
  // such as "b.c" does not count.
  EXPECT_EQ(ExtractFilePath(".\\imgs\\check.png"), ".\\imgs\\");
  EXPECT_EQ(ExtractFilePath("/a/b.c/d"), "/a/b.c/");
  EXPECT_EQ(ExtractFilePath("Go.cml"), "");
  EXPECT_EQ(ExtractFileName("Plugins\\pdf.so"), "pdf.so");
  // A path ending in a delimiter has an empty file name.
  EXPECT_EQ(ExtractFileName("a/b/"), "");
  // The extension is taken from the last part only, with its case kept, so the folder "x.y" adds
  // nothing.
  EXPECT_EQ(ExtractFileExt("docs\\x.y\\Doc.PDF"), ".PDF");
  EXPECT_EQ(ExtractFileExt("docs.d/README"), "");
  // Backslashes become '/', and the "./" prefix is kept.
  EXPECT_EQ(NormalizePath(".\\imgs\\"), "./imgs/");
}

TEST(PathPartsTest, ChangesExtensionOfNamePartOnly) {
  EXPECT_EQ(ChangeFileExt("imgs\\check.png", ".txt"), "imgs\\check.txt");
  // A name without an extension gets one, and the dot in the folder "a.b" is ignored.
  EXPECT_EQ(ChangeFileExt("a.b/file", ".txt"), "a.b/file.txt");
  // Only the last extension is replaced; an empty one just removes it.
  EXPECT_EQ(ChangeFileExt("x.tar.gz", ""), "x.tar");
}

TEST(PathPartsTest, TrailingDelimiterNeverMakesRoot) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("imgs"), "imgs/");
  // An existing backslash counts as the delimiter and is not doubled.
  EXPECT_EQ(IncludeTrailingPathDelimiter("Plugins\\"), "Plugins\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  // ExtractFilePath("Go.cml") is "", which becomes "./" and not "/", so appending a name never
  // makes a path at the root.
  EXPECT_EQ(IncludeTrailingPathDelimiter(ExtractFilePath("Go.cml")) + "contents.txt", "./contents.txt");
}
