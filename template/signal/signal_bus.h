#pragma once
// Signal bus: carries small value records (signals) from the component that fires them to every
// component that subscribed to that record type, without either side knowing the other. The scene's
// dependency container makes one bus per scene and hands it to every injected component.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace signal_detail {

/// The readable name of type T ("OnTrackProjectile", "FinishLevelHandler::FinishSignal"), taken from
/// the compiler's function signature; valid for the program's lifetime.
template <class T>
constexpr std::string_view TypeName() {
  std::string_view s = __PRETTY_FUNCTION__;
  std::size_t start = s.find("T = ");
  if (start == std::string_view::npos) return "?";
  start += 4;
  std::size_t end = s.find_first_of(";]", start);
  return s.substr(start, end - start);
}

/// A process-wide small index per record type, handed out on first use; indexes the bus's lists.
std::size_t NextTypeIndex();
inline constexpr std::size_t kNoTypeIndex = static_cast<std::size_t>(-1);
template <class T>
struct TypeSlot {
  // Constant-initialised, so it is valid even in static initialisers and costs no guard on use.
  static inline std::atomic<std::size_t> index{kNoTypeIndex};
};
template <class T>
std::size_t TypeIndex() {
  std::size_t i = TypeSlot<T>::index.load(std::memory_order_acquire);
  if (i != kNoTypeIndex) [[likely]]
    return i;
  std::size_t expected = kNoTypeIndex;
  i = NextTypeIndex();
  // Two threads racing on the first use agree on the winner's index (one index is then unused).
  if (!TypeSlot<T>::index.compare_exchange_strong(expected, i, std::memory_order_acq_rel)) i = expected;
  return i;
}

/// The record type a subscriber method takes (its only parameter, without reference and const).
template <class M>
struct MethodRecord;
template <class C, class A>
struct MethodRecord<void (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class A>
struct MethodRecord<void (C::*)(A) noexcept> : MethodRecord<void (C::*)(A)> {};
template <class C, class A>
struct MethodRecord<void (C::*)(A) const> : MethodRecord<void (C::*)(A)> {};
template <class C, class A>
struct MethodRecord<void (C::*)(A) const noexcept> : MethodRecord<void (C::*)(A)> {};

/// TypeName<T>() as a constant, so that entries can point at it.
template <class T>
inline constexpr std::string_view kTypeName = TypeName<T>();

/// Writes the error line of a subscriber that failed; `receiverName` is the engine object's name or "".
void LogSubscriberFailure(std::string_view recordType, std::string_view receiverType, std::string_view receiverName,
                          std::string_view what);
/// Warns that a subscription without receiver or without callback was made; it will never be called.
void LogEmptySubscription(std::string_view recordType);

}  // namespace signal_detail

/// Carries signal records to their subscribers. A callback is bound to a receiver object, whose
/// liveness is tested before each call; a callback whose receiver is gone is skipped. A receiver that
/// is an engine Object (component, game object, service) is held by a weak Ref and skipped once
/// destroyed; any other receiver counts as alive while subscribed, so unsubscribe it (or Clear the
/// bus) before it goes away. A null receiver is never called.
///
/// Delivery is synchronous and on the caller's thread (the main thread; the bus takes no lock):
/// subscribers of a type run in subscription order, each with its own copy of the record, and a Fire
/// made inside a subscriber is delivered in full before the outer delivery goes on. A subscriber that
/// throws is logged at error level and the next one is served. Subscribing or unsubscribing inside a
/// delivery is safe: a callback subscribed during a delivery of its type is first called by the next
/// Fire of that type, and one unsubscribed during it is not called any more.
///
/// An engine Object (a service, not owned by a scene: whoever creates it owns it), so that components
/// can hold it by Ref and the dependency container can list it with the scene's services.
class SignalBus : public engine::Object {
 public:
  SignalBus();
  ~SignalBus() override;

