// The plug-in registry: loading a folder, registering formats, the filter
// text and the extension list, and what becomes of bad libraries.
#include <gtest/gtest.h>

#include "PluginFixtures.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/StrUtils.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/Plugin.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginLog.h"
#include "viewer/Plugin/PluginManager.h"

namespace {

class PluginManagerTest : public PluginTest {
 protected:
  // GetSupportedExt fills filter in cp1251 and returns the number of extension entries. It is
  // converted to UTF-8 for comparison with the literals here.
  std::string Filter(const TPluginManager& manager, int* count = nullptr) {
    std::string filter;
    const int n = manager.GetSupportedExt(filter);
    if (count) *count = n;
    return Cp1251ToUtf8(filter);
  }
};

// Both an empty folder and a missing one give only the label with no patterns, and a count of 0.
TEST_F(PluginManagerTest, EmptyOrMissingFolderHasNoFormats) {
  for (const std::string& folder : {PluginFolder(), Folder() + "missing/"}) {
    TPluginManager manager(folder, true);
    int count = -1;
    EXPECT_EQ(Filter(manager, &count), "все поддерживаемые форматы");
    EXPECT_EQ(count, 0);
    // A non-null starting value shows that FindFormat writes nullptr on a miss.
    TPlugin* plugin = reinterpret_cast<TPlugin*>(1);
    EXPECT_FALSE(manager.FindFormat("pdf", plugin));
    EXPECT_EQ(plugin, nullptr);
  }
}

// Libraries are keyed by full path, in folder order. The filter is the label, '|', then patterns
// joined by ';'. djvu appears twice because two libraries announce it, and the count of 3 includes
// the duplicate. Formats keeps the extension without a dot, plus the reserved values the library
// announced.
TEST_F(PluginManagerTest, RegistersEveryAnnouncedFormat) {
  Install({"fake_both", "fake_djvu"});
  TPluginManager manager(PluginFolder(), true);
  ASSERT_EQ(manager.Libraries().Count(), 2);
  EXPECT_EQ(manager.Libraries().Strings(0), PluginFolder() + "fake_both.so");
  int count = 0;
  EXPECT_EQ(Filter(manager, &count), "все поддерживаемые форматы|*.djvu;*.pdf;*.djvu");
  EXPECT_EQ(count, 3);

  const auto* format = manager.Formats().ObjectAs<TPluginBase>(0);
  EXPECT_EQ(format->Extension, "djvu");
  EXPECT_EQ(format->Reserved1, 1);
  EXPECT_EQ(format->Reserved3, 3);
}

// b_pdf is installed first, yet a_pdf.so comes first in the folder and serves the format.
// FindFormat matches "PDF" regardless of case.
TEST_F(PluginManagerTest, FirstLibraryInFolderOrderServesADoubleFormat) {
  InstallAs("fake_pdf", "b_pdf.so");
  InstallAs("fake_pdf", "a_pdf.so");
  TPluginManager manager(PluginFolder(), true);
  ASSERT_EQ(manager.Libraries().Count(), 2);
  TPlugin* plugin = nullptr;
  ASSERT_TRUE(manager.FindFormat("PDF", plugin));
  EXPECT_EQ(plugin, manager.Libraries().ObjectAs<TPlugin>(0));
  EXPECT_EQ(manager.Libraries().Strings(0), PluginFolder() + "a_pdf.so");
}

// The counters are pinned before the manager exists, so they count only its calls. Each library is
// set up once with the manager's record: PluginLogCallback as Log, the manager as LogContext, Mode
// 0.
TEST_F(PluginManagerTest, EveryLibraryIsSetUpOnceWithTheLogCallback) {
  Install({"fake_djvu", "fake_pdf"});
  TFakeCounters& djvu = Counters("fake_djvu.so");
  TFakeCounters& pdf = Counters("fake_pdf.so");
  TPluginManager manager(PluginFolder(), true);
  EXPECT_EQ(djvu.SetupCalls, 1);
  EXPECT_EQ(pdf.SetupCalls, 1);
  EXPECT_EQ(manager.SetupRec().Log, &PluginLogCallback);
  EXPECT_EQ(manager.SetupRec().LogContext, &manager);
  EXPECT_EQ(manager.SetupRec().Mode, 0);
}

// Refusals go to the log, not to the user's message sink, as "[path] not loaded: reason". A
// library that announces no formats is not kept, and it is not logged either.
TEST_F(PluginManagerTest, RefusedLibrariesAreSkippedAndLogged) {
  Install({"fake_no_gettext", "fake_version5", "fake_no_formats", "fake_djvu"});
  WritePluginFile("broken.so", "no library");
  TPluginManager manager(PluginFolder(), true);
  ASSERT_EQ(manager.Libraries().Count(), 1);
  EXPECT_EQ(manager.Libraries().Strings(0), PluginFolder() + "fake_djvu.so");
  EXPECT_TRUE(messages.empty());

  const std::string log = LogText();
  EXPECT_NE(
      log.find("[" + PluginFolder() + "fake_version5.so] not loaded: it speaks plug-in interface version 5"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("fake_no_gettext.so] not loaded"), std::string::npos);
  EXPECT_NE(log.find("broken.so] not loaded"), std::string::npos);
  // A library that serves nothing is not an error.
  EXPECT_EQ(log.find("fake_no_formats"), std::string::npos);
}

// The expected texts are cp1251 literals, matching the log's bytes. A library with a bad
// announcement is dropped whole, so only fake_pdf contributes to the filter.
TEST_F(PluginManagerTest, MalformedAnnouncementsAreLoggedAndLeaveNothing) {
  Install({"fake_endless_formats", "fake_bad_extension", "fake_pdf"});
  TPluginManager manager(PluginFolder(), true);
  EXPECT_TRUE(messages.empty());
  const std::string log = LogText();
  EXPECT_NE(
      log.find("[" + PluginFolder() +
               "fake_bad_extension.so] not loaded: Плагин объявляет недопустимое расширение файлов.\r\n"_cp),
      std::string::npos)
      << log;
  EXPECT_NE(
      log.find("[" + PluginFolder() + "fake_endless_formats.so] not loaded: Список форматов плагина"_cp),
      std::string::npos)
      << log;
  EXPECT_EQ(manager.Libraries().Count(), 1);
  EXPECT_EQ(Filter(manager), "все поддерживаемые форматы|*.pdf");
}

// With the log off and the second argument false, nothing is written, and the bad library is still
// not kept.
TEST_F(PluginManagerTest, LogsOnlyWhileTheLogIsOn) {
  Install({"fake_bad_extension"});
  PluginLogOn = false;
  TPluginManager manager(PluginFolder(), false);
  EXPECT_EQ(LogText(), "");
  EXPECT_EQ(manager.Libraries().Count(), 0);
}

// StartPluginLayer turns the log on and creates the global FileManager with debug messages on.
// Extensions carry a leading dot and come .djvu before .pdf, although fake_pdf was installed
// first. StopPluginLayer resets FileManager to nullptr.
TEST_F(PluginManagerTest, StartUpFillsTheExtensionList) {
  Install({"fake_pdf", "fake_djvu"});
  StartPluginLayer(PluginFolder());
  EXPECT_TRUE(PluginLogOn);
  ASSERT_NE(FileManager, nullptr);
  EXPECT_TRUE(FileManager->DebugMessages());
  const TStringList& extensions = FileManager->SupportedExtensions();
  ASSERT_EQ(extensions.Count(), 2);
  EXPECT_EQ(extensions.Strings(0), ".djvu");
  EXPECT_EQ(extensions.Strings(1), ".pdf");
  StopPluginLayer();
  EXPECT_EQ(FileManager, nullptr);
}

// No StopPluginLayer here; TearDown calls it.
TEST_F(PluginManagerTest, StartUpWithoutPluginsListsNoExtension) {
  StartPluginLayer(PluginFolder());
  EXPECT_EQ(FileManager->SupportedExtensions().Count(), 0);
}

// Without an argument the folder is ProgramFolder() + "Plugins/", where two extensions are
// expected.
TEST_F(PluginManagerTest, StartUpFindsThePluginsBesideTheProgram) {
  StartPluginLayer();
  EXPECT_EQ(FileManager->PluginsFolder(), ProgramFolder() + "Plugins/");
  EXPECT_EQ(FileManager->SupportedExtensions().Count(), 2);
}

}  // namespace
