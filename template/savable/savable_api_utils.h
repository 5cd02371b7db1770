#pragma once
// SavableAPIUtils: the four array operations through which the save store builds, changes and looks
// up one table (a count, an id array and a value array, see DataSource).
//
// Update and GetValue find an id from position 0 upwards; Delete takes the last occurrence (only a
// damaged file can hold an id twice). Adding or removing builds new arrays and replaces the handles;
// replacing the value of a present id writes into the value array in place. A table never grows
// past 65,535 entries: adding to a full table is refused with a logged error and changes nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "template/savable/byte_reader.h"
#include "template/savable/data_source.h"

class SavableAPIUtils {
 public:
  /// A new array of `count` values, filled by `reader.Read()`, element 0 first.
  template <class T>
  static SavableArray<T> Create(std::uint16_t count, IByteReader<T>& reader) {
    auto array = std::make_shared<std::vector<T>>();
    array->reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) array->push_back(reader.Read());
    return array;
  }

  /// Stores `value` under `id`: in place when the id is among the first `count` ids, otherwise as a
  /// new last entry. Returns false (logged, nothing changed) when the id is new and the table is full.
  template <class T>
  static bool Update(std::uint16_t& count, SavableArray<std::uint16_t>& ids, SavableArray<T>& array,
                     std::uint16_t id, const T& value) {
    const std::size_t n = Usable(count, ids, array);
    for (std::size_t i = 0; i < n; ++i) {
      if ((*ids)[i] == id) {
        (*array)[i] = value;
        return true;
      }
    }
    if (n >= kMaxTableEntries) {
      engine::Log::Errorf("SAVE: a table holds at most {} entries; id {} was not added and nothing changed",
                          kMaxTableEntries, id);
      return false;
    }
    auto newIds = std::make_shared<std::vector<std::uint16_t>>();
    auto newArray = std::make_shared<std::vector<T>>();
    newIds->reserve(n + 1);
    newArray->reserve(n + 1);
    newIds->insert(newIds->end(), ids->begin(), ids->begin() + static_cast<std::ptrdiff_t>(n));
    newArray->insert(newArray->end(), array->begin(), array->begin() + static_cast<std::ptrdiff_t>(n));
    newIds->push_back(id);
    newArray->push_back(value);
    count = static_cast<std::uint16_t>(n + 1);
    ids = std::move(newIds);
    array = std::move(newArray);
    return true;
  }

  /// Removes the entry under `id` (its last occurrence), keeping the order of the rest; nothing
  /// changes when the id is absent.
  template <class T>
  static void Delete(SavableArray<std::uint16_t>& ids, SavableArray<T>& array, std::uint16_t& countArray,
                     std::uint16_t id) {
    if (!ids) return;
    const auto found = std::find(ids->rbegin(), ids->rend(), id);
    if (found == ids->rend()) return;
    const std::size_t position = static_cast<std::size_t>(ids->rend() - found) - 1;
    auto newIds = std::make_shared<std::vector<std::uint16_t>>(*ids);
    newIds->erase(newIds->begin() + static_cast<std::ptrdiff_t>(position));
    auto newArray = std::make_shared<std::vector<T>>(array ? *array : std::vector<T>());
    if (position < newArray->size()) newArray->erase(newArray->begin() + static_cast<std::ptrdiff_t>(position));
    countArray = static_cast<std::uint16_t>(ids->size() - 1);
    ids = std::move(newIds);
    array = std::move(newArray);
  }

  /// The value under `id`; an absent id is added with `defaultValue` (unless the table is full) and
  /// `defaultValue` is returned.
  template <class T>
  static T GetValue(std::uint16_t& count, SavableArray<std::uint16_t>& ids, SavableArray<T>& array,
                    std::uint16_t id, const T& defaultValue) {
    const std::size_t n = Usable(count, ids, array);
    for (std::size_t i = 0; i < n; ++i) {
      if ((*ids)[i] == id) return (*array)[i];
    }
    Update(count, ids, array, id, defaultValue);
    return defaultValue;
  }

 private:
  // Entries that are present in all three of count, ids and values; equal to count in any table
  // the operations built. Absent arrays become empty ones.
  template <class T>
  static std::size_t Usable(std::uint16_t count, SavableArray<std::uint16_t>& ids, SavableArray<T>& array) {
    if (!ids) ids = std::make_shared<std::vector<std::uint16_t>>();
    if (!array) array = std::make_shared<std::vector<T>>();
    return std::min<std::size_t>({count, ids->size(), array->size()});
  }
};
