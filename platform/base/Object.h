// TObject: the platform's root object class. Classes that the platform may hold by a base
// pointer (objects attached to string-list items, dictionaries) derive from it, so deleting
// through a TObject* is sound. Thread safety: no state of its own; thread-compatible.
#pragma once

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};
