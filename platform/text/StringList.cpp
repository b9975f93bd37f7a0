// TStrings and TStringList: the item storage, the whole-text form and loading a file.
#include "platform/text/StringList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Calls add(line) for every line of text: lines end at CR LF, LF or CR, the text ends at its
// first zero byte, and a break after the last line adds no empty line.
template <class AddLine>
void ForEachLine(const std::string& text, AddLine add) {
  const char* p = text.c_str();  // zero-terminated: the scan stops at the first zero byte
  while (*p != '\0') {
    const char* start = p;
    while (*p != '\0' && *p != '\n' && *p != '\r') ++p;
    add(std::string(start, static_cast<std::size_t>(p - start)));
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
  }
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// The whole file, byte for byte.
std::string ReadWholeFile(const std::string& fileName) {
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemReason(errno));
  }
  std::string content;
  char block[65536];
  for (;;) {
    std::size_t got = std::fread(block, 1, sizeof block, file.get());
    content.append(block, got);
    if (got < sizeof block) break;
  }
  if (std::ferror(file.get()) != 0) {
    throw EReadError("Cannot read file \"" + fileName + "\". " + SystemReason(errno));
  }
  return content;
}

}  // namespace

// --- TStrings -------------------------------------------------------------------------------

std::int32_t TStrings::Add(const std::string& text) {
  std::int32_t index = GetCount();
  Insert(index, text);
  return index;
}

std::int32_t TStrings::AddObject(const std::string& text, TObject* object) {
  std::int32_t index = GetCount();
  InsertObject(index, text, object);
  return index;
}

void TStrings::InsertObject(std::int32_t index, const std::string& text, TObject* object) {
  Insert(index, text);
  PutObject(index, object);
}

void TStrings::Put(std::int32_t index, const std::string& text) {
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, text, object);
}

TObject* TStrings::GetObject(std::int32_t /*index*/) const { return nullptr; }

void TStrings::PutObject(std::int32_t /*index*/, TObject* /*object*/) {}

std::string TStrings::GetTextStr() const {
  std::string text;
  std::int32_t count = GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    text += Get(i);
    text += FLineBreak;
  }
  return text;
}

void TStrings::SetTextStr(const std::string& text) {
  Clear();
  ForEachLine(text, [this](std::string line) { Add(line); });
}

void TStrings::LoadFromFile(const std::string& fileName) { SetTextStr(ReadWholeFile(fileName)); }

void TStrings::IndexError(std::int32_t index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// --- TStringList ----------------------------------------------------------------------------

void TStringList::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
}

std::string TStringList::Get(std::int32_t index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].FString;
}

std::int32_t TStringList::GetCount() const { return static_cast<std::int32_t>(FList.size()); }

void TStringList::Put(std::int32_t index, const std::string& text) {
  CheckIndex(index);
  Changing();
  FList[static_cast<std::size_t>(index)].FString = text;
  Changed();
}

TObject* TStringList::GetObject(std::int32_t index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].FObject;
}

void TStringList::PutObject(std::int32_t index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[static_cast<std::size_t>(index)].FObject = object;
  Changed();
}

void TStringList::Insert(std::int32_t index, const std::string& text) {
  InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(std::int32_t index, const std::string& text, TObject* object) {
  if (index < 0 || index > GetCount()) IndexError(index);
  Changing();
  FList.insert(FList.begin() + index, TStringItem{text, object});
  Changed();
}

void TStringList::Delete(std::int32_t index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::SetTextStr(const std::string& text) {
  std::vector<TStringItem> items;
  ForEachLine(text, [&items](std::string line) { items.push_back(TStringItem{std::move(line), nullptr}); });
  Changing();
  FList = std::move(items);
  Changed();
}
