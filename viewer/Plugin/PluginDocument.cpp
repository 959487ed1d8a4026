/*
 * Wraps one file opened through a plug-in handle. The constructor runs the plug-in's open steps.
 * GetPage makes page objects that Pages owns under their captions, and ReleasePage or the
 * destructor frees them. AddRef references keep the document alive until Release reaches 0 and it
 * deletes itself. The destructor first leaves the file manager's table, so Find can no longer
 * return it.
 */
#include "viewer/Plugin/PluginDocument.h"

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "viewer/BookDescription.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/Plugin.h"
#include "viewer/Plugin/PluginLog.h"
#include "viewer/Plugin/PluginPage2.h"

TPageNumb::TPageNumb(int number, std::unique_ptr<TPluginPage2> page)
    : Number(number), Page(std::move(page)) {}

TPageNumb::~TPageNumb() = default;

TPluginDocument::TPluginDocument(TPlugin* plugin, const std::string& FileName, bool debugMessages)
    : plugin_(plugin), fileName_(FileName), debugMessages_(debugMessages) {
  if (!plugin_) return;
  const TPluginLogScope logScope(fileName_);
  handle_ = plugin_->CreateDocument();
  if (!handle_) return;
  if (!plugin_->SetupDocument(handle_, &setup_)) return;
  if (!OpenThroughPlugin()) return;
  pageCount_ = plugin_->GetPageCount(handle_);
  // A file the plug-in reads but finds no pages in stays not opened, so GetPage and
  // GetTableOfContents refuse it; pageCount_ stays -1 when an earlier step failed.
  opened_ = pageCount_ > 0;
}

TPluginDocument::~TPluginDocument() {
  if (Owner) Owner->Forget(this);
  // The plug-in accepts 0 here, and expects this before the pages go.
  if (plugin_) plugin_->DestroyDocument(handle_);
  Pages.FreeAll(debugMessages_ ? "TPluginDocument.Destroy cant free pages !!!" : "");
}

bool TPluginDocument::OpenThroughPlugin() {
  // The contract's names are cp1251; a name that cp1251 cannot spell goes
  // through the later export that takes the file system's own spelling.
  const std::string ansi = Utf8ToCp1251(fileName_);
  // The round trip tells whether cp1251 can spell the name: one of Latin and Cyrillic letters
  // comes back unchanged, while one with a letter cp1251 lacks comes back different.
  if (Cp1251ToUtf8(ansi) == fileName_) return plugin_->OpenDocument(handle_, ansi.c_str());
  if (plugin_->OpenDocumentUtf8) return plugin_->OpenDocumentUtf8(handle_, fileName_.c_str());
  AppendToPluginLog(
      "TPluginDocument: the plug-in cannot open [" + ansi +
      "]: its name has letters outside Windows-1251 and the plug-in is older than version 2\r\n");
  return false;
}

int TPluginDocument::Release() {
  const int left = --refCount_;
  // Once 0 is returned the document is gone, and the caller must not touch it again.
  if (left == 0) delete this;
  return left;
}

TPluginPage2* TPluginDocument::GetPage(int PageNumber) {
  if (!opened_) {
    if (debugMessages_)
      ShowMessage("TPluginDocument.GetPage: плагин не установлен doc:["_cp + Utf8ToCp1251(fileName_) +
                  "] page№ ["_cp + std::to_string(PageNumber) + "]");
    return nullptr;
  }
  auto page = std::make_unique<TPluginPage2>(this, PageNumber);
  TPluginPage2* made = page.get();
  // The caption is read before the page moves into its entry; made stays valid because Pages owns
  // the page until ReleasePage or the destructor.
  const std::string caption = made->Caption();
  Pages.AddObject(caption, std::make_unique<TPageNumb>(PageNumber, std::move(page)));
  return made;
}

void TPluginDocument::ReleasePage(TPluginPage* Page) {
  if (!Page) return;
  for (int i = 0; i < Pages.Count(); ++i) {
    const TPageNumb* entry = Pages.ObjectAs<TPageNumb>(i);
    if (entry && entry->Page.get() == Page) {
      // Deleting the entry frees the page too, since the entry owns it.
      Pages.Delete(i);
      return;
    }
  }
}

bool TPluginDocument::GetTableOfContents(std::unique_ptr<TTOC>& TOC) {
  TOC.reset();
  if (!opened_) {
    if (debugMessages_)
      ShowMessage("TPluginDocument.GetTableOfContents: плагин не установлен doc:["_cp +
                  Utf8ToCp1251(fileName_) + "]");
    return false;
  }
  const TPluginLogScope logScope(fileName_);
  const char* text = nullptr;
  std::int32_t length = 0;
  if (!plugin_->GetTableOfContents || !plugin_->GetTableOfContents(handle_, &text, &length) || !text)
    return false;
  auto toc = std::make_unique<TTOC>(text);
  if (!toc->Loaded()) return false;
  TOC = std::move(toc);
  return true;
}
