// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ScanCommand.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportList.h"
#include "cli/Console.h"
#include "platform/FileSystem.h"
#include "session/LoadSettings.h"
#include "session/Messages.h"
#include "session/SetupSettings.h"
#include "session/StartupScan.h"

namespace qmr::cli {

namespace fs = std::filesystem;

namespace {

std::string Display(const std::string& text) { return platform::Utf8FromWindows1252(text); }

// Loads the settings for a scan; prints why and gives exit code 2 when there are none.
int LoadSettingsForScan(CatalogueState& state) {
    std::string reason;
    // Every failure ends in the same exit code 2; only the advice differs. The return after the
    // switch covers a value outside the named ones.
    switch (Load_Settings(state, kSettingsFileName, reason)) {
        case SettingsLoad::Loaded: return 0;
        case SettingsLoad::Missing:
            std::cerr << "qmr: there is no " << kSettingsFileName
                      << " in this folder; write one with 'qmr setup FOLDER' or the program's setup window\n";
            return 2;
        case SettingsLoad::Damaged:
            std::cerr << "qmr: the settings file " << kSettingsFileName << " is damaged (shorter than one record); "
                      << "write it again with 'qmr setup FOLDER'\n";
            return 2;
        case SettingsLoad::Unreadable:
            std::cerr << "qmr: the settings file " << kSettingsFileName << " could not be read (" << reason
                      << "); it is left as it is: make it readable, or write it again with 'qmr setup FOLDER'\n";
            return 2;
    }
    return 2;
}

}  // namespace

ConsoleScanUi::ConsoleScanUi(std::ostream& out, std::ostream& err, bool quiet, bool progressBar)
    : out_(out), err_(err), quiet_(quiet), progressBar_(progressBar) {}

void ConsoleScanUi::SetStatus(const std::string& text) {
    // Only a text equal to the one just before is dropped; one that comes back after another is
    // printed again.
    if (text == lastStatus_) return;
    lastStatus_ = text;
    if (!quiet_) out_ << Display(text) << std::endl;
}

// Only stores the range. The bar is drawn by the next SetProgressValue, so the range has to be set
// before the values.
void ConsoleScanUi::SetProgressRange(int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void ConsoleScanUi::SetProgressValue(int32_t value) {
    value_ = value;
    DrawBar();
}

void ConsoleScanUi::DrawBar() {
    // An empty range draws nothing, which also keeps the division below from dividing by zero.
    if (!progressBar_ || maximum_ <= minimum_) return;
    const int width = 40;
    const double share = double(value_ - minimum_) / double(maximum_ - minimum_);
    // Held between 0 and the width, so the count of spaces below cannot go negative and turn huge
    // as a size_t. For a range of 0 to 200, value 50 gives a share of 0.25: 10 marks and 30
    // spaces.
    const int filled = share <= 0 ? 0 : share >= 1 ? width : static_cast<int>(share * width);
    // The carriage return goes back to the start of the line, so each drawing covers the one
    // before it. No line end is written, hence the flush.
    err_ << '\r' << '[' << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(width - filled), ' ')
         << "] " << value_ << '/' << maximum_ << std::flush;
    barShown_ = value_ > minimum_;
    if (value_ == minimum_ && barShown_) err_ << '\n';
}

void ConsoleScanUi::ShowMessage(const std::string&, MessageIcon icon, const std::string& text) {
    // The cursor still stands on the bar's line; the line end keeps the message from being written
    // onto it. Clearing the flag stops a second message from adding an empty line.
    if (barShown_) {
        err_ << '\n';
        barShown_ = false;
    }
    if (!quiet_) out_ << Display(text) << std::endl;
    // When not quiet, a failure thus appears on both streams, so it is still seen when the output
    // goes to a file.
    if (icon != MessageIcon::Information) err_ << "qmr: " << Display(text) << '\n';
}

void ConsoleScanUi::ReportDamage(const DamageReport& report) {
    if (barShown_) {
        err_ << '\n';
        barShown_ = false;
    }
    err_ << DamageText(report) << '\n';
}

// On a non-zero return the scan has not run and `outcome` is untouched, so the caller must look at
// the code first.
int LoadSettingsAndScan(CatalogueState& state, ConsoleScanUi& ui, ScanOutcome& outcome) {
    if (const int code = LoadSettingsForScan(state)) return code;
    outcome = Run_Startup_Scan(state, ui);
    return 0;
}

int ScanExitCode(ScanOutcome outcome) {
    switch (outcome) {
        case ScanOutcome::Done: return 0;
        case ScanOutcome::FileNotWritten:
        case ScanOutcome::OutOfMemory: return 1;
        case ScanOutcome::SceneryUnreadable: return 3;
    }
    return 1;
}

namespace {

// The folder as the setup would store it: not empty, and a folder that
// exists (a Wine drive's path looked up through the drive). Gives the
// reason when it is not.
bool CheckFolder(const std::string& folderUtf8, const std::string& folder1252, std::string& reason) {
    if (folderUtf8.empty()) {
        reason = kEmptyFolderMessage;
        return false;
    }
    const std::string host = platform::HostPath(folder1252);
    std::error_code error;
    // The form with an error code does not throw when the lookup fails; the failure shows in the
    // status tested below. A path with no counterpart on this system counts as not found.
    const auto status = host.empty() ? fs::file_status(fs::file_type::not_found) : fs::status(host, error);
    if (!fs::exists(status)) {
        reason = folderUtf8 + " does not exist";
        return false;
    }
    if (!fs::is_directory(status)) {
        reason = folderUtf8 + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace

int RunSetup(const CLI::App& command, const std::string& folderUtf8) {
    // A typed folder must be there: the setup window's lists show only
    // folders that are. The rest is the setup's own "NEXT STEP --->", with
    // its texts, for the simulator version it offers.
    const auto folder = platform::Windows1252FromUtf8(folderUtf8);
    std::string reason;
    if (folder && !CheckFolder(folderUtf8, *folder, reason)) return TellMistake(command, reason, std::cerr);
    CatalogueState state;
    const SetupWrite result = Write_Settings(state, folderUtf8, /*option1Selected=*/true, /*setupFinished=*/false);
    if (result.Written) {
        std::cout << result.Message << '\n';
        return 0;
    }
    std::cerr << "qmr: " << result.Message << '\n';
    return folder ? 1 : 2;  // the file not written, or a name the file cannot hold
}

namespace {

// The command's exit code once its standard output is all written: a full
// disk or the file size limit there is a failed write (exit 1, said on
// standard error), as for any file. The system's reason is known only when
// this last flush is what failed.
int CheckedOutput(const char* command, int code) {
    errno = 0;
    std::cout.flush();
    if (std::cout.good()) return code;
    const int error = errno;
    std::cerr << "qmr " << command << ": standard output could not be written"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    return 1;
}

}  // namespace

int RunScan(int jobs, bool rebuild) {
    auto state = std::make_unique<AppState>();
    state->DecodeWorkers = jobs;
    state->RebuildAsked = rebuild;
    if (const int code = LoadSettingsForScan(*state)) return code;
    ConsoleScanUi ui(std::cout, std::cerr, /*quiet=*/false, StandardErrorIsTerminal());
    return CheckedOutput("scan", ScanExitCode(Run_Startup_Scan(*state, ui)));
}

int RunList(int jobs) {
    auto state = std::make_unique<AppState>();
    state->DecodeWorkers = jobs;
    ConsoleScanUi ui(std::cout, std::cerr, /*quiet=*/true, false);
    ScanOutcome outcome = ScanOutcome::Done;
    if (const int code = LoadSettingsAndScan(*state, ui, outcome)) return code;
    SortAirportItems(ui.Items);
    for (const std::string& item : ui.Items) std::cout << Display(item) << '\n';
    // The items are those the chooser would show, even when the scan failed.
    return CheckedOutput("list", ScanExitCode(outcome));
}

namespace {

// --jobs N: how many BGL files a build decodes at once.
std::shared_ptr<int> AddJobsOption(CLI::App& app) {
    // 0 stands for "not given" and is passed on as the worker count. The range check applies to
    // what the user types, so 0 cannot be asked for by hand.
    auto jobs = std::make_shared<int>(0);
    app.add_option("-j,--jobs", *jobs,
                   "when the database is built, decode this many BGL files at once (default: " +
                       std::string(kDecodeThreadsVariable) + " when set, else one per processor, at most " +
                       std::to_string(kMaxDecodeWorkers) + ")")
        ->check(CLI::Range(1, kMaxDecodeWorkers));
    return jobs;
}

}  // namespace

Command AddSetupCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("setup", "Write qmr_config.cfg here for the simulator in FOLDER, as the setup "
                                                "window does");
    auto folder = std::make_shared<std::string>();
    app->add_option("FOLDER", *folder, "the simulator's main folder (a Wine drive's path such as C:\\FS2002, or a "
                                       "folder of this machine)")
        ->required();
    // The command itself is captured as well, since RunSetup needs it to report a mistake in the
    // folder argument.
    return {app, [app, folder] { return RunSetup(*app, *folder); }};
}

Command AddScanCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("scan", "Run the start-up scan here: read scenery.cfg, build or read the "
                                               "database, printing the status and message texts");
    auto jobs = AddJobsOption(*app);
    auto rebuild = std::make_shared<bool>(false);
    app->add_flag("--rebuild", *rebuild,
                  "build the database again from the scenery even when its file is there (it is built again by "
                  "itself when the scenery has changed since)");
    return {app, [jobs, rebuild] { return RunScan(*jobs, *rebuild); }};
}

Command AddListCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("list", "Run the scan quietly, then print the airport list's items in the "
                                               "list's order");
    auto jobs = AddJobsOption(*app);
    return {app, [jobs] { return RunList(*jobs); }};
}

}  // namespace qmr::cli
