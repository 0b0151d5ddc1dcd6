// The calculations: EvaluateLos for every row of both tables, the plunge
// formulas, and the whole run with its protocol file beside its floor, a plain
// fopen/fwrite/fclose of the same 31 lines.
#include "calc/los_formulas.h"
#include "calc/number_text.h"
#include "calc/plunge.h"
#include "calc/plunge_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Fixed wheel for the row benchmarks, differing between rows just in kind and variant. The 20
// degrees go through DegreesToRadians as a long double and are narrowed to double, about 0.349.
calc::LosInput SampleInput(calc::WheelKind kind, std::int32_t variant)
{
    calc::LosInput input;
    input.Z = 40;
    input.B = static_cast<double>(calc::DegreesToRadians(20.0L));
    input.m = 4;
    input.S = 2;
    input.kind = kind;
    input.variant = variant;
    return input;
}

// The set is held by pointer from registration until the benchmark runs, so it has to outlive
// RegisterRows. The input is a private copy.
void EvaluateRow(benchmark::State &state, const calc::LosFormulaSet *set, calc::LosInput input)
{
    for (auto _ : state) {
        // Making the input opaque inside the loop keeps the compiler from folding the evaluation
        // or moving it out of the loop.
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(calc::EvaluateLos(*set, input));
    }
}

// One benchmark per row, named by set, wheel kind and the row's variants.
bool RegisterRows()
{
    const std::pair<const char *, const calc::LosFormulaSet *> sets[]
        = {{"A", &calc::LosFormulaSetA()}, {"B", &calc::LosFormulaSetB()}};
    for (const auto &[name, set] : sets) {
        for (const calc::WheelKind kind : {calc::WheelKind::Spur, calc::WheelKind::Helical}) {
            const auto &rows = kind == calc::WheelKind::Spur ? set->spur : set->helical;
            for (const calc::LosFormulaRow &row : rows) {
                // A row of set A for spur wheels with variants 1 and 2 gets the label
                // "EvaluateLos/A/spur/1,2".
                std::string label = std::string("EvaluateLos/") + name
                    + (kind == calc::WheelKind::Spur ? "/spur/" : "/helical/");
                for (std::size_t k = 0; k < row.variants.size(); ++k) {
                    if (k != 0) {
                        label += ',';
                    }
                    label += std::to_string(row.variants[k]);
                }
                // The label names all variants of the row, but the first one alone is evaluated; a
                // row therefore needs at least one variant.
                benchmark::RegisterBenchmark(label.c_str(), EvaluateRow, set,
                                             SampleInput(kind, row.variants.front()));
            }
        }
    }
    return true;
}
// Initialising this constant is what registers the rows, so no other code has to call
// RegisterRows.
const bool kRowsRegistered = RegisterRows();

// The same hob values as in WorkedTexts, already as numbers: "0,2" there is 0.2 here, and the 10
// and 20 degrees are in radians.
calc::HobInput WorkedHob()
{
    calc::HobInput hob;
    hob.da0 = 100;
    hob.z0 = 12;
    hob.a0 = static_cast<double>(calc::DegreesToRadians(10.0L));
    hob.m = 4;
    hob.tau = 0.2;
    hob.ha1 = 1;
    hob.ca1 = 0.25;
    hob.i = 1;
    hob.beta = static_cast<double>(calc::DegreesToRadians(20.0L));
    return hob;
}

void ComputePlunge(benchmark::State &state)
{
    calc::HobInput hob = WorkedHob();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hob);
        calc::PlungeResult result;
        calc::ComputeRelief(hob, result);
        // Los is set as a constant between the two calls, so the timing covers these two functions
        // without a table evaluation.
        result.Los = 15.062245187586447;
        calc::ComputeLeadAndPlunge(hob, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ComputePlunge);

// Stands in for the real window. The two setters just consume their arguments, while a message or
// a focus request aborts, so a rejected input cannot pass for a fast run.
class WorkedWindow : public calc::PlungeWindow
{
public:
    void SetProtocolButtonEnabled(bool enabled) override { benchmark::DoNotOptimize(enabled); }
    void SetResultText(const std::string &text) override { benchmark::DoNotOptimize(text.data()); }
    void ShowMessage(const std::string &) override { std::abort(); }
    void FocusField(calc::InputField) override { std::abort(); }
};

// The worked example's field texts: the wheel's, the wheel type, the hob's.
calc::PlungeTexts WorkedTexts()
{
    // The order follows the fields of PlungeTexts. Fractions use a comma, matching the "," that
    // the callers pass to CalcAllRun.
    return {{calc::WheelKind::Helical, "40", "20", "4", "2", "2"},
            "Косозубое колесо",
            "100",
            "12",
            "10",
            "0,2",
            "1",
            "0,25",
            "1"};
}

// Both file benchmarks write into the same fresh directory.
const std::filesystem::path &BenchDir()
{
    // The lambda runs on the first call alone; later calls return the same directory.
    static const std::filesystem::path dir = [] {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "bench-calc-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable string.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void FullRunWithProtocol(benchmark::State &state)
{
    WorkedWindow window;
    // The path stays the same, so from the second iteration on the run meets an existing protocol
    // file.
    const std::filesystem::path path = BenchDir() / "protokol.txt";
    for (auto _ : state) {
        // The window gathers its texts on every click.
        calc::CalcAllRun(WorkedTexts(), window, ",", path);
    }
}
BENCHMARK(FullRunWithProtocol);

void FloorFopenFwriteFclose(benchmark::State &state)
{
    WorkedWindow window;
    const std::filesystem::path source = BenchDir() / "protokol.txt";
    // One untimed run produces the protocol, whose bytes are then read back, so the floor writes
    // exactly what the program wrote.
    calc::CalcAllRun(WorkedTexts(), window, ",", source);
    std::ifstream in(source, std::ios::binary);
    // Braces, because with parentheses this line would declare a function.
    const std::string bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Built before the loop to keep path handling out of the measured time.
    const std::string path = (BenchDir() / "floor.txt").string();
    for (auto _ : state) {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(FloorFopenFwriteFclose);

// The same bytes replacing a file whole, as the protocol is: written beside
// it and renamed into place.
void FloorWriteBesideAndRename(benchmark::State &state)
{
    WorkedWindow window;
    const std::filesystem::path source = BenchDir() / "protokol.txt";
    calc::CalcAllRun(WorkedTexts(), window, ",", source);
    std::ifstream in(source, std::ios::binary);
    const std::string bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string path = (BenchDir() / "floor.txt").string();
    // In the same directory as the target, so the rename stays within one file system.
    const std::string beside = path + ".new";
    for (auto _ : state) {
        // The x mode refuses an existing file. This works on repeated iterations because the
        // rename below takes the name away again.
        std::FILE *file = std::fopen(beside.c_str(), "wbx");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Closing flushes the buffered bytes, so it has to come before the rename.
        std::fclose(file);
        std::rename(beside.c_str(), path.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(FloorWriteBesideAndRename);

} // namespace
