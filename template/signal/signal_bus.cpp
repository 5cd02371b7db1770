#include "template/signal/signal_bus.h"

#include <atomic>
#include <string>

namespace signal_detail {

std::size_t NextTypeIndex() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void LogSubscriberFailure(std::string_view recordType, std::string_view receiverType, const SignalReceiver& receiver,
                          std::string_view what) {
  std::string name = receiver.Name();
  engine::Log::Errorf("SIGNAL: a subscriber of {} failed (receiver {}{}{}): {}; delivery goes on.", recordType,
                      receiverType, name.empty() ? "" : " on ", name.empty() ? std::string() : "\"" + name + "\"",
                      what);
}

void LogEmptySubscription(std::string_view recordType) {
  engine::Log::Warningf("SIGNAL: a subscription to {} has no receiver or no callback; it will never be called.",
                        recordType);
}

}  // namespace signal_detail

SignalBus::~SignalBus() = default;

void SignalBus::Clear() {
  if (deliveryDepth_ == 0) {
    lists_.clear();
    return;
  }
  // A delivery is walking one of the lists: empty them in place and let the outermost delivery
  // release the entries.
  for (auto& list : lists_) {
    if (list) list->DropAll();
  }
  hasRemoved_ = true;
}

void SignalBus::CompactAll() {
  for (auto& list : lists_) {
    if (list && list->hasRemoved) list->Compact();
  }
  hasRemoved_ = false;
}
