// The two scans a host waits on: the PIGS press (fetch, scratch file, the line list,
// readPlayerChoice) and the REGS press (the same fetch, then the registration
// scan over every line).
#include "benchworld.h"
#include "chatgenerator.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const ChatGenerator::Chat &chatOf(qsizetype lines)
{
    static std::map<qsizetype, ChatGenerator::Chat> made;
    auto it = made.find(lines);
    if (it == made.end())
        it = made.emplace(lines, ChatGenerator::make(lines)).first;
    return it->second;
}

void pressPath(benchmark::State &state)
{
    const ChatGenerator::Chat &chat = chatOf(state.range(0));
    BenchWorld world(chat);
    for (auto _ : state) {
        world.resetChoice();
        world.game.readPlayerChoice();
        benchmark::DoNotOptimize(world.game.state().choice);
    }
    if (world.game.state().choice != Choice::Roll || world.reader.lines().size() != chat.lines)
        state.SkipWithError("the press did not find the player's ROLL");
    state.SetBytesProcessed(state.iterations() * chat.bytes.size());
    state.counters["lines"] = double(chat.lines);
    state.counters["ns_per_line"] = benchmark::Counter(double(state.iterations()) * double(chat.lines),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registrationScan(benchmark::State &state)
{
    const ChatGenerator::Chat &chat = chatOf(state.range(0));
    BenchWorld world(chat);
    for (auto _ : state) {
        world.game.collectRegistrations();
        // The backend keeps every call it sees; a long run would time the list.
        world.link.clearCalls();
    }
    if (world.game.roster().size() != chat.players.size())
        state.SkipWithError("the scan did not find every registration");
    state.SetBytesProcessed(state.iterations() * chat.bytes.size());
    state.counters["lines"] = double(chat.lines);
    state.counters["ns_per_line"] = benchmark::Counter(double(state.iterations()) * double(chat.lines),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(pressPath)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(registrationScan)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
