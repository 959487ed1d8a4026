#pragma once
// The "pdf" plug-in's backend: PDF documents through poppler.

#include <poppler-qt6.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/common/BackendDocument.h"
#include "plugins/common/DocumentFile.h"

// One poppler document over a document file, read through a device of its
// own; pages share it.
struct TPdfSource {
  std::shared_ptr<const TDocumentFile> File;
  std::unique_ptr<QIODevice> Device;  // outlives Document, which reads it
  std::unique_ptr<Poppler::Document> Document;
};

// Opens file as a PDF; one source per caller (thread), all over one file.
// Throws Exception when it is no readable PDF.
std::shared_ptr<TPdfSource> OpenPdf(std::shared_ptr<const TDocumentFile> file);

class TPdfDocument : public TBackendDocument {
 public:
  void Open(const std::string& path) override;
  int PageCount() const override;
  TPageGeometry Geometry(int page) override;
  std::unique_ptr<TBackendPage> LoadPage(int page) override;
  TPageText Text(int page) override;
  std::vector<TPageLink> Links(int page) override;
  TBookOutline Outline() override;

 private:
  std::unique_ptr<Poppler::Page> Page(int number) const;
  std::optional<TLinkText> LinkText(const Poppler::Link& link) const;

  // Shared with the pages, which render from it.
  std::shared_ptr<TPdfSource> source_;
  std::string path_;  // the file system's bytes
};
