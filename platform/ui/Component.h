// TComponent: the ownership tree of the window layer. A component is owned by the component
// given at construction (or by nobody) and is deleted with its owner.
//
//   auto* timer = new TTimer(form);   // the form deletes it
//   timer->SetName("tmMsg");
//
// The owner deletes what it owns in reverse order of creation, so a control goes before the
// panel it sits on. A component deleted on its own first leaves its owner's list. Because C++
// destroys a derived part before its base, a class whose owned components refer to its own
// members calls DestroyComponents() first thing in its destructor (TForm does).
// Errors: none raise.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Object.h"

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
  }
  // The owned component of that name (exact bytes), or null.
  TComponent* FindComponent(const std::string& name) const;

  // Deletes every owned component, last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};
