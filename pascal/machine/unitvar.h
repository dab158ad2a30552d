#pragma once
// A unit's variable reached by its address, as a native routine receives a VAR parameter. A unit's
// data is packed, so the variable may lie at any address: it is read and written bytewise. A Real is
// the x87's 10 bytes. The class is passed exactly as the address it holds.
#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
class UnitVar {
 public:
  UnitVar(void* at) : at_(at) {}
  T get() const {
    T v{};
    std::memcpy(&v, at_, Size);
    return v;
  }
  void set(T v) const { std::memcpy(at_, &v, Size); }
  void* at() const { return at_; }

 private:
  static constexpr size_t Size = std::is_same_v<T, long double> ? 10 : sizeof(T);
  void* at_;
};

static_assert(std::is_trivially_copyable_v<UnitVar<int>> && sizeof(UnitVar<int>) == sizeof(void*));
