// Creating the movements table with DBCREATE, against the least that gives
// the same file: create, write its 675 bytes, flush, close. Prints both and
// their ratio.
#include "DbCreate.h"
#include "FileApi.h"
#include "RuntimeError.h"
#include "SystemStructures.h"
#include "Value.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using pumo::TValue;
using pumo::test::MovementsStructure;

std::string cDir;  // the temporary directory of the run

std::string PathOf(const char* cName) { return cDir + "/" + cName; }

// The name and the structure are built outside the loop, so the timing covers DBCREATE alone. From
// the second iteration on, the file already exists and is replaced.
void DbCreateMovements(benchmark::State& oState) {
    const TValue cName(PathOf("qalmovs.dbf"));
    const TValue aStruct = MovementsStructure();
    for (auto _ : oState) {
        if (!pumo::DBCREATE(cName, aStruct)) oState.SkipWithError("DBCREATE failed");
    }
}

// Takes the baseline's content from a file that DBCREATE has just written, so both benchmarks
// write the same bytes: 32 * 20 + 35 = 675. If fewer can be read the run aborts, as the comparison
// would mean nothing.
std::vector<char> MovementsBytes() {
    pumo::DBCREATE(PathOf("reference.dbf"), MovementsStructure());
    std::vector<char> aBytes(675);
    FILE* pFile = std::fopen(PathOf("reference.dbf").c_str(), "rb");
    if (!pFile || std::fread(aBytes.data(), 1, aBytes.size(), pFile) != aBytes.size()) std::abort();
    std::fclose(pFile);
    return aBytes;
}

void BaselineMovements(benchmark::State& oState) {
    const std::vector<char> aBytes = MovementsBytes();
    const std::string cPath = PathOf("baseline.dbf");
    for (auto _ : oState) {
        // Truncating makes every iteration start from an empty file without a separate delete.
        const int nFd = open(cPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (nFd < 0 || write(nFd, aBytes.data(), aBytes.size()) != ssize_t(aBytes.size()) ||
            fsync(nFd) != 0) {
            oState.SkipWithError("baseline write failed");
        }
        close(nFd);
    }
}

// The commit to disk dominates and varies: compare medians of repetitions.
BENCHMARK(DbCreateMovements)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
// The settings match those above, so that the two medians are comparable.
BENCHMARK(BaselineMovements)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Keeps each benchmark's median real time per iteration for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes are left out when the output goes to a file or a pipe.
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    // Stores the median rows before handing everything to the console output. The key is the bare
    // function name, without the repetition and time settings that the printed name carries, so
    // main can look it up directly.
    void ReportRuns(const std::vector<Run>& aRuns) override {
        for (const Run& oRun : aRuns) {
            if (!oRun.error_occurred && oRun.aggregate_name == "median") {
                aTimes[oRun.run_name.function_name] = oRun.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(aRuns);
    }
    std::map<std::string, double> aTimes;
};

}  // namespace

// The drivers and the error handler have to be in place before the benchmarks run, since both of
// them call DBCREATE. The ratio is left out when either median is absent, for instance after a
// filter on the command line.
int main(int argc, char** argv) {
    char cTemplate[] = "/tmp/pumo-bench-XXXXXX";
    if (!mkdtemp(cTemplate)) return 1;
    cDir = cTemplate;
    pumo::RegisterTableDrivers(pumo::PlatformFileSystem());
    pumo::SetErrorHandler([](pumo::TError&) { return pumo::EAnswer::Quit; });

    benchmark::Initialize(&argc, argv);
    TRatioReporter oReporter;
    benchmark::RunSpecifiedBenchmarks(&oReporter);
    benchmark::Shutdown();

    const auto oEngine = oReporter.aTimes.find("DbCreateMovements");
    const auto oBaseline = oReporter.aTimes.find("BaselineMovements");
    if (oEngine != oReporter.aTimes.end() && oBaseline != oReporter.aTimes.end()) {
        std::printf("median: DBCREATE %.1f us, baseline %.1f us, ratio %.3f (target: 1.1 or less)\n",
                    oEngine->second, oBaseline->second, oEngine->second / oBaseline->second);
    }
    // rmdir removes an empty directory only, so the files go first. A file that was never made is
    // no problem, as the result of remove is not used.
    for (const char* cName : {"qalmovs.dbf", "reference.dbf", "baseline.dbf"}) {
        std::remove(PathOf(cName).c_str());
    }
    rmdir(cDir.c_str());
    return 0;
}
