// A damaged plug-in folder: files that are no library for this program are
// refused before the loader sees them (a truncated library would crash it),
// libraries that fail while registering are dropped, and the good ones are
// bound all the same, with one line of log.txt per bad file.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstddef>
#include <fstream>
#include <iterator>

#include "PluginFixtures.h"
#include "platform/DynamicLibrary.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/Plugin.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginManager.h"

namespace {

// Reads a whole file as bytes in binary mode, so damaged copies of a good fake plug-in can be made
// by editing or cutting that string. The tests pass such copies to CheckLibraryFile, which returns
// an empty string for a usable library and a reason otherwise. TPlugin::Load must refuse each
// truncated copy with a reason that mentions the cut. The plug-in layer is then started on a
// folder that mixes two good libraries with six bad files; only the good ones may be bound, and
// the log must name each bad file.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Adds to the plug-in fixture a way to write bytes under a chosen name in the plug-in folder, and
// a way to get the bytes of the good fake djvu library to damage.
class DamagedPluginsTest : public PluginTest {
 protected:
  // A copy of a good library with some bytes changed or cut off.
  std::string Damaged(const std::string& name, std::string bytes) {
    // Returns the full path, so the result can go straight to CheckLibraryFile or TPlugin::Load.
    WritePluginFile(name, bytes);
    return PluginFolder() + name;
  }
  std::string Good() const { return ReadBytes(FakeVariant("fake_djvu")); }
};

TEST_F(DamagedPluginsTest, TheCheckRefusesWhatTheLoaderCannotTake) {
  const std::string good = Good();
  // The good library must be large enough that the fixed cuts used later, up to 20480 bytes, fall
  // inside it.
  ASSERT_GT(good.size(), 30000u);
  EXPECT_EQ(CheckLibraryFile(FakeVariant("fake_djvu")), "");
  EXPECT_EQ(CheckLibraryFile(Damaged("empty.so", "")), "it is empty");
  EXPECT_EQ(CheckLibraryFile(Damaged("text.so", "just some text that is long enough to hold a header.....")),
            "it is not a shared library (no ELF header)");
  // Forty bytes cannot hold a whole ELF header, so this copy is refused with the same reason as
  // the text file.
  EXPECT_EQ(CheckLibraryFile(Damaged("tiny.so", good.substr(0, 40))),
            "it is not a shared library (no ELF header)");

  std::string arm = good;
  // Both bytes of the two-byte e_machine field are set, low byte first, to name ARM.
  arm[offsetof(ElfW(Ehdr), e_machine)] = char(EM_ARM);
  arm[offsetof(ElfW(Ehdr), e_machine) + 1] = 0;
  EXPECT_EQ(CheckLibraryFile(Damaged("arm.so", arm)), "it is built for another processor architecture");
  std::string otherClass = good;
  // Swapping the ELF class between 32 and 64 bits is also reported as another architecture.
  otherClass[EI_CLASS] = otherClass[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
  EXPECT_EQ(CheckLibraryFile(Damaged("class.so", otherClass)),
            "it is built for another processor architecture");
  std::string executable = good;
  // Only the low byte of e_type changes, which turns the shared object type into an executable.
  executable[offsetof(ElfW(Ehdr), e_type)] = ET_EXEC;
  EXPECT_EQ(CheckLibraryFile(Damaged("exec.so", executable)), "it is not a shared library");
  // A folder and a missing path must each give some reason, but its wording is not fixed here.
  EXPECT_NE(CheckLibraryFile(PluginFolder()), "");
  EXPECT_NE(CheckLibraryFile(PluginFolder() + "missing.so"), "");
}

TEST_F(DamagedPluginsTest, EveryCutOfALibraryIsRefusedWithoutCrashing) {
  const std::string good = Good();
  // Cuts within the headers, within the code, and just short of the end.
  for (std::size_t size : {std::size_t(64), std::size_t(100), std::size_t(1024), std::size_t(4096),
                           std::size_t(8192), std::size_t(20480), good.size() / 2, good.size() - 1}) {
    // Each cut is written under its own name, so every size is checked on a fresh file.
    const std::string path = Damaged("cut" + std::to_string(size) + ".so", good.substr(0, size));
    EXPECT_NE(CheckLibraryFile(path), "") << size;
    TPlugin plugin;
    // Load must fail on its own as well, not only through CheckLibraryFile, and its reason must
    // say the file is cut short.
    EXPECT_FALSE(plugin.Load(path)) << size;
    EXPECT_NE(plugin.LastError().find("cut short"), std::string::npos) << size << ": " << plugin.LastError();
  }
}

TEST_F(DamagedPluginsTest, TheViewerStartsWithTheGoodPluginsAndLogsEachBadFile) {
  const std::string good = Good();
  // The four fake variants are installed under new names, and the four written files are refused
  // by the check.
  InstallAs("fake_pdf", "pdf.so");
  InstallAs("fake_djvu", "zz_djvu.so");
  InstallAs("fake_no_version", "nosymbols.so");
  InstallAs("fake_register_throws", "throws.so");
  WritePluginFile("empty.so", "");
  WritePluginFile("readme.so", "not a library at all, only text");
  WritePluginFile("cut.so", good.substr(0, 20480));
  std::string arm = good;
  arm[offsetof(ElfW(Ehdr), e_machine)] = char(EM_ARM);
  // Here only the low byte of e_machine is changed.
  WritePluginFile("arm.so", arm);

  StartPluginLayer(PluginFolder());
  // Of the eight files, only pdf.so and zz_djvu.so register, and their extensions come in the
  // order checked here.
  ASSERT_EQ(FileManager->SupportedExtensions().Count(), 2);
  EXPECT_EQ(FileManager->SupportedExtensions().Strings(0), ".pdf");
  EXPECT_EQ(FileManager->SupportedExtensions().Strings(1), ".djvu");
  EXPECT_EQ(FileManager->PluginManager().Libraries().Count(), 2);
  // Bad files are reported in log.txt only, and nothing goes to messages.
  EXPECT_TRUE(messages.empty());

  const std::string log = LogText();
  for (const std::string name : {"arm.so", "cut.so", "empty.so", "nosymbols.so", "readme.so", "throws.so"}) {
    const std::string line = "plugin [" + PluginFolder() + name + "] not loaded: ";
    EXPECT_NE(log.find(line), std::string::npos) << name << " missing in\n" << log;
  }
  // For the library whose registration throws, the log line carries that exception's text.
  EXPECT_NE(log.find("throws.so] not loaded: fake registration failure"), std::string::npos) << log;
  // Good libraries get no log line.
  EXPECT_EQ(log.find("pdf.so]"), std::string::npos);
  EXPECT_EQ(log.find("zz_djvu.so]"), std::string::npos);
}

}  // namespace
