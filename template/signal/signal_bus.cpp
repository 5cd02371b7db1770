/*
 * Holds the parts of the bus that do not depend on a record type: handing out list indexes,
 * logging, and clearing. During a delivery entries are only marked as removed, and CompactAll
 * erases them once the outermost delivery ends.
 */
#include "template/signal/signal_bus.h"

#include <atomic>
#include <string>

namespace signal_detail {

std::size_t NextTypeIndex() {
  static std::atomic<std::size_t> next{0};
  // Only uniqueness matters here, so relaxed ordering is enough; calls yield 0, 1, 2 and so on.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void LogSubscriberFailure(std::string_view recordType, std::string_view receiverType, std::string_view receiverName,
                          std::string_view what) {
  if (receiverName.empty()) {
    engine::Log::Errorf("SIGNAL: a subscriber of {} failed (receiver {}): {}; delivery goes on.", recordType,
                        receiverType, what);
  } else {
    engine::Log::Errorf("SIGNAL: a subscriber of {} failed (receiver {} on \"{}\"): {}; delivery goes on.",
                        recordType, receiverType, receiverName, what);
  }
}

void LogEmptySubscription(std::string_view recordType) {
  engine::Log::Warningf("SIGNAL: a subscription to {} has no receiver or no callback; it will never be called.",
                        recordType);
}

}  // namespace signal_detail

SignalBus::SignalBus() { SetName("SignalBus"); }

SignalBus::~SignalBus() = default;

void SignalBus::Clear() {
  if (deliveryDepth_ == 0) {
    lists_.clear();
    return;
  }
  // A delivery is walking one of the lists: empty them in place and let the outermost delivery
  // release the entries.
  for (auto& list : lists_) {
    // A slot is null when its type has an index but no list on this bus.
    if (list) list->DropAll();
  }
  // DeliveryScope tests this flag on leaving; without it the marked entries would stay.
  hasRemoved_ = true;
}

void SignalBus::CompactAll() {
  for (auto& list : lists_) {
    if (list && list->hasRemoved) list->Compact();
  }
  hasRemoved_ = false;
}