  /// Appends `receiver->*method` to T's subscribers; `method` takes a T (by value or const reference).
  /// Subscribing the same pair twice makes it run twice per Fire. Returns the bus for chaining.
  template <class T, class R, class M>
    requires std::is_member_function_pointer_v<M>
  SignalBus& Sub(R* receiver, M method);

  /// The same with the method known at compile time, which saves an indirect call per delivery (the
  /// form to use for signals fired every frame): `bus.Sub<&CameraController::SetTracking>(this)`. The
  /// record type is the method's parameter type.
  template <auto Method, class R>
    requires std::is_member_function_pointer_v<decltype(Method)>
  SignalBus& Sub(R* receiver);

  /// Appends a callable taking a T, bound to `receiver`: it runs only while `receiver` is alive. Such a
  /// subscription cannot be removed with UnSub; it ends with Clear or with its receiver.
  template <class T, class R, class F>
    requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_invocable_v<std::decay_t<F>&, T>)
  SignalBus& Sub(R* receiver, F&& callback);

  /// Removes the first subscription of `receiver->*method` to T (one occurrence: a pair subscribed
  /// twice keeps one). Nothing happens when there is none. Returns the bus for chaining.
  template <class T, class R, class M>
    requires std::is_member_function_pointer_v<M>
  SignalBus& UnSub(R* receiver, M method);

  /// Removes the first subscription of `receiver` made with Sub<Method>(receiver).
  template <auto Method, class R>
    requires std::is_member_function_pointer_v<decltype(Method)>
  SignalBus& UnSub(R* receiver);

  /// Delivers a copy of `data` to every subscriber of T, then returns the bus. No subscriber is fine.
  /// The bus must outlive the deliveries it is making.
  template <class T>
  SignalBus& Fire(T data);

  /// Number of subscriptions to T, including those whose receiver is gone or that lack one.
  template <class T>
  std::size_t SubscriberCount() const;

  /// Drops every subscription of every type (also safe inside a delivery).
  void Clear();
  /// Calls Clear.
  void Dispose() { Clear(); }

 private:
  // The callable of a subscription made with one.
  struct HeldBase {
    virtual ~HeldBase() = default;
  };
  template <class F>
  struct HeldCallable final : HeldBase {
    template <class G>
    explicit HeldCallable(G&& g) : fn(std::forward<G>(g)) {}
    F fn;
  };
  // Room for any member function pointer of a class without virtual bases (two words on the ABIs we
  // build for).
  using MethodBytes = unsigned char[2 * sizeof(void*)];

  // A delivery reads the first 64 bytes.
  template <class T>
  struct Entry {
    using Invoke = void (*)(const Entry& e, const T& data);
    Invoke invoke = &InvokeNothing<T>;  // also once removed, so that delivery needs no test for it
    void* target = nullptr;             // the receiver
    engine::Ref<engine::Object> object;  // the receiver when it is an engine object, for its liveness
    bool plainReceiver = false;          // a non-null receiver that is not an engine object
    bool removed = false;                // unsubscribed during a delivery; erased when the outermost one ends
    alignas(void*) MethodBytes method = {};  // a member function pointer known only at run time
    const std::string_view* receiverType = &signal_detail::kTypeName<void>;
    std::unique_ptr<HeldBase> held;

    /// The liveness test made before each call.
    bool ReceiverAlive() const { return object.get() != nullptr || plainReceiver; }
    void MarkRemoved() {
      invoke = &InvokeNothing<T>;
      removed = true;
    }
  };

  struct ListBase {
    virtual ~ListBase() = default;
    virtual void DropAll() = 0;
    virtual void Compact() = 0;
    bool hasRemoved = false;
  };
  template <class T>
  struct List final : ListBase {
    std::vector<Entry<T>> entries;
    void DropAll() override {
      for (Entry<T>& e : entries) e.MarkRemoved();
      hasRemoved = true;
    }
    void Compact() override {
      std::erase_if(entries, [](const Entry<T>& e) { return e.removed; });
      hasRemoved = false;
    }
  };

  // Counts nested deliveries; removals inside one are compacted when the outermost one ends.
  struct DeliveryScope {
    explicit DeliveryScope(SignalBus& b) : bus(b) { ++bus.deliveryDepth_; }
    ~DeliveryScope() {
      if (--bus.deliveryDepth_ == 0 && bus.hasRemoved_) bus.CompactAll();
    }
    SignalBus& bus;
  };

  // The call may subscribe and so move the entry a thunk came from: each thunk reads what it needs
  // from the entry before it calls (the held callable itself does not move).
  template <class T, auto Method, class R>
  static void InvokeFixed(const Entry<T>& e, const T& data) {
    R* receiver = static_cast<R*>(e.target);
    (receiver->*Method)(T(data));
  }
  template <class T, class R, class M>
  static void InvokeMethod(const Entry<T>& e, const T& data) {
    R* receiver = static_cast<R*>(e.target);
    M m;
    std::memcpy(&m, e.method, sizeof m);
    (receiver->*m)(T(data));
  }
  template <class T, class F>
  static void InvokeCallable(const Entry<T>& e, const T& data) {
    auto* held = static_cast<HeldCallable<F>*>(e.held.get());
    held->fn(T(data));
  }
  // Stands in for removed and empty subscriptions.
  template <class T>
  static void InvokeNothing(const Entry<T>&, const T&) {}

  template <class T, class R>
  static Entry<T> MakeEntry(R* receiver);
  template <class T>
  List<T>& GetList();
  template <class T>
  static void ReportFailure(const Entry<T>& e, std::string_view what);
  template <class T>
  void Append(Entry<T>&& entry, bool hasCallback);
  template <class T, class Match>
  void RemoveFirst(Match matches);
  void CompactAll();

  std::vector<std::unique_ptr<ListBase>> lists_;  // indexed by signal_detail::TypeIndex<T>()
  int deliveryDepth_ = 0;
  bool hasRemoved_ = false;
};

