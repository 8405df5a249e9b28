/*
 * Holds each enumerator as one bit of a 64-bit word, so membership, union (+), difference (-),
 * intersection (*) and the subset test are single bit operations, all usable at compile time. Only
 * underlying values 0..63 have a bit. Bits and FromBits expose the raw word, so a set can be
 * stored as a plain integer and rebuilt from it.
 */
#pragma once
// A set of enumerators: the enum's underlying values (0..63) are the bit numbers.
#include <cstdint>
#include <initializer_list>

namespace vrd {

template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E e : Items) Include(e);
  }

  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr TSet& Include(E Item) {
    FBits |= Bit(Item);
    return *this;
  }
  constexpr TSet& Exclude(E Item) {
    FBits &= ~Bit(Item);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  static constexpr TSet FromBits(uint64_t Bits) {
    TSet s;
    s.FBits = Bits;
    return s;
  }
  // Counts members with the GCC/Clang builtin that counts the set bits of the word.
  constexpr int Count() const { return __builtin_popcountll(FBits); }

  constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
  constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
  constexpr bool operator==(const TSet&) const = default;
  // True when every member of this set is in O.
  constexpr bool SubsetOf(TSet O) const { return (FBits & ~O.FBits) == 0; }

 private:
  // An enumerator with underlying value 5 maps to 0x20.
  static constexpr uint64_t Bit(E Item) { return uint64_t(1) << static_cast<unsigned>(Item); }
  uint64_t FBits = 0;
};

}  // namespace vrd
