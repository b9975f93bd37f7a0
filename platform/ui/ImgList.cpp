// TImageList: the list of resource names.
#include "platform/ui/ImgList.h"

int TImageList::AddResource(const std::string& name) {
  names_.push_back(name);
  // The index is read after the append, so the first name gets 0; equal names are not merged and
  // get separate indexes.
  return static_cast<int>(names_.size()) - 1;
}

std::string TImageList::ResourceName(int index) const {
  if (index < 0 || index >= Count()) return std::string();
  return names_[static_cast<std::size_t>(index)];
}
