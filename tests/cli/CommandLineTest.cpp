// SPDX-License-Identifier: GPL-3.0-or-later
// Every program's command line, run as the user runs it: --help and
// --version everywhere, every qmr command's help, and unknown options and
// words refused with exit code 2 before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "RunQmr.h"
#include "common/Version.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::RunProgram;

// Pins both strings as literals, so a change of version must be made here too. The other tests
// compare program output with kVersion itself and would follow the change unnoticed.
TEST(Version, TheProjectsVersionAndItsShortForm) {
    EXPECT_STREQ(kVersion, "1.1.0");
    EXPECT_STREQ(kVersionShort, "1.1");
}

// Binary is what gets run; Name is what the program must call itself in its version line and its
// usage text.
struct Program {
    const char* Binary;
    const char* Name;
};

std::vector<Program> Programs() {
    std::vector<Program> programs = {
        {QMR_BINARY, "qmr"},
        {QUILLMERE_BINARY, "quillmere"},
        {MKSCENERY_BINARY, "qmr-mkscenery"},
        {SIMULATOR_BINARY, "qmr-simulator"},
        {FUZZ_SEEDS_BINARY, "qmr-fuzz-seeds"},
    };
#ifdef MAKE_WORLD_BINARY
    // This program joins the list only in builds that define its path; the tests loop over
    // whatever the list holds.
    programs.push_back({MAKE_WORLD_BINARY, "qmr-make-world"});
#endif
    return programs;
}

// The files a run left in the current folder (err.txt is the runner's).
std::vector<std::string> Left() {
    std::vector<std::string> names;
    // The listing doesn't descend: a file written inside a new subfolder shows up as that
    // subfolder's name. The order is unspecified, so front() in the failure messages names just
    // one of the leftovers.
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        if (entry.path().filename() != "err.txt") names.push_back(entry.path().filename().string());
    return names;
}

// Each test gets its own fresh current folder, so whatever Left() finds there was written by the
// programs that test ran.
class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        // The desktop program must not need a display to answer.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("WINEPREFIX", (cwd_->Path() / "no-prefix").c_str(), 1);
    }
    // Held by the fixture so that the folder outlives the test body; a local in SetUp would be
    // gone before the first program ran.
    std::unique_ptr<test::TempFolder> cwd_;
};

TEST_F(CommandLine, EveryProgramTellsItsVersionAndHelpAndRefusesUnknownOptions) {
    for (const Program& p : Programs()) {
        const Outcome version = RunProgram(p.Binary, "--version");
        EXPECT_EQ(version.Exit, 0) << p.Name << ": " << version.Err;
        // The whole output is compared, newline included: for qmr it is "qmr 1.1.0\n".
        EXPECT_EQ(version.Out, std::string(p.Name) + " " + kVersion + "\n") << p.Name;

        for (const char* help : {"--help", "-h"}) {
            const Outcome shown = RunProgram(p.Binary, help);
            EXPECT_EQ(shown.Exit, 0) << p.Name << " " << help << ": " << shown.Err;
            // Leaving off the first letter accepts both "usage: " and "Usage: ".
            EXPECT_NE(shown.Out.find(std::string("sage: ") + p.Name), std::string::npos) << p.Name << ": " << shown.Out;
            EXPECT_EQ(shown.Err, "") << p.Name;
        }

        const Outcome unknown = RunProgram(p.Binary, "--no-such-option");
        EXPECT_EQ(unknown.Exit, 2) << p.Name;
        EXPECT_NE(unknown.Err.find("'--no-such-option'"), std::string::npos) << p.Name << ": " << unknown.Err;
        EXPECT_EQ(unknown.Out, "") << p.Name;
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(Left().empty()) << p.Name << " wrote " << Left().front();
    }
}

