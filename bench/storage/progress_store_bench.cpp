#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/progress_store.h"

namespace wakeline {
namespace {

// Removed with everything in it at the end of the benchmark that made it. It lies below the
// system's temporary folder, so the fsync figures are those of the disk behind that folder.
class BenchmarkFolder {
  public:
    BenchmarkFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("wakeline-storage-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    BenchmarkFolder(const BenchmarkFolder&) = delete;
    BenchmarkFolder& operator=(const BenchmarkFolder&) = delete;
    ~BenchmarkFolder() { std::filesystem::remove_all(path_); }

    std::filesystem::path file() const { return path_ / "progress.txt"; }

  private:
    std::filesystem::path path_;
};

// About what a player's store holds late in the game: 30 keys, saved in a fresh folder.
struct FilledStore {
    BenchmarkFolder folder;
    ProgressStore store{folder.file()};

    FilledStore() {
        store.setInt("TotalCoins", 4210);
        store.setInt("LevelCount", 5);
        store.setInt("ReplayCount", 3);
        store.setInt("GameCounter", 57);
        store.setInt("SelectedGunIndex", 2);
        store.setInt("SelectedSkinIndex", 9);
        for (int index = 0; index < 4; ++index) {
            store.setInt("CharacterGun" + std::to_string(index), 1);
        }
        for (int index = 0; index < 20; ++index) {
            store.setInt("CharacterSkin" + std::to_string(index), 1);
        }
    }
};

// What each collected coin costs the game: one durable write of the whole file.
void setIntDurable(benchmark::State& state) {
    FilledStore filled;
    int coins = filled.store.getInt("TotalCoins");
    for (auto _ : state) {
        filled.store.setInt("TotalCoins", ++coins);
    }
    if (filled.store.hasUnsavedChanges()) {
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(setIntDurable)->Unit(benchmark::kMicrosecond);

// What a coin costs the frame when the writer thread saves (the game's timing): the write to
// memory and the hand-over of a copy. The saves themselves coalesce behind it.
void setIntInBackground(benchmark::State& state) {
    BenchmarkFolder folder;
    ProgressStore store(folder.file(), ProgressStore::SaveTiming::inBackground);
    for (const char* key : {"LevelCount", "ReplayCount", "GameCounter", "SelectedGunIndex"}) {
        store.setInt(key, 3);
    }
    for (int index = 0; index < 24; ++index) {
        store.setInt("CharacterSkin" + std::to_string(index), 1);
    }
    int coins = 0;
    for (auto _ : state) {
        store.setInt("TotalCoins", ++coins);
    }
    if (!store.flush()) {  // after the loop, outside the timing
        state.SkipWithError("a write failed");
    }
}
BENCHMARK(setIntInBackground)->Unit(benchmark::kMicrosecond);

void getInt(benchmark::State& state, const char* key) {
    FilledStore filled;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filled.store.getInt(key));
    }
}
BENCHMARK_CAPTURE(getInt, presentKey, "CharacterSkin17");
BENCHMARK_CAPTURE(getInt, absentKey, "CharacterSkin99");

// The start of the game: read, check and parse both copies.
void openStore(benchmark::State& state) {
    FilledStore filled;
    for (auto _ : state) {
        ProgressStore store(filled.folder.file());
        benchmark::DoNotOptimize(store.values().size());
    }
}
BENCHMARK(openStore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
