// Settings store: cached reads and durable writes, against raw SQLite on the
// same machine.
//
//   BM_SettingReadCached     a read after the first: the in-memory map
//   BM_RawSelectPrepared     the same read as a prepared, reused SELECT
//   BM_SettingWrite          one write: delete + insert in one transaction
//   BM_RawReplaceNoTx        the same delete + insert with a reused prepared
//                            statement pair, each in its own implicit
//                            transaction (what a write without the
//                            transaction would cost)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/class_global_data.h"
#include "engine/file_utils.h"

namespace {

std::string bench_folder() {
    static std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / ("hall-bench-settings-" + std::to_string(getpid())))
                            .string() + "/";
        std::filesystem::create_directories(f);
        engine::FileUtils::getInstance()->setWritablePath(f);
        return f;
    }();
    return folder;
}

class_global_data* store() {
    static class_global_data* g = [] {
        auto* s = new class_global_data();
        s->open_database(bench_folder() + "database.db");
        for (int i = 0; i < 100; ++i) {
            s->set_config_value("key_" + std::to_string(i), std::string("value_") + std::to_string(i));
        }
        return s;
    }();
    return g;
}

void BM_SettingReadCached(benchmark::State& state) {
    class_global_data* s = store();
    const std::string key = "key_42";
    s->get_config_value(key, std::string());  // the first read fills the cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->get_config_value(key, std::string()));
    }
}
BENCHMARK(BM_SettingReadCached);

void BM_RawSelectPrepared(benchmark::State& state) {
    store();
    sqlite3* db = nullptr;
    sqlite3_open((bench_folder() + "database.db").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select value from config where key=?;", -1, &st, nullptr);
    const std::string key = "key_42";
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSelectPrepared);

void BM_SettingWrite(benchmark::State& state) {
    class_global_data* s = store();
    long long n = 0;
    for (auto _ : state) {
        s->set_config_value("written", ++n);
    }
}
BENCHMARK(BM_SettingWrite)->Unit(benchmark::kMicrosecond);

void BM_RawReplaceNoTx(benchmark::State& state) {
    store();
    sqlite3* db = nullptr;
    sqlite3_open((bench_folder() + "database.db").c_str(), &db);
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "delete from config where key=?;", -1, &del, nullptr);
    sqlite3_prepare_v2(db, "insert into config(key, value) values(?, ?);", -1, &ins, nullptr);
    long long n = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(++n);
        sqlite3_bind_text(del, 1, "raw", 3, SQLITE_STATIC);
        sqlite3_step(del);
        sqlite3_reset(del);
        sqlite3_bind_text(ins, 1, "raw", 3, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_close(db);
}
BENCHMARK(BM_RawReplaceNoTx)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(bench_folder(), ec);
    return 0;
}
