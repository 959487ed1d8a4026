// Binding one plug-in library: which export sets bind, which are refused and
// why, and the dynamic-library layer beneath.
#include <gtest/gtest.h>

#include "PluginFixtures.h"
#include "platform/DynamicLibrary.h"
#include "platform/StrUtils.h"
#include "viewer/Plugin/Plugin.h"

namespace {

// The constructor throws instead of leaving an unloaded object, and the message must quote the
// path inside square brackets.
TEST(DynamicLibraryTest, MissingFileNamesThePathInItsError) {
  try {
    TDynamicLibrary library("/nonexistent/folder/lib.so");
    FAIL() << "loaded a missing file";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("[/nonexistent/folder/lib.so]"), std::string::npos) << e.Message();
  }
}

// Lookup is case-sensitive. Unknown names, a null name and any name after Close all give nullptr.
TEST(DynamicLibraryTest, LooksUpExactNamesOnly) {
  TDynamicLibrary library(FakeVariant("fake_djvu"));
  EXPECT_NE(library.Symbol("GetPluginDescription"), nullptr);
  EXPECT_EQ(library.Symbol("getplugindescription"), nullptr);
  EXPECT_EQ(library.Symbol("NoSuchExport"), nullptr);
  EXPECT_EQ(library.Symbol(nullptr), nullptr);
  library.Close();
  EXPECT_FALSE(library.Loaded());
  EXPECT_EQ(library.Symbol("GetPluginDescription"), nullptr);
}

// After the move only the destination owns the handle: the source reports Loaded() false, while
// the destination still resolves exports.
TEST(DynamicLibraryTest, MovingHandsTheLibraryOver) {
  TDynamicLibrary first(FakeVariant("fake_djvu"));
  TDynamicLibrary second(std::move(first));
  EXPECT_FALSE(first.Loaded());
  EXPECT_NE(second.Symbol("Blit"), nullptr);
}

class PluginBindingTest : public PluginTest {};

// fake_djvu exports every procedure, optional ones included. Version() must equal what the
// library's own GetPluginVersion reports.
TEST_F(PluginBindingTest, CompleteLibraryBindsEveryExport) {
  TPlugin plugin;
  ASSERT_TRUE(plugin.Load(FakeVariant("fake_djvu"))) << plugin.LastError();
  EXPECT_TRUE(plugin.Loaded());
  EXPECT_TRUE(plugin.GetPluginDescription && plugin.SetupPlugin && plugin.CreateDocument && plugin.Blit);
  EXPECT_TRUE(plugin.CreateContext && plugin.DestoryContext && plugin.GetText && plugin.GetTableOfContents);
  EXPECT_TRUE(plugin.ReadBorders && plugin.ReadRects && plugin.ReadActiveRectsCount &&
              plugin.ReadActiveRects);
  EXPECT_NE(plugin.OpenDocumentEx, nullptr);
  EXPECT_NE(plugin.OpenDocumentUtf8, nullptr);
  EXPECT_EQ(plugin.GetPluginVersion(), FOLIO_PLUGIN_INTERFACE_VERSION);
  EXPECT_EQ(plugin.Version(), FOLIO_PLUGIN_INTERFACE_VERSION);
}

// Binding depends on the reported version. fake_version1 reports 1, so OpenDocumentUtf8 is left
// null even though the library exports that name.
TEST_F(PluginBindingTest, AnOlderPluginBindsWithoutTheLaterExports) {
  TPlugin plugin;
  ASSERT_TRUE(plugin.Load(FakeVariant("fake_version1"))) << plugin.LastError();
  EXPECT_EQ(plugin.Version(), 1);
  // It has a procedure of that name, but version 1 gave the name no meaning.
  EXPECT_EQ(plugin.OpenDocumentUtf8, nullptr);
  EXPECT_NE(plugin.OpenDocument, nullptr);
}

