// Whole-program figures for the real client under the test display: the CPU an idle main menu uses
// (every pass of the loop still ticks) and the time from process start to the menu's first words.
// Needs DISPLAY (./dev.sh bench starts Xvfb). Figures are printed as counters, never asserted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;

std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : fallback;
}

struct ClientRun {
    ClientRun() {
        std::filesystem::create_directories(dir.path() / "home");
        std::filesystem::create_directories(dir.path() / "game");
        std::ofstream(dir.path() / "game/corvalith.json")
            << R"({"server_host": "127.0.0.1", "server_port": 18832,
                   "network_key": "ZmDfcTF7_60GrrY167zsiPd67pEvs0aGOv2oasOM1Pg=",
                   "settings_key": "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=",
                   "sound_bank_key": "rEkKE1n7ky5Q3fn1OCflkpxw14fNAc6GJOXOSJv3bh0="})";
        const char* bank = std::getenv("CORVALITH_BENCH_SOUNDS");
        if (bank != nullptr) {
            std::filesystem::copy(bank, dir.path() / "game/sounds",
                                  std::filesystem::copy_options::recursive);
        }
    }
    std::unique_ptr<testing::Process> start() {
        testing::ProcessOptions options;
        options.argv = {(testing::binary_dir() / "corvalith").string()};
        options.cwd = dir.path() / "game";
        options.env = {{"HOME", (dir.path() / "home").string()},
                       {"XDG_CONFIG_HOME", std::nullopt},
                       {"CORVALITH_TRACE", (dir.path() / "trace.jsonl").string()},
                       {"CORVALITH_NO_DIALOGS", "1"},
                       {"CORVALITH_SPEECH", env_or("CORVALITH_SPEECH", "none")},
                       {"ALSOFT_DRIVERS", env_or("ALSOFT_DRIVERS", "null")}};
        return std::make_unique<testing::Process>(options);
    }
    // Milliseconds (trace clock) of the first speech, or -1.
    long first_speech_ms() const {
        std::istringstream lines(testing::read_file(dir.path() / "trace.jsonl"));
        std::string line;
        while (std::getline(lines, line)) {
            auto event = nlohmann::json::parse(line);
            if (event["event"] == "speak") return event["ms"].get<long>();
        }
        return -1;
    }
    testing::TempDir dir;
};

double cpu_seconds(pid_t pid) {
    std::istringstream stat(testing::read_file("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    // utime and stime are fields 14 and 15; the command name (field 2) holds no blanks here.
    unsigned long utime = 0, stime = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleMainMenuCpu(benchmark::State& state) {
    for (auto _ : state) {
        ClientRun run;
        auto client = run.start();
        testing::wait_until([&] { return run.first_speech_ms() >= 0; }, 20s);
        std::this_thread::sleep_for(1s);
        const double before = cpu_seconds(client->pid());
        std::this_thread::sleep_for(5s);
        const double used = cpu_seconds(client->pid()) - before;
        state.counters["cpu_percent_of_one_core"] = used / 5.0 * 100.0;
        client->kill();
    }
}
BENCHMARK(BM_IdleMainMenuCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StartToFirstWords(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        ClientRun run;
        auto started = std::chrono::steady_clock::now();
        auto client = run.start();
        testing::wait_until([&] { return run.first_speech_ms() >= 0; }, 20s);
        // The trace's clock starts inside the process; the outer clock includes exec and loading.
        auto outer = std::chrono::steady_clock::now() - started;
        total += std::chrono::duration<double, std::milli>(outer).count();
        state.counters["first_words_ms_in_process"] = static_cast<double>(run.first_speech_ms());
        client->kill();
    }
    state.counters["first_words_ms_from_spawn_upper_bound"] =
        total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToFirstWords)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvalith
