// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the program shows the user: the message boxes with their
// titles and icons, the scan's and GET AIRPORT's status lines, and the
// windows' fixed texts. Each face shows these words and no others of its
// own, so the chooser window and `qmr scan` say the same thing.
#include <cstdint>
#include <cstdio>
#include <string>

#include "bgl/FileProgress.h"
#include "common/Version.h"

namespace qmr {

// Information for the scan's steps; Exclamation for a message that reports
// a failure (the command-line tool prints those on standard error too).
enum class MessageIcon { Information, Exclamation, Critical };

// The title of the program's message boxes (the CD prompt alone has its own).
inline constexpr const char* kMessageTitle = "Quillmere Message";
// The program's title: the settings file's first field and the CD prompt's title.
inline constexpr const char* kProgramTitle = "Quillmere v1.1";

// A modal message box with one OK button.
struct UserMessage {
    std::string Title;
    MessageIcon Icon = MessageIcon::Information;
    std::string Text;
    bool operator==(const UserMessage&) const = default;
};

inline UserMessage InformationMessage(std::string text) {
    return {kMessageTitle, MessageIcon::Information, std::move(text)};
}
inline UserMessage ExclamationMessage(std::string text) {
    return {kMessageTitle, MessageIcon::Exclamation, std::move(text)};
}
inline UserMessage CriticalMessage(std::string text) { return {kMessageTitle, MessageIcon::Critical, std::move(text)}; }

// ---- The windows' fixed texts and the setup's messages.

// "QUILLMERE VERSION 1.1", the splash's and the about window's name line.
inline const std::string kSplashText = std::string("QUILLMERE VERSION ") + kVersionShort;
inline constexpr const char* kEmptyFolderMessage = "Please enter the your fs directory";
inline constexpr const char* kSettingsCreatedMessage = "Settings file created successfully!";
inline constexpr const char* kSetupNotFinishedMessage = "You didn't finish setup process, program will end";
inline constexpr const char* kFolderNameNot1252Message =
    "This folder's name cannot be stored in the settings file. Please choose another folder.";
inline constexpr const char* kDamagedSettingsMessage =
    "The settings file qmr_config.cfg is damaged. Please enter your Flight Simulator's folder again.";
inline constexpr const char* kChartLoadFailureMessage =
    "Your Microsoft Windows Version doesn't support the current API used by this program. The program will "
    "shutdown.";
// The about window's licence line (the program is GPL-3.0-or-later).
inline constexpr const char* kAboutLicence =
    "Quillmere is free software: you may share and change it under the GNU General Public License, "
    "version 3 or later. It comes with no warranty.";
inline constexpr const char* kPleaseWait = "Please wait...";
inline constexpr const char* kChooserPlaceholder = "[Type and select an airport from the list]";

// A settings file that is there but cannot be read: the program leaves it
// as it is and ends (a setup would replace it unseen).
inline std::string UnreadableSettingsMessage(const std::string& reason) {
    return "The settings file qmr_config.cfg could not be read (" + reason +
           "). It is left as it is and the program will end: make the file readable, or delete it to enter your "
           "Flight Simulator's folder again, then start this program again.";
}

// "The settings file could not be written (REASON)."
inline std::string SettingsWriteFailedMessage(const std::string& reason) {
    return "The settings file could not be written (" + reason + ").";
}

// The chart window's load failed: the program ends.
inline UserMessage ChartLoadFailure() { return CriticalMessage(kChartLoadFailureMessage); }
// The setup window closed before the settings file was written: the program ends.
inline UserMessage SetupNotFinished() { return InformationMessage(kSetupNotFinishedMessage); }
// The folder the program keeps its files in could not be entered: the program ends.
inline UserMessage WorkFolderFailure(std::string reason) { return CriticalMessage(std::move(reason)); }

// ---- The preferences that last from one run to the next (reasons UTF-8).
inline std::string PreferencesNotRead(const std::string& reason) {
    return "Your preferences could not be read (" + reason + "): Quillmere starts with its defaults.";
}
inline std::string PreferencesNotSaved(const std::string& reason) {
    return "Your preferences could not be saved (" + reason + "): they last until Quillmere ends.";
}

// ---- The start-up scan.

inline constexpr const char* kMagdecStatus = "Magdec.bgl File";
inline constexpr const char* kSceneryCfgStatus = "Scenery.cfg File";
inline constexpr const char* kAtcFolderStatus = "Getting ATC Folder...";
inline constexpr const char* kReadingDatabaseStatus = "Reading Database File...";
inline constexpr const char* kDatabaseDamagedStatus = "Database File damaged, rebuilding...";
inline constexpr const char* kCreatingDatabaseStatus = "Creating Database File...";
inline constexpr const char* kUpdatingSettingsStatus = "Updating Configuration...";
inline constexpr const char* kAddingAirportsStatus = "Adding Airports to List...";
inline constexpr const char* kDoneStatus = "Done";
// The database built again before it is read ("\x85" is the ellipsis in Windows-1252).
inline constexpr const char* kSceneryChangedStatus =
    "The scenery has changed since the airport database was built: building it again\x85";
inline constexpr const char* kRebuildAskedStatus = "Building the airport database again, as asked\x85";

inline UserMessage CdPrompt() {
    return {kProgramTitle, MessageIcon::Information,
            "Please insert your FS2002 CD disk2. After you insert it, press OK to continue. If you already have the "
            "FS2002 CD disk2 inside your CD-ROM Drive, then press OK."};
}

inline UserMessage SceneryUnreadable(const std::string& fsPath) {
    return ExclamationMessage("Could not read the file " + fsPath +
                              "\\scenery.cfg. To choose the Flight Simulator's folder again, delete qmr_config.cfg "
                              "and start this program again.");
}

inline UserMessage FirstRunBuild() {
    return InformationMessage(
        "This is the first time you run this program. Now this program will create a database file of all the "
        "airports of the FS2002 world. This process can take a few minutes, please wait.");
}

inline UserMessage DamagedDatabaseRebuild() {
    return InformationMessage(
        "The Database File could not be read. Now this program will create it again from all the airports of the "
        "FS2002 world. This process can take a few minutes, please wait.");
}

inline UserMessage DatabaseCreated() {
    return InformationMessage(
        "The Database File was created successfully!. Now this program will add all airports to the list, please "
        "wait.");
}

inline UserMessage DatabaseNotWritten(const std::string& reason) {
    return ExclamationMessage("The Database File could not be written (" + reason +
                              "). The airports are listed, but the database will be built again at the next start.");
}

// A build that ran out of memory: nothing is listed, any older file stays.
inline UserMessage DatabaseNotMade(const std::string& reason) {
    return ExclamationMessage("The Database File could not be made (" + reason +
                              "). No airports are listed; the database will be built again at the next start.");
}

inline constexpr const char* kNotEnoughMemory = "not enough memory";

// The database was put in place but its count not stored: the next start
// reads the database by the count it holds itself.
inline UserMessage SettingsCountNotWritten(const std::string& reason) {
    return ExclamationMessage("The settings file could not be written (" + reason +
                              "). The airports are listed, and the Database File was written.");
}

// "FILE: damaged at 0x1A2B; its airports outside the damaged part were read", in the
// words of the part that was being read (UTF-8, as the file's name).
inline std::string DamageText(const DamageReport& report) {
    std::string text = report.File + ": damaged";
    if (report.Position >= 0) {
        char hex[32];
        std::snprintf(hex, sizeof hex, " at 0x%llX", static_cast<unsigned long long>(report.Position));
        text += hex;
    }
    switch (report.Part) {
        case DamagedPart::Airports: return text + "; its airports outside the damaged part were read";
        case DamagedPart::Airspace: return text + "; its airspace outside the damaged part was collected";
    }
    return text;
}

// ---- GET AIRPORT.

// The find in the airport list found nothing.
inline constexpr const char* kNoAirportMatches = "No airport matches";

inline constexpr const char* kGettingAirportStatus = "Getting Airport's Info...";
inline constexpr const char* kLookingForAirspaceStatus = "Looking for Airspace...";

// The chosen airport's record is no longer in the database file as the
// start-up scan read it (the file was removed, cut, grown or replaced):
// nothing is opened, and the scan runs again.
inline UserMessage DatabaseChanged() {
    return ExclamationMessage("The airport database has changed since it was read. It is read again now.");
}

// ---- The simulator link on the chart.

// The chart's Export... and Print... (file names and reasons UTF-8).
inline constexpr const char* kExportTypesReason = "the file's type is none of .png, .svg and .pdf";
inline UserMessage ChartExportFailure(const std::string& file, const std::string& reason) {
    return ExclamationMessage("The chart could not be written to " + file + ": " + reason);
}
inline UserMessage ChartPrintFailure() { return ExclamationMessage("The chart could not be printed: the printer did not start."); }

inline UserMessage LinkOpenFailure() {
    return ExclamationMessage(
        "This program couldn't connect to the FS2002. Anyway this program will still display the currently "
        "airport's chart.");
}

inline UserMessage LinkReadFailure() {
    return ExclamationMessage(
        "Error while receiving data from FSUIPC. Anyway this program will still display the currently airport's "
        "chart.");
}

}  // namespace qmr
