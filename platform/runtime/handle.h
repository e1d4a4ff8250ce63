// Handles inside the platform: one distinct type for each kind of object, so
// that a window's handle cannot be passed where a device context's is meant.
// The program's API keeps the classic 16-bit typedefs; a handle becomes one of
// these where it enters the platform and turns back where it leaves.
#pragma once

#include <compare>
#include <cstdint>

namespace platform {

template <typename Kind>
class Handle {
  public:
    constexpr Handle() = default;
    constexpr explicit Handle(uint16_t raw) : raw_(raw) {}
    constexpr uint16_t raw() const { return raw_; }
    constexpr bool none() const { return raw_ == 0; }
    constexpr auto operator<=>(const Handle&) const = default;

  private:
    uint16_t raw_ = 0;
};

using WindowHandle = Handle<struct WindowKind>;
using ContextHandle = Handle<struct ContextKind>;
using MenuHandle = Handle<struct MenuKind>;
using IconHandle = Handle<struct IconKind>;
using CursorHandle = Handle<struct CursorKind>;
// The stock brushes, the only drawing objects the platform hands out.
using BrushHandle = Handle<struct BrushKind>;
// A module or one of its instances: a task runs one instance of one module,
// so wherever the platform takes either, both name the same program.
using ModuleHandle = Handle<struct ModuleKind>;

}  // namespace platform
