// vantrel-data: the studio's game-data tool.
//
//   vantrel-data check FILE   reports every problem of a game-data document, one a line, placed
//                             by table, row and column; exits 1 when there are errors, else 0.

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "DocumentCheck.h"
#include "gamedata/DataCheckReport.h"
#include "engine/platform/Log.h"

using namespace vantrel;
using namespace vantrel::datacheck;

namespace {

int check(const std::string& path, bool quiet) {
    // The expression parser reports skipped tokens through the log; the checker listens to it.
    Debug::setMainThread();
    Debug::setConsoleLevel(LogType::Error);
    Report report;
    checkFile(path, report);
    for (const Problem& p : report.problems()) {
        if (quiet && p.severity == Severity::Warning) continue;
        std::printf("%s: %s\n", path.c_str(), Report::format(p).c_str());
    }
    if (report.errors() > 0) {
        std::printf("%s: %d error%s, %d warning%s\n", path.c_str(), report.errors(), report.errors() == 1 ? "" : "s",
                    report.warnings(), report.warnings() == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s: OK, %d warning%s\n", path.c_str(), report.warnings(), report.warnings() == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantrel game-data tool"};
    app.require_subcommand(1);
    std::string file;
    bool quiet = false;
    CLI::App* checkCommand = app.add_subcommand("check", "check a game-data document against what the game reads");
    checkCommand->add_option("file", file, "the game-data document (for example assets/typeData.json)")->required();
    checkCommand->add_flag("-q,--quiet", quiet, "show errors only");
    CLI11_PARSE(app, argc, argv);
    return check(file, quiet);
}