// Its help written to a file past the file size limit (ulimit -f 0) is a
// failed write, and every program ends as it does on a full disk, never by
// the limit's signal.
TEST_F(CommandLine, EveryProgramTakesTheFileSizeLimitAsAFailedWrite) {
    for (const Program& p : Programs()) {
        // Every write to /dev/full fails for lack of space, which gives the exit code to compare
        // with. The order of the redirections matters: standard error follows standard output
        // there only because it comes second.
        const Outcome full = RunProgram(p.Binary, "--help >/dev/full 2>&1");
        const Outcome limited = test::RunUnderFileSizeLimit(p.Binary, 0, "--help >help.txt");
        EXPECT_EQ(limited.Exit, full.Exit) << p.Name;
        // A shell reports death by signal N as 128 + N, so SIGXFSZ, 25 on common Linux systems,
        // would show as 153.
        EXPECT_TRUE(limited.Exit >= 0 && limited.Exit < 128) << p.Name << ": " << limited.Exit;
        EXPECT_EQ(fs::file_size("help.txt"), 0u) << p.Name;
        // Without this, an empty help.txt left by one program could satisfy the size check for the
        // next.
        fs::remove("help.txt");
    }
}

TEST_F(CommandLine, EveryQmrCommandHasItsHelpAndTakesNoUnknownOption) {
    for (const char* command : {"setup", "scan", "list", "airport", "decode", "chart", "aircraft"}) {
        const std::string name = command;
        // Help reads and writes nothing: no settings, no database, no file named "--help".
        for (const std::string& arguments : {name + " --help", name + " -h", "help " + name}) {
            const Outcome help = test::Qmr(arguments);
            EXPECT_EQ(help.Exit, 0) << arguments << ": " << help.Err;
            // Stricter than the check across all programs: the usage line must be lowercase and
            // name the command, as in "usage: qmr scan".
            EXPECT_NE(help.Out.find("usage: qmr " + name), std::string::npos) << arguments << ": " << help.Out;
            EXPECT_EQ(help.Err, "") << arguments;
            EXPECT_TRUE(Left().empty()) << arguments << " wrote " << Left().front();
        }
        const Outcome unknown = test::Qmr(name + " --bogus");
        EXPECT_EQ(unknown.Exit, 2) << name;
        EXPECT_NE(unknown.Err.find("qmr " + name + ": unknown option '--bogus'"), std::string::npos)
            << name << ": " << unknown.Err;
        EXPECT_NE(unknown.Err.find("usage: qmr " + name), std::string::npos) << name << ": " << unknown.Err;
        EXPECT_EQ(unknown.Out, "") << name;
        EXPECT_TRUE(Left().empty()) << name << " wrote " << Left().front();
    }
}

TEST_F(CommandLine, QmrWithoutACommandOrWithAnUnknownOne) {
    // InErr is only a part of the expected error text. An option ahead of the command is refused
    // by "qmr:" itself, a surplus word after it by "qmr scan:". The quoted 'A (B)' counts as one
    // argument, so 'C (D)' is the first one too many.
    const struct {
        const char* Arguments;
        int Exit;
        const char* InErr;
    } cases[] = {
        {"", 2, "usage: qmr"},
        {"nonsense", 2, "qmr: unknown command 'nonsense'"},
        {"--bogus scan", 2, "qmr: unknown option '--bogus'"},
        {"scan extra", 2, "qmr scan: unexpected 'extra'"},
        {"airport 'A (B)' 'C (D)'", 2, "qmr airport: unexpected 'C (D)'"},
        {"decode", 2, "FILE"},
        {"airport", 2, "ITEM"},
        {"aircraft --count", 2, "qmr aircraft: missing value for '--count'"},
    };
    for (const auto& c : cases) {
        const Outcome run = test::Qmr(c.Arguments);
        EXPECT_EQ(run.Exit, c.Exit) << c.Arguments;
        EXPECT_NE(run.Err.find(c.InErr), std::string::npos) << c.Arguments << ": " << run.Err;
        EXPECT_TRUE(Left().empty()) << c.Arguments << " wrote " << Left().front();
    }
    const Outcome help = test::Qmr("--help");
    EXPECT_EQ(help.Exit, 0);
    for (const char* command : {"setup", "scan", "list", "airport", "decode", "chart", "aircraft"})
        EXPECT_NE(help.Out.find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace qmr
