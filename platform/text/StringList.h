// The platform's string lists: TStrings, the abstract list of texts each carrying an attached
// object, and TStringList, the list that holds them; with the list's whole-text form (Text) and
// loading a file (LoadFromFile).
//
//   TStringList list;
//   list.Text("a\r\nb\nc\r");        // three items: "a", "b", "c"
//   list.Add("d");                    // index 3
//   std::string second = list[1];     // "b"
//   list.LoadFromFile("/tmp/x.txt");  // replaces the items with the file's lines
//
// Items are 8-bit texts kept byte for byte (bytes above 127 are ordinary bytes; an item may hold
// a zero byte when added directly). The attached objects are not owned: the list never deletes
// them.
//
// TStrings follows the platform's pattern: subclasses give the storage through the protected
// virtual Get, Put, GetCount, GetObject, PutObject, Insert, Delete and Clear; everything else is
// built on them. Changes of a list's content are framed by the protected hooks Changing and
// Changed, where change notification and batching attach.
//
// Errors: an index outside 0..Count-1 raises EStringListError; LoadFromFile raises EFOpenError
// when the file cannot be opened and EReadError when it cannot be read (a folder's name, a read
// error). Nothing else raises apart from memory shortage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"

// An index outside the list, or an operation the list does not allow.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file that was opened but cannot be read.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

class TStrings : public TObject {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  ~TStrings() override = default;

  // Number of items.
  std::int32_t Count() const { return GetCount(); }

  // Item index (0 .. Count-1); anything else raises EStringListError.
  std::string Strings(std::int32_t index) const { return Get(index); }
  std::string operator[](std::int32_t index) const { return Get(index); }
  // Replaces the text of item index, keeping its object.
  void Strings(std::int32_t index, const std::string& text) { Put(index, text); }

  // The object attached to item index (null when none), and attaching one.
  TObject* Objects(std::int32_t index) const { return GetObject(index); }
  void Objects(std::int32_t index, TObject* object) { PutObject(index, object); }

  // Appends text (with no object) and gives its index.
  virtual std::int32_t Add(const std::string& text);
  // Appends text with object attached and gives its index.
  virtual std::int32_t AddObject(const std::string& text, TObject* object);
  // Puts text (with object) at index 0..Count, moving later items up one place.
  virtual void Insert(std::int32_t index, const std::string& text) = 0;
  virtual void InsertObject(std::int32_t index, const std::string& text, TObject* object);
  // Removes item index; later items move down one place. Its object is not deleted.
  virtual void Delete(std::int32_t index) = 0;
  // Removes every item.
  virtual void Clear() = 0;

  // The separator that Text puts after every item: CR LF (the platform's line break) unless set.
  const std::string& LineBreak() const { return FLineBreak; }
  void LineBreak(const std::string& lineBreak) { FLineBreak = lineBreak; }

  // Every item followed by LineBreak: "" for an empty list, "a\r\nb\r\n" for a and b. Items are
  // joined byte for byte.
  std::string Text() const { return GetTextStr(); }
  // Replaces the items with the lines of text. A line ends at CR LF, LF or a lone CR; the text
  // ends at its first zero byte; a line break after the last line adds no empty line, so ""
  // gives no item and "\r\n" one empty item. Objects are not kept.
  void Text(const std::string& text) { SetTextStr(text); }

  // Replaces the items with the lines of the whole file (read byte for byte, split as Text).
  // Raises EFOpenError or EReadError; the items stay as they were when it raises. The file is
  // read through the C library's streams and takes no lock of the file layer
  // (platform/files/Files.h), so a copy holding the file does not hold this back.
  virtual void LoadFromFile(const std::string& fileName);

 protected:
  virtual std::string Get(std::int32_t index) const = 0;
  virtual std::int32_t GetCount() const = 0;
  // Default: removes and inserts again, keeping the object.
  virtual void Put(std::int32_t index, const std::string& text);
  // Defaults: no object storage (null; attaching does nothing).
  virtual TObject* GetObject(std::int32_t index) const;
  virtual void PutObject(std::int32_t index, TObject* object);

  virtual std::string GetTextStr() const;
  virtual void SetTextStr(const std::string& text);

  // Called before and after every change of the content. Both do nothing here.
  virtual void Changing() {}
  virtual void Changed() {}

  // Raises EStringListError for index (a message naming it).
  [[noreturn]] static void IndexError(std::int32_t index);

 private:
  std::string FLineBreak = "\r\n";
};

// One item of a TStringList: its text and the object attached to it.
struct TStringItem {
  std::string FString;
  TObject* FObject = nullptr;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  ~TStringList() override = default;

  void Insert(std::int32_t index, const std::string& text) override;
  void InsertObject(std::int32_t index, const std::string& text, TObject* object) override;
  void Delete(std::int32_t index) override;
  void Clear() override;

 protected:
  std::string Get(std::int32_t index) const override;
  std::int32_t GetCount() const override;
  void Put(std::int32_t index, const std::string& text) override;
  TObject* GetObject(std::int32_t index) const override;
  void PutObject(std::int32_t index, TObject* object) override;
  void SetTextStr(const std::string& text) override;

  // Raises EStringListError unless 0 <= index < Count.
  void CheckIndex(std::int32_t index) const;

  std::vector<TStringItem> FList;
};
