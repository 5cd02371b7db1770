/*
 * Gives every CallbackList instantiation one shared id counter and passes its failure reports and
 * owner descriptions on to the runtime's helpers.
 */
#include "engine/core/callback_list.h"

#include "engine/core/detail/runtime.h"

namespace engine::callback_list_detail {

int NextId() {
  static int next = 1;
  return next++;
}

void Report(std::string_view what, std::string_view where, std::exception_ptr error) {
  detail::LogFailure(what, where, std::move(error));
}

std::string DescribeOwner(const Component& owner) { return detail::Describe(&owner); }

}  // namespace engine::callback_list_detail
