#include "viewer/Plugin/FileManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/StrUtils.h"
#include "viewer/Plugin/PluginDocument.h"
#include "viewer/Plugin/PluginManager.h"

std::string FileProblem(const std::string& FileName) {
  // Shown as the title shows it, every letter of the name.
  const std::string name = ShownName(FileName);
  switch (NativeFileState(FileName)) {
    case TFileState::Readable:
      return "";
    case TFileState::Missing:
      return Format("Файл %s отсутствует", name);
    case TFileState::Folder:
      return Format("Не удалось открыть [%s]: это папка, а не файл", name);
    case TFileState::NotAFile:
      return Format("Не удалось открыть [%s]: это не файл с документом, а устройство или канал", name);
    case TFileState::Unreadable:
      return Format("Не удалось открыть файл [%s]: нет прав на его чтение", name);
    case TFileState::Empty:
      return Format("Не удалось открыть файл [%s]: он пуст", name);
  }
  return "";
}

TFileManager::TFileManager(std::string pluginsFolder, bool debugMessages)
    : pluginsFolder_(std::move(pluginsFolder)), debugMessages_(debugMessages) {}

TFileManager::~TFileManager() {
  documents_.FreeAll(debugMessages_ ? "TFileManager.Destroy:при попытке закрытия документа"_cp : "");
  pluginManager_.reset();
}

TPluginManager& TFileManager::PluginManager() {
  if (!pluginManager_) pluginManager_ = std::make_unique<TPluginManager>(pluginsFolder_, debugMessages_);
  return *pluginManager_;
}

const TStringList& TFileManager::SupportedExtensions() {
  if (extensions_) return *extensions_;
  extensions_ = std::make_unique<TStringList>();
  std::string filter;
  PluginManager().GetSupportedExt(filter);
  const std::size_t bar = filter.find('|');
  if (bar == std::string::npos) return *extensions_;
  // "label|*.pdf;*.djvu": every pattern between ';' becomes ".pdf", ".djvu".
  std::size_t i = bar + 1;
  while (i <= filter.size()) {
    while (i < filter.size() && (filter[i] == ' ' || filter[i] == '*')) ++i;
    const std::size_t end = std::min(filter.find(';', i), filter.size());
    extensions_->Add(filter.substr(i, end - i));
    i = end + 1;
  }
  return *extensions_;
}

int TFileManager::IndexOfFile(const std::string& FileName) const {
  // Two names are one file when they lead to the same device and inode: the
  // same file under another spelling, through a link, or relative and absolute.
  const std::optional<TFileStamp> wanted = NativeFileStamp(FileName);
  for (int i = 0; i < documents_.Count(); ++i) {
    const auto* document = documents_.ObjectAs<TPluginDocument>(i);
    // A file gone from the disk is still the document open under its very name.
    const std::optional<TFileStamp> listed = wanted ? NativeFileStamp(document->FileName()) : std::nullopt;
    if (wanted ? listed && listed->SameFile(*wanted) : document->FileName() == FileName) return i;
  }
  return -1;
}

TPluginDocument* TFileManager::Find(const std::string& FileName) const {
  const int listed = IndexOfFile(FileName);
  return listed >= 0 ? documents_.ObjectAs<TPluginDocument>(listed) : nullptr;
}

TPluginDocument* TFileManager::Open(const std::string& FileName) {
  if (TPluginDocument* listed = Find(FileName)) return listed;
  if (NativeFileState(FileName) == TFileState::Missing) return nullptr;
  // A name or a file the plug-ins cannot read is not blamed on its format.
  if (const std::string problem = FileProblem(FileName); !problem.empty()) throw EShownError(problem);
  // Only a name that is missing as written is looked up ignoring case.
  const std::string found = ResolveNativePath(FileName);
  if (found != FileName) {
    const int same = IndexOfFile(found);
    if (same >= 0) return documents_.ObjectAs<TPluginDocument>(same);
  }

  // The file's extension is not consulted: each format's plug-in in turn decides whether it reads the file.
  bool tried = false;
  for (const char* format : {"djvu", "pdf"}) {
    TPlugin* plugin = nullptr;
    if (!PluginManager().FindFormat(format, plugin)) continue;
    tried = true;
    auto document = std::make_unique<TPluginDocument>(plugin, found, debugMessages_);
    if (!document->IsOpened()) continue;
    document->Owner = this;
    TPluginDocument* opened = document.get();
    documents_.AddObject(found, std::move(document));
    return opened;
  }
  if (!tried) return nullptr;
  throw EShownError(
      Format("Не удалось открыть файл [%s]: его формат не поддерживается", ShownName(FileName)));
}

void TFileManager::Forget(const TPluginDocument* document) {
  for (int i = 0; i < documents_.Count(); ++i) {
    if (documents_.ObjectAs<TPluginDocument>(i) != document) continue;
    documents_.Extract(i).release();
    return;
  }
}

void TFileManager::CloseDocument(const std::string& FileName) {
  const int index = IndexOfFile(FileName);
  if (index < 0 || documents_.ObjectAs<TPluginDocument>(index)->InUse() > 0) return;
  documents_.Delete(index);
}
