#pragma once
// The one guard between Qt and the tool's handlers: Qt does not carry exceptions through its
// event loop, so every slot, event handler and timer of the window that reaches the model runs
// inside it. An exception that a handler lets go is shown as the tool shows errors, in the
// plain message box, and goes no further.
#include <concepts>
#include <functional>
#include <utility>

namespace vrd {

// Runs AHandler; an exception it raises is shown.
void Guarded(const std::function<void()>& AHandler) noexcept;

// AHandler wrapped so that each call runs guarded; for connect() and event properties. The
// wrapper takes the arguments that AHandler takes.
template <class THandler>
auto Guard(THandler AHandler) {
  return [Handler = std::move(AHandler)](auto&&... AArgs)
           requires std::invocable<const THandler&, decltype(AArgs)...>
  { Guarded([&] { Handler(std::forward<decltype(AArgs)>(AArgs)...); }); };
}

}  // namespace vrd
