#pragma once
// DataSource: the in-memory record of the save store's seven typed tables, in file order
// (signed 32-bit, unsigned 32-bit, signed 64-bit, unsigned 64-bit, 32-bit float, 64-bit float,
// string).
//
// The arrays are shared: copying a DataSource copies the seven counts and fourteen array handles,
// not the arrays. Adding or removing an entry builds new arrays and replaces the handles; replacing
// the value of an existing id writes into the shared value array in place. A null handle reads as an
// empty array. Invariant per table: count == ids->size() == values->size(), ids unique, entries in
// the order they were first added.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A shared, never-grown-in-place array of one table (ids or values).
template <class T>
using SavableArray = std::shared_ptr<std::vector<T>>;

/// Largest number of entries a table can hold (its count is 16-bit).
inline constexpr std::size_t kMaxTableEntries = 65535;

struct DataSource {
  std::uint16_t CountInts = 0;
  std::uint16_t CountUInts = 0;
  std::uint16_t CountLong = 0;
  std::uint16_t CountULong = 0;
  std::uint16_t CountFloat = 0;
  std::uint16_t CountDouble = 0;
  std::uint16_t CountString = 0;

  SavableArray<std::uint16_t> IntIds;
  SavableArray<std::int32_t> Ints;
  SavableArray<std::uint16_t> UIntIds;
  SavableArray<std::uint32_t> UInts;
  SavableArray<std::uint16_t> LongIds;
  SavableArray<std::int64_t> Longs;
  SavableArray<std::uint16_t> ULongIds;
  SavableArray<std::uint64_t> ULongs;
  SavableArray<std::uint16_t> FloatIds;
  SavableArray<float> Floats;
  SavableArray<std::uint16_t> DoubleIds;
  SavableArray<double> Doubles;
  SavableArray<std::uint16_t> StringIds;
  SavableArray<std::string> Strings;
};
