/*
 * Supports the plug-in tests with a temporary folder holding a plug-in subfolder. SetUp creates
 * that folder, turns the plug-in log on into it and sends application messages into messages.
 * TearDown stops the plug-in layer and undoes each of these settings. Tests copy fake libraries
 * from FAKE_PLUGIN_STORE into the plug-in folder, write stray files or fake documents, and read
 * the log back. Counters keeps its own loaded handle of a library in pinned_, so the counters it
 * returns stay mapped while the code under test loads the same file.
 */
#include "PluginFixtures.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginLog.h"

// For example, "fake_djvu" becomes FAKE_PLUGIN_STORE + "fake_djvu.so". No separator is added, so
// the store path must end in one.
std::string FakeVariant(const std::string& variant) {
  return FAKE_PLUGIN_STORE + variant + ".so";
}

void PluginTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(PluginFolder())));
  PluginLogOn = true;
  PluginLogFolder = Folder();
  // Only the message text is kept; the second argument is dropped.
  Application->SetMessageSink(
      [this](const std::string& text, const std::string&) { messages.push_back(text); });
}

void PluginTest::TearDown() {
  // The layer is stopped while the message sink and log settings it may use are still in place.
  StopPluginLayer();
  Application->SetMessageSink(nullptr);
  PluginLogFolder.clear();
  PluginLogOn = false;
  // Qt cannot remove files whose names are no UTF-8; the bytes can.
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(dir_.path().toStdString(), ignored);
}

void PluginTest::Install(const std::vector<std::string>& variants) {
  for (const std::string& variant : variants) InstallAs(variant, variant + ".so");
}

// QFile::copy does not overwrite, so installing two variants under one file name fails this
// assertion.
void PluginTest::InstallAs(const std::string& variant, const std::string& fileName) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(FakeVariant(variant)),
                          QString::fromStdString(PluginFolder() + fileName)))
      << variant;
}

std::string PluginTest::MakeDocument(const std::string& name, const std::string& format, int pages) {
  const std::string path = Folder() + name;
  // A fake document is a single line "FAKEDOC <format> <pages>".
  std::ofstream(path) << "FAKEDOC " << format << " " << pages << "\n";
  return path;
}

void PluginTest::WritePluginFile(const std::string& name, const std::string& bytes) {
  std::ofstream(PluginFolder() + name) << bytes;
}

TFakeCounters& PluginTest::Counters(const std::string& fileName) {
  // Each call loads another handle and keeps it, so the counters' memory stays mapped until the
  // fixture is destroyed.
  pinned_.emplace_back(PluginFolder() + fileName);
  auto counters = reinterpret_cast<TFakeCountersProc>(pinned_.back().Symbol("FakeCounters"));
  if (!counters) throw std::runtime_error("no counters in " + fileName);
  // This throws rather than using a gtest assertion, because the function must return a reference.
  return *counters();
}

std::string PluginTest::LogText() const {
  // Log writes are deferred, so pending lines are flushed before the file is read.
  FlushPluginLog();
  std::ifstream file(Folder() + "log.txt", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