template <class T, class R>
SignalBus::Entry<T> SignalBus::MakeEntry(R* receiver) {
  Entry<T> e;
  e.target = static_cast<void*>(receiver);
  if constexpr (std::is_base_of_v<engine::Object, R>) {
    e.object = static_cast<engine::Object*>(receiver);
  } else {
    e.plainReceiver = receiver != nullptr;
  }
  e.receiverType = &signal_detail::kTypeName<R>;
  return e;
}

template <class T>
SignalBus::List<T>& SignalBus::GetList() {
  const std::size_t index = signal_detail::TypeIndex<T>();
  if (index >= lists_.size()) lists_.resize(index + 1);
  std::unique_ptr<ListBase>& slot = lists_[index];
  if (!slot) slot = std::make_unique<List<T>>();
  return static_cast<List<T>&>(*slot);
}

template <class T>
void SignalBus::ReportFailure(const Entry<T>& e, std::string_view what) {
  engine::Object* o = e.object.get();
  signal_detail::LogSubscriberFailure(signal_detail::kTypeName<T>, *e.receiverType,
                                      o != nullptr ? std::string_view(o->name()) : std::string_view(), what);
}

template <class T>
void SignalBus::Append(Entry<T>&& entry, bool hasCallback) {
  if (!hasCallback || !entry.ReceiverAlive()) {
    entry.invoke = &InvokeNothing<T>;
    signal_detail::LogEmptySubscription(signal_detail::kTypeName<T>);
  }
  GetList<T>().entries.push_back(std::move(entry));
}

template <class T, class R, class M>
  requires std::is_member_function_pointer_v<M>
SignalBus& SignalBus::Sub(R* receiver, M method) {
  static_assert(std::is_invocable_v<M, R*, T>, "the method must take the record type");
  static_assert(sizeof(M) <= sizeof(MethodBytes), "member function pointer too large for the signal bus");
  Entry<T> e = MakeEntry<T>(receiver);
  e.invoke = &InvokeMethod<T, R, M>;
  std::memcpy(e.method, &method, sizeof method);
  Append(std::move(e), method != nullptr);
  return *this;
}

