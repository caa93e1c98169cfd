// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "session/AppState.h"
#include "session/ScanUi.h"
#include "session/StartupScan.h"

namespace qmr::cli {

// The scan's user interface on a terminal: status and message texts on
// `out`, one per line, UTF-8 (a status repeated, such as an area's title for
// each of its files, is printed once); a progress bar on `err` only when it
// is a terminal; damaged files, and the messages that report a failure (the
// exclamation icon's), on `err` as well, quiet or not. The CD prompt's OK
// is implied.
class ConsoleScanUi : public ScanUi {
public:
    ConsoleScanUi(std::ostream& out, std::ostream& err, bool quiet, bool progressBar);
    void SetStatus(const std::string& text) override;
    void SetProgressRange(int32_t minimum, int32_t maximum) override;
    void SetProgressValue(int32_t value) override;
    void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) override;
    void SetControlsEnabled(bool) override {}
    void SetAirportList(std::vector<std::string> items) override { Items = std::move(items); }
    void ReportDamage(const DamageReport& report) override;

    std::vector<std::string> Items;

private:
    void DrawBar();
    std::ostream& out_;
    std::ostream& err_;
    bool quiet_;
    bool progressBar_;
    std::string lastStatus_;
    int32_t minimum_ = 0, maximum_ = 0, value_ = 0;
    bool barShown_ = false;
};

// The start-up scan as the quiet commands run it, in the current folder:
// the settings loaded (when there are none, the reason on standard error
// and exit code 2 returned), then the scan through `ui`. Returns 0 and sets
// `outcome` to what the scan came to.
int LoadSettingsAndScan(CatalogueState& state, ConsoleScanUi& ui, ScanOutcome& outcome);

// The exit code for what a scan came to: 0 done, 1 a file could not be
// written, 3 scenery.cfg could not be read.
int ScanExitCode(ScanOutcome outcome);

// qmr setup FOLDER: writes qmr_config.cfg for the simulator folder, as the
// setup window does, once the folder is known to exist (exit code 2 with
// the reason when it does not, or is empty; nothing is written then).
int RunSetup(const CLI::App& command, const std::string& folderUtf8);
// qmr scan: the start-up scan in the current folder; a build decodes `jobs`
// files at once (0: see DecodeWorkerCount). With `rebuild` the database is
// built again even when its file is there and follows the scenery.
int RunScan(int jobs = 0, bool rebuild = false);
// qmr list: the scan, quietly, then the airport list's items in the list's order.
int RunList(int jobs = 0);

// The three commands' command lines.
Command AddSetupCommand(CLI::App& qmr);
Command AddScanCommand(CLI::App& qmr);
Command AddListCommand(CLI::App& qmr);

}  // namespace qmr::cli
