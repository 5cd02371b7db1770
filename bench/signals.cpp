// Cost of delivering one signal record to 1 and 8 subscribers: the signal bus against a plain loop
// over std::function and a Boost.Signals2 signal, in the same run. Bus subscribes with a member
// function pointer given at run time, BusFixedMethod with one fixed at compile time
// (Sub<&Receiver::OnRecord>), BusLambda with a callable. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=12 on a busy machine.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>

#include <functional>
#include <vector>

#include "template/signal/signal_bus.h"

namespace {

// The size of the largest record the game fires (two vectors).
struct Record {
  float px = 1, py = 2, pz = 3;
  float dx = 0, dy = 0, dz = 1;
};

// An engine object, as the game's receivers are, so that the bus's liveness test is measured too.
class Receiver : public engine::Object {
 public:
  void OnRecord(Record r) { sum_ += r.px + r.dz; }
  float sum() const { return sum_; }

 private:
  float sum_ = 0;
};

void PlainLoop(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  std::vector<std::function<void(Record)>> callbacks;
  for (Receiver& r : receivers) callbacks.emplace_back([&r](Record rec) { r.OnRecord(rec); });
  Record rec;
  for (auto _ : state) {
    for (auto& cb : callbacks) cb(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

// The plain loop calling through a member function pointer held at run time, as Bus does.
void PlainLoopRuntimeMethod(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  std::vector<std::function<void(Record)>> callbacks;
  void (Receiver::*method)(Record) = &Receiver::OnRecord;
  benchmark::DoNotOptimize(method);
  for (Receiver& r : receivers) callbacks.emplace_back([&r, method](Record rec) { (r.*method)(rec); });
  Record rec;
  for (auto _ : state) {
    for (auto& cb : callbacks) cb(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

void BoostSignals2(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  boost::signals2::signal<void(Record)> signal;
  for (Receiver& r : receivers) signal.connect([&r](Record rec) { r.OnRecord(rec); });
  Record rec;
  for (auto _ : state) {
    signal(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

void Bus(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  SignalBus bus;
  for (Receiver& r : receivers) bus.Sub<Record>(&r, &Receiver::OnRecord);
  Record rec;
  for (auto _ : state) {
    bus.Fire(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

void BusLambda(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  SignalBus bus;
  for (Receiver& r : receivers) bus.Sub<Record>(&r, [&r](Record rec) { r.OnRecord(rec); });
  Record rec;
  for (auto _ : state) {
    bus.Fire(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

void BusFixedMethod(benchmark::State& state) {
  std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
  SignalBus bus;
  for (Receiver& r : receivers) bus.Sub<&Receiver::OnRecord>(&r);
  Record rec;
  for (auto _ : state) {
    bus.Fire(rec);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(receivers.front().sum());
}

}  // namespace

BENCHMARK(PlainLoop)->Arg(1)->Arg(8);
BENCHMARK(PlainLoopRuntimeMethod)->Arg(1)->Arg(8);
BENCHMARK(BoostSignals2)->Arg(1)->Arg(8);
BENCHMARK(Bus)->Arg(1)->Arg(8);
BENCHMARK(BusFixedMethod)->Arg(1)->Arg(8);
BENCHMARK(BusLambda)->Arg(1)->Arg(8);
