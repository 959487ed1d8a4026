/*
 * Implements TStringList, a list of items that each pair a text line with an untyped object
 * pointer, indexed from 0. Every indexed access goes through At, which throws Exception naming the
 * index when it is out of range, so the accessors and Delete share one check. Text and SetText
 * convert between the list and a CRLF-joined text, and LoadFromFile passes a file's contents
 * through SetText.
 */
#include "platform/StringList.h"

#include <algorithm>

#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/StrUtils.h"

namespace {

[[noreturn]] void IndexError(int index) {
  throw Exception(Format("Номер %d вне списка."_cp.c_str(), index));
}

// A-Z folded order; bytes compare unsigned, so cp1251 letters sort after Latin ones.
bool FoldedLess(const std::string& a, const std::string& b) {
  auto fold = [](char c) { return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c); };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return fold(x) < fold(y); });
}

}  // namespace

int TStringList::Add(const std::string& s) {
  return AddObject(s, nullptr);
}

int TStringList::AddObject(const std::string& s, void* object) {
  items_.push_back({s, object});
  return Count() - 1;
}

void TStringList::Insert(int index, const std::string& s) {
  // index may equal Count(), which appends; only an index beyond that is an error.
  if (index < 0 || index > Count()) IndexError(index);
  items_.insert(items_.begin() + index, Item{s});
}

void TStringList::Delete(int index) {
  // Called only for its range check, so an out-of-range index throws before erase is reached.
  At(index);
  items_.erase(items_.begin() + index);
}

void TStringList::Clear() {
  items_.clear();
}

const TStringList::Item& TStringList::At(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[std::size_t(index)];
}

TStringList::Item& TStringList::At(int index) {
  // Reuses the const overload, so both overloads share the one range check.
  return const_cast<Item&>(static_cast<const TStringList*>(this)->At(index));
}

const std::string& TStringList::Strings(int index) const {
  return At(index).Text;
}

std::string& TStringList::operator[](int index) {
  return At(index).Text;
}

void* TStringList::Objects(int index) const {
  return At(index).Object;
}

void TStringList::SetObject(int index, void* object) {
  At(index).Object = object;
}

int TStringList::IndexOf(const std::string& s) const {
  auto it =
      std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return SameText(item.Text, s); });
  return it == items_.end() ? -1 : int(it - items_.begin());
}

std::string TStringList::Text() const {
  std::string out;
  // Every line gets CRLF, the last one included. SplitLines adds no empty line for a final line
  // end, so SetText(Text()) gives back the same lines.
  for (const Item& item : items_) out.append(item.Text).append("\r\n");
  return out;
}

void TStringList::SetText(const std::string& text) {
  items_.clear();
  for (std::string& line : SplitLines(text)) items_.push_back({std::move(line)});
}

void TStringList::LoadFromFile(const std::string& path, std::size_t maxBytes) {
  SetText(ReadTextFile(path, maxBytes));
}

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return FoldedLess(a.Text, b.Text); });
}
