#pragma once
// The table of open documents: a file opened twice is one shared document.
// File names here are in the file system's own spelling (UTF-8), so that
// every name on the disk can be opened.

#include <memory>
#include <string>

#include "platform/StringList.h"
#include "viewer/Plugin/BMStringList.h"

class TPluginDocument;
class TPluginManager;

// Why FileName (the file system's spelling) cannot be opened as a document, in
// the reader's words (UTF-8, naming the file): missing, a folder, no regular
// file, unreadable, empty; "" when the plug-ins may try it.
std::string FileProblem(const std::string& FileName);

class TFileManager {
 public:
  // The plug-ins of pluginsFolder. With debugMessages, diagnostics are
  // shown in message boxes and plug-ins are set up in mode 0.
  TFileManager(std::string pluginsFolder, bool debugMessages);
  // Frees every listed document, then the plug-in manager, so no document
  // outlives its plug-in's library.
  ~TFileManager();
  TFileManager(const TFileManager&) = delete;
  TFileManager& operator=(const TFileManager&) = delete;

  const std::string& PluginsFolder() const { return pluginsFolder_; }
  bool DebugMessages() const { return debugMessages_; }
  // The plug-in manager; the first call creates it, loading every plug-in of PluginsFolder().
  TPluginManager& PluginManager();
  // The supported extensions, each with its dot and lower-cased (".pdf"),
  // from the plug-in manager's filter text at the first call.
  const TStringList& SupportedExtensions();
  // The document for FileName: the one already open for the same file (same
  // device and inode, whatever the spelling) or a new one, offered to the
  // "djvu" plug-in and then to the "pdf" one. A name missing as written is
  // looked up ignoring case. nullptr when the file does not exist or neither
  // format has a plug-in; Exception saying why (FileProblem) when it is no
  // readable file, or when the plug-ins there all refuse it. A new document
  // starts with no reference.
  TPluginDocument* Open(const std::string& FileName);
  // The document open for the same file as FileName, or nullptr; opens nothing.
  TPluginDocument* Find(const std::string& FileName) const;
  // Drops the entry of that document without freeing it.
  void Forget(const TPluginDocument* document);
  // Frees the document of that name when nothing holds it any more.
  void CloseDocument(const std::string& FileName);
  int DocumentCount() const { return documents_.Count(); }

 private:
  // The entry of the document open for the same file as FileName, or -1.
  int IndexOfFile(const std::string& FileName) const;

  std::string pluginsFolder_;
  bool debugMessages_;
  TBMStringList documents_;
  std::unique_ptr<TPluginManager> pluginManager_;
  std::unique_ptr<TStringList> extensions_;
};