template <auto Method, class R>
  requires std::is_member_function_pointer_v<decltype(Method)>
SignalBus& SignalBus::Sub(R* receiver) {
  using T = typename signal_detail::MethodRecord<decltype(Method)>::type;
  Entry<T> e = MakeEntry<T>(receiver);
  e.invoke = &InvokeFixed<T, Method, R>;
  Append(std::move(e), true);
  return *this;
}

template <class T, class R, class F>
  requires(!std::is_member_function_pointer_v<std::decay_t<F>> && std::is_invocable_v<std::decay_t<F>&, T>)
SignalBus& SignalBus::Sub(R* receiver, F&& callback) {
  using Fn = std::decay_t<F>;
  Entry<T> e = MakeEntry<T>(receiver);
  e.invoke = &InvokeCallable<T, Fn>;
  e.held = std::make_unique<HeldCallable<Fn>>(std::forward<F>(callback));
  Append(std::move(e), true);
  return *this;
}

template <class T, class R, class M>
  requires std::is_member_function_pointer_v<M>
SignalBus& SignalBus::UnSub(R* receiver, M method) {
  RemoveFirst<T>([target = static_cast<void*>(receiver), method](const Entry<T>& e) {
    if (e.invoke != &InvokeMethod<T, R, M> || e.target != target) return false;
    M m;
    std::memcpy(&m, e.method, sizeof m);
    return m == method;
  });
  return *this;
}

template <auto Method, class R>
  requires std::is_member_function_pointer_v<decltype(Method)>
SignalBus& SignalBus::UnSub(R* receiver) {
  using T = typename signal_detail::MethodRecord<decltype(Method)>::type;
  RemoveFirst<T>([target = static_cast<void*>(receiver)](const Entry<T>& e) {
    return e.invoke == &InvokeFixed<T, Method, R> && e.target == target;
  });
  return *this;
}

template <class T, class Match>
void SignalBus::RemoveFirst(Match matches) {
  const std::size_t index = signal_detail::TypeIndex<T>();
  if (index >= lists_.size() || !lists_[index]) return;
  auto& list = static_cast<List<T>&>(*lists_[index]);
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    Entry<T>& e = list.entries[i];
    if (e.removed || !matches(e)) continue;
    if (deliveryDepth_ > 0) {
      // Positions must stay put while a delivery walks the list by index.
      e.MarkRemoved();
      list.hasRemoved = true;
      hasRemoved_ = true;
    } else {
      list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

// `data` is taken by value so that a subscriber changing the sender's record cannot change what the
// later subscribers receive.
template <class T>
SignalBus& SignalBus::Fire(T data) {
  const std::size_t index = signal_detail::TypeIndex<T>();
  if (index >= lists_.size() || !lists_[index]) {
    GetList<T>();  // a type fired first gets its (empty) list too
    return *this;
  }
  auto& list = static_cast<List<T>&>(*lists_[index]);
  DeliveryScope scope(*this);
  // By index and up to the count at the start: subscribers added meanwhile wait for the next Fire,
  // and the vector may reallocate under us when they are.
  const std::size_t count = list.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry<T>& e = list.entries[i];
    if (!e.ReceiverAlive()) continue;
    try {
      e.invoke(e, data);
    } catch (const std::exception& ex) {
      ReportFailure(list.entries[i], ex.what());
    } catch (...) {
      ReportFailure(list.entries[i], "unknown exception");
    }
  }
  return *this;
}

template <class T>
std::size_t SignalBus::SubscriberCount() const {
  const std::size_t index = signal_detail::TypeIndex<T>();
  if (index >= lists_.size() || !lists_[index]) return 0;
  std::size_t n = 0;
  for (const Entry<T>& e : static_cast<const List<T>&>(*lists_[index]).entries) n += !e.removed;
  return n;
}
