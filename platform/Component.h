#pragma once
// The base of components: an owner, a name and a tag. An owner frees the components it
// owns when it is freed; a component freed before its owner leaves the owner's list.
#include <cstdint>
#include <memory>
#include <vector>

#include "veredav/platform/Strings.h"

namespace vrd {

class TComponent {
 public:
  // AOwner (may be null) takes ownership: a component with an owner is made with new and
  // freed by its owner, or earlier with delete; never by a smart pointer of its own.
  explicit TComponent(TComponent* AOwner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // Non-owning; null for a component without owner.
  TComponent* GetOwner() const { return FOwner; }
  const String& GetName() const { return FName; }
  virtual void SetName(const String& AName) { FName = AName; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t ATag) { FTag = ATag; }

  // The owned components in the order they were made. Raises EListError
  // "List index out of bounds (%d)" for a bad index; the result is non-owning.
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponents(int Index) const;
  // Frees the owned components, the last made first.
  void DestroyComponents();

 private:
  TComponent* FOwner = nullptr;
  std::vector<std::unique_ptr<TComponent>> FComponents;
  String FName;
  intptr_t FTag = 0;
};

}  // namespace vrd
