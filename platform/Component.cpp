/*
 * Ties components into an ownership tree. The constructor adds a component to its owner's vector
 * of unique_ptrs, and the destructor first frees the component's own children, then takes itself
 * out of its owner's vector.
 */
#include "veredav/platform/Component.h"

#include <algorithm>

#include "veredav/platform/Exceptions.h"
#include "veredav/platform/Format.h"
#include "veredav/platform/Messages.h"

using namespace vrd::platform_texts;

namespace vrd {

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner != nullptr) FOwner->FComponents.emplace_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner != nullptr) {
    auto& list = FOwner->FComponents;
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& C) { return C.get() == this; });
    if (it != list.end()) {
      (void)it->release();  // being destroyed already
      list.erase(it);
    }
  }
}

TComponent* TComponent::GetComponents(int Index) const {
  if (Index < 0 || Index >= GetComponentCount()) throw EListError(Format(SListIndexError, {Index}));
  return FComponents[Index].get();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    std::unique_ptr<TComponent> last = std::move(FComponents.back());
    FComponents.pop_back();
    // Cleared before last deletes the component at the end of each pass, so that component's
    // destructor skips its owner's list.
    last->FOwner = nullptr;
  }
}

}  // namespace vrd