// Load succeeds in both cases. The render-only library lacks the context and text group, and
// fake_no_optional lacks the rectangle readers and OpenDocumentEx.
TEST_F(PluginBindingTest, OptionalGroupsMayBeMissing) {
  TPlugin renderOnly;
  ASSERT_TRUE(renderOnly.Load(FakeVariant("fake_render_only"))) << renderOnly.LastError();
  EXPECT_EQ(renderOnly.CreateContext, nullptr);
  EXPECT_EQ(renderOnly.GetText, nullptr);
  EXPECT_NE(renderOnly.Blit, nullptr);

  TPlugin noOptional;
  ASSERT_TRUE(noOptional.Load(FakeVariant("fake_no_optional"))) << noOptional.LastError();
  EXPECT_NE(noOptional.GetText, nullptr);
  EXPECT_EQ(noOptional.ReadRects, nullptr);
  EXPECT_EQ(noOptional.ReadBorders, nullptr);
  EXPECT_EQ(noOptional.ReadActiveRects, nullptr);
  EXPECT_EQ(noOptional.OpenDocumentEx, nullptr);
}

// Each refused library is released again and leaves no procedure behind.
struct Refusal {
  // The fake library's name in FAKE_PLUGIN_STORE without ".so"; it also becomes the test
  // instance's name.
  const char* Variant;
  // A fragment that LastError() must contain, not the whole message.
  const char* Reason;
};

// gtest uses this to print the parameter in failure output, showing only the variant.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.Variant;
}

class PluginRefusalTest : public PluginTest, public ::testing::WithParamInterface<Refusal> {};

// A refused Load leaves Loaded() false and the procedure pointers null, a required one and another
// checked here.
TEST_P(PluginRefusalTest, IsRefusedWithItsReason) {
  TPlugin plugin;
  EXPECT_FALSE(plugin.Load(FakeVariant(GetParam().Variant)));
  EXPECT_FALSE(plugin.Loaded());
  EXPECT_EQ(plugin.GetPluginDescription, nullptr);
  EXPECT_EQ(plugin.CreatePage, nullptr);
  EXPECT_NE(plugin.LastError().find(GetParam().Reason), std::string::npos) << plugin.LastError();
}

// The generator names each instance after its variant, so variants must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BadLibraries, PluginRefusalTest,
    ::testing::Values(Refusal{"fake_no_gettext", "CreateContext is exported but GetText is missing"},
                      Refusal{"fake_no_version", "GetPluginVersion is missing"},
                      Refusal{"fake_version5", "interface version 5, this viewer speaks versions 1 to 4"}),
    [](const auto& info) { return std::string(info.param.Variant); });

// The file has a library's name but text for content; the error must still name the file.
TEST_F(PluginBindingTest, FileThatIsNoLibraryIsRefused) {
  WritePluginFile("text.so", "just some text");
  TPlugin plugin;
  EXPECT_FALSE(plugin.Load(PluginFolder() + "text.so"));
  EXPECT_NE(plugin.LastError().find("text.so"), std::string::npos);
}

// Unload clears a required procedure (Blit) and an optional one (ReadActiveRects) alike.
TEST_F(PluginBindingTest, UnloadClearsTheProcedures) {
  TPlugin plugin;
  ASSERT_TRUE(plugin.Load(FakeVariant("fake_djvu")));
  plugin.Unload();
  EXPECT_FALSE(plugin.Loaded());
  EXPECT_EQ(plugin.Blit, nullptr);
  EXPECT_EQ(plugin.ReadActiveRects, nullptr);
}

// The plug-in's half of the boundary: a failure inside an export comes back
// as a failure result, never as an exception across the boundary.
TEST_F(PluginBindingTest, ThrowingPluginReturnsFailures) {
  // fake_throwing must report failure as 0 from both calls. The same calls on fake_djvu give
  // non-zero values, so 0 really marks failure.
  TPlugin plugin;
  ASSERT_TRUE(plugin.Load(FakeVariant("fake_throwing"))) << plugin.LastError();
  // The record is value-initialised, with every field zero, and both plug-ins get a pointer to it.
  const TPluginSetupRec setup{};
  EXPECT_EQ(plugin.SetupPlugin(&setup), 0);
  EXPECT_EQ(plugin.CreateDocument(), 0);

  TPlugin sound;
  ASSERT_TRUE(sound.Load(FakeVariant("fake_djvu")));
  EXPECT_NE(sound.SetupPlugin(&setup), 0);
  const TPluginHandle document = sound.CreateDocument();
  EXPECT_NE(document, 0);
  // The handle is given back so the fake has no document open when the test ends.
  sound.DestroyDocument(document);
}

}  // namespace
