// SPDX-License-Identifier: GPL-3.0-or-later
// The splash, setup, chooser, options and about windows driven as a user
// would, on the offscreen platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QAbstractItemView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "UnreadableFile.h"
#include "WindowTestSupport.h"
#include "qt_desktop/AboutWindow.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "qt_desktop/SetupWindow.h"
#include "qt_desktop/SplashWindow.h"
#include "session/Messages.h"
#include "session/Preferences.h"

namespace qmr::qt_desktop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the program's windows from the splash onwards by calling their timer ticks directly,
// clicking buttons and sending keys, then checks the widgets, the messages recorded in
// Messages.Shown, the shared State and the files written. The usual path is Shell->Start(), then
// the splash's Tick(), which opens the setup or the chooser depending on the settings file, then
// the chooser's own tick, which scans. The settings a test needs must therefore be on disk before
// the splash ticks. Tests that loop over cases build a ProgramFixture for each round, so that
// messages and state from one case do not reach the next.
ShownMessage Info(const std::string& text) { return {kMessageTitle, MessageIcon::Information, text}; }

// Joins GoogleTest's fixture to ProgramFixture, so a test body can use Shell, State, Messages and
// Folder as its own members. GoogleTest builds a new object for each test. The looping tests make
// plain ProgramFixture objects inside their bodies instead.
class ShellWindows : public ::testing::Test, public ProgramFixture {};

TEST_F(ShellWindows, SplashShowsTheVersionAndHandsOverToTheSetupWithoutSettings) {
    Shell->Start();
    SplashWindow* splash = Shell->Splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->NameLabel()->text().toStdString(), "QUILLMERE VERSION 1.1");
    // Compared with the timings this shell was given, whatever they are; the default of 3000 ms is
    // checked apart from them below, on a default-made ProgramTimings.
    EXPECT_EQ(splash->SplashTimer().interval(), Shell->Timings().SplashMs);
    EXPECT_TRUE(splash->SplashTimer().isActive());
    EXPECT_EQ(ProgramTimings{}.SplashMs, 3000);

    // Called by hand in place of waiting for the timer. The hand-over is complete when the call
    // returns, so the setup can be looked at on the next lines without running an event loop.
    splash->Tick();
    EXPECT_FALSE(splash->SplashTimer().isActive());
    EXPECT_FALSE(splash->isVisible());
    ASSERT_NE(Shell->Setup(), nullptr);
    EXPECT_TRUE(Shell->Setup()->isVisible());
    EXPECT_EQ(Shell->Chooser(), nullptr);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_FALSE(Shell->Ended());  // the splash closing for the hand-over ends nothing
}

TEST_F(ShellWindows, FirstRunWritesTheSettingsThenTheChooserScansToDone) {
    const std::string fs = WriteDemoSimulator(Folder.Path());
    Shell->Start();
    Shell->Splash()->Tick();
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowTitle().toStdString(), "Settings");
    // The option is already chosen when the window opens. Nothing below clicks it, and version 1
    // still ends up in the settings file and in State.
    EXPECT_TRUE(setup->Fs2002Option()->isChecked());
    // The lists open on the current folder, under the root folder entry.
    EXPECT_EQ(setup->FolderText()->text().toStdString(), std::filesystem::current_path().string());
    EXPECT_EQ(setup->DriveList()->currentText().toStdString(), "/");

    // Walking into the simulator's folder by the folder list.
    setup->SetFolder(Folder.Path().string());
    // Stays null when the tree has no such entry, and the assertion after the loop then stops the
    // test before a null item is passed to the signal.
    QTreeWidgetItem* fsItem = nullptr;
    for (QTreeWidgetItemIterator it(setup->FolderList()); *it; ++it)
        if ((*it)->text(0) == "FS2002") fsItem = *it;
    ASSERT_NE(fsItem, nullptr);
    // The list's own signal is emitted, so the test depends on neither the item's position on
    // screen nor the platform's double-click setting. The folder text must then equal the path
    // WriteDemoSimulator returned.
    emit setup->FolderList()->itemActivated(fsItem, 0);
    EXPECT_EQ(setup->FolderText()->text().toStdString(), fs);

    QTest::mouseClick(setup->NextStepButton(), Qt::LeftButton);
    // Guards the index on the next line: an empty list ends the test here and is not read out of
    // range.
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown[0], Info("Settings file created successfully!"));
    // The file is read back from disk, then State is checked separately, since the step has to
    // leave both the stored and the running settings right.
    SettingsRecord written;
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, written), SettingsLoad::Loaded);
    EXPECT_EQ(written, NewSettings(1, fs));
    EXPECT_EQ(State.FsVersion, 1);
    EXPECT_EQ(State.FsPath, fs);
    // A setup closed before it has finished deletes the settings file, as a later test checks. The
    // finished state and the file's survival therefore belong together here.
    EXPECT_TRUE(setup->SetupFinished());
    EXPECT_FALSE(setup->isVisible());
    EXPECT_TRUE(std::filesystem::exists(kSettingsFileName));  // the setup's closing kept the file
    EXPECT_FALSE(Shell->Ended());

    AirportChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Choosing an airport");
    EXPECT_EQ(chooser->StatusBox()->text().toStdString(), "-None-");
    EXPECT_EQ(chooser->AirportList()->currentText().toStdString(), kChooserPlaceholder);
    // The timer is running but has not fired: the status still reads "-None-" and the scan is yet
    // to come.
    EXPECT_TRUE(chooser->Read_Sceneries_Paths().isActive());
    EXPECT_EQ(ProgramTimings{}.ScanDelayMs, 1000);

    // Runs the whole scan within the call, so the status, the buttons and the list can be checked
    // straight after it.
    chooser->Read_Sceneries_Paths_Tick();
    EXPECT_FALSE(chooser->Read_Sceneries_Paths().isActive());  // once per load
    EXPECT_EQ(chooser->StatusBox()->text().toStdString(), "Done");
    EXPECT_TRUE(chooser->AirportList()->isEnabled());
    EXPECT_TRUE(chooser->GetAirportButton()->isEnabled());
    EXPECT_TRUE(chooser->CloseProgramButton()->isEnabled());
    // The order matters as well as the content: the entries come sorted by identifier, and other
    // tests rely on this when they pick a row by number.
    EXPECT_THAT(chooser->Items(), ElementsAre("EGLL (LONDON HEATHROW AIRPORT)", "KMIA (MIAMI INTERNATIONAL AIRPORT)",
                                              "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)",
                                              "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"));
    // Four entries while the field shows the placeholder: the placeholder is text in the edit
    // field and not a row of the list.
    EXPECT_EQ(chooser->AirportList()->count(), 4);
    EXPECT_EQ(chooser->AirportList()->currentText().toStdString(), kChooserPlaceholder);
    EXPECT_TRUE(std::filesystem::exists("all_fs_airports.dat"));
    // The first run's database messages came through the same boxes.
    for (const ShownMessage& shown : Messages.Shown) EXPECT_EQ(shown.Title, kMessageTitle);
}

TEST_F(ShellWindows, SettingsPresentGoStraightToTheChooser) {
    WriteDemoSettings();
    // Returns once the scan has run, which is why "Done" and the four airports can be expected at
    // once.
    AirportChooserWindow& chooser = ChooserAfterScan();
    EXPECT_EQ(Shell->Setup(), nullptr);
    EXPECT_EQ(State.FsVersion, 1);
    EXPECT_EQ(chooser.StatusBox()->text().toStdString(), "Done");
    EXPECT_EQ(chooser.Items().size(), 4u);
}

TEST_F(ShellWindows, DamagedSettingsAreReportedAndTheSetupRuns) {
    // A file that is present but cannot be loaded. It differs from a missing one, which opens the
    // setup without a message; here the message comes first and the setup follows.
    test::WriteBytes(kSettingsFileName, {0x0E, 0x00, 'Q'});
    Shell->Start();
    Shell->Splash()->Tick();
    EXPECT_THAT(Messages.Shown, ElementsAre(Info(
        "The settings file qmr_config.cfg is damaged. Please enter your Flight Simulator's folder again.")));
    ASSERT_NE(Shell->Setup(), nullptr);
    EXPECT_EQ(Shell->Chooser(), nullptr);
    EXPECT_FALSE(Shell->Ended());
}

// A file the program may not read is the user's to mend: no setup replaces
// it, the program says why and ends.
TEST_F(ShellWindows, UnreadableSettingsAreReportedLeftAsTheyAreAndTheProgramEnds) {
    // Kept so that the file can be compared byte for byte at the end, after the program has given
    // up on it.
    const std::vector<uint8_t> bytes = *EncodeSettings(NewSettings(1, "C:\\FS"));
    test::WriteBytes(kSettingsFileName, bytes);
    Shell->Start();
    {
        // Lives just for this block. The tick must run inside it, to meet the refusal, and the
        // read at the end of the test must come after it, to get at the bytes again.
        test::UnreadableFile unreadable(kSettingsFileName);
        // Without this check a file that was still readable would load normally, and the
        // expectations below would fail without showing the cause.
        ASSERT_TRUE(unreadable.Ready());
        Shell->Splash()->Tick();
    }
    EXPECT_THAT(Messages.Shown, ElementsAre(Info(UnreadableSettingsMessage("Permission denied"))));
    EXPECT_EQ(Shell->Setup(), nullptr);
    EXPECT_EQ(Shell->Chooser(), nullptr);
    // Two separate facts: the shell counts itself as ended, and the end callback was run.
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(EndCalled);
    EXPECT_EQ(test::ReadBytes(kSettingsFileName), bytes);
}

// The chooser reports damage on standard error (no box: what came before
// the damage is kept), in the words of what was being read.
TEST_F(ShellWindows, TheChooserReportsDamageInTheWordsOfWhatWasRead) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    std::ostringstream captured;
    // Points std::cerr at the string buffer and keeps the old one. It has to be put back before
    // `captured` goes out of scope, or std::cerr would be left writing to a destroyed buffer. No
    // assertion stands in between that could leave the test early.
    std::streambuf* const standardError = std::cerr.rdbuf(captured.rdbuf());
    // With an offset the message gives the place in hex, "damaged at 0x178". The second call
    // passes -1, which means the place is not known, and reads just "damaged". The last field
    // picks the closing words: airspace "was collected", airports "were read". The accented path
    // is written out with its bytes unchanged.
    chooser.ReportDamage({"/fs/Afd/scenery/ATC.BGL", 0x178, DamagedPart::Airspace});
    chooser.ReportDamage({"/fs/NAmerica/scenery/Caf\xc3\xa9.BGL", -1, DamagedPart::Airports});
    std::cerr.rdbuf(standardError);
    EXPECT_EQ(captured.str(),
              "quillmere: /fs/Afd/scenery/ATC.BGL: damaged at 0x178; its airspace outside the damaged part was collected\n"
              "quillmere: /fs/NAmerica/scenery/Caf\xc3\xa9.BGL: damaged; its airports outside the damaged part were read\n");
}

// Enter in the folder list opens the folder chosen there, as on Windows;
// nothing is written until "NEXT STEP --->".
TEST_F(ShellWindows, EnterInTheFolderListOpensTheFolder) {
    // An empty folder is enough, because opening a folder in the list does not look for a
    // simulator in it.
    std::filesystem::create_directory(Folder.Path() / "FS2002");
    Shell->Start();
    Shell->Splash()->Tick();
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    setup->SetFolder(Folder.Path().string());
    QTreeWidgetItem* fsItem = nullptr;
    for (QTreeWidgetItemIterator it(setup->FolderList()); *it; ++it)
        if ((*it)->text(0) == "FS2002") fsItem = *it;
    ASSERT_NE(fsItem, nullptr);
    // The key acts on the current item of the list that has the focus, so both are set before it
    // is sent.
    setup->FolderList()->setCurrentItem(fsItem);
    setup->FolderList()->setFocus();
    QTest::keyClick(setup->FolderList(), Qt::Key_Return);
    EXPECT_EQ(setup->FolderText()->text().toStdString(), (Folder.Path() / "FS2002").string());
    // Had Enter been taken for the next step as well, a settings file or a message would have
    // appeared. Neither does, and the same setup window is still the current one.
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Shell->Setup(), setup);
}

TEST_F(ShellWindows, NextStepRefusalsKeepTheSetupOpenAndWriteNothing) {
    // One refusal: the folder typed, whether a folder stands where the settings file should go,
    // and how the message must begin.
    struct Case {
        const char* Name;
        std::string Folder;
        bool SettingsPathIsAFolder;
        std::string MessageStart;
    };
    // The last case uses a usable folder, "/tmp", so that the refusal can come just from the
    // write: a folder already has the settings file's name, and a file cannot be written over it.
    const std::vector<Case> cases = {
        {"empty folder", "", false, "Please enter the your fs directory"},
        {"no 8-bit form", "/tmp/\xE6\x97\xA5\xE6\x9C\xAC", false,
         "This folder's name cannot be stored in the settings file. Please choose another folder."},
        {"write fails", "/tmp", true, "The settings file could not be written ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ProgramFixture fixture;
        if (c.SettingsPathIsAFolder) std::filesystem::create_directory(kSettingsFileName);
        fixture.Shell->Start();
        fixture.Shell->Splash()->Tick();
        SetupWindow* setup = fixture.Shell->Setup();
        ASSERT_NE(setup, nullptr);
        setup->SetFolder(c.Folder);
        setup->Write_Settings();
        // Exactly one also shows that the splash said nothing about a folder lying in the settings
        // file's place; the one message is the refusal.
        ASSERT_EQ(fixture.Messages.Shown.size(), 1u);
        EXPECT_EQ(fixture.Messages.Shown[0].Title, kMessageTitle);
        EXPECT_EQ(fixture.Messages.Shown[0].Icon, MessageIcon::Information);
        // rfind with position 0 looks at the start of the text alone, so this is a "begins with"
        // test. It is needed for the write failure, where the expected part stops at "(" and the
        // system's reason follows.
        EXPECT_EQ(fixture.Messages.Shown[0].Text.rfind(c.MessageStart, 0), 0u) << fixture.Messages.Shown[0].Text;
        // Asks for a regular file and not for mere existence, since in the last case the name does
        // exist, as the folder made above.
        EXPECT_FALSE(std::filesystem::is_regular_file(kSettingsFileName));
        EXPECT_TRUE(setup->isVisible());
        EXPECT_FALSE(setup->SetupFinished());
        EXPECT_EQ(fixture.Shell->Chooser(), nullptr);
        EXPECT_FALSE(fixture.Shell->Ended());
    }
}

TEST_F(ShellWindows, ClosingTheSetupEarlyDeletesTheFileAndEndsTheProgram) {
    for (const bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "a partial file" : "no file");
        ProgramFixture fixture;
        fixture.Shell->Start();
        fixture.Shell->Splash()->Tick();
        // Written after the tick, not before: the splash would have read these three bytes,
        // reported a damaged file, and added a second message to the one expected below. Here they
        // stand for a setup broken off partway.
        if (fileThere) test::WriteBytes(kSettingsFileName, {1, 2, 3});
        fixture.Shell->Setup()->close();
        EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
        // The same single message in both rounds: closing with no file there to delete adds no
        // complaint of its own.
        EXPECT_THAT(fixture.Messages.Shown, ElementsAre(Info("You didn't finish setup process, program will end")));
        EXPECT_TRUE(fixture.Shell->Ended());
        EXPECT_TRUE(fixture.EndCalled);
    }
}

TEST_F(ShellWindows, CloseProgramShowsPleaseWaitAndEnds) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "CLOSE_PROGRAM");
        ProgramFixture fixture;
        fixture.WriteDemoSettings();
        AirportChooserWindow& chooser = fixture.ChooserAfterScan();
        // Makes the size check below mean something: airports had been loaded, so a database down
        // to one entry has really been emptied.
        ASSERT_GT(fixture.State.AirportCount, 0);
        if (byCloseBox) {
            // close() sends the same close event as the window's close box. Both ways out must end
            // in the same state.
            chooser.close();
        } else {
            QTest::mouseClick(chooser.CloseProgramButton(), Qt::LeftButton);
        }
        // The chooser can still be read after the end, because the windows are deleted later by
        // the event loop and not by the end itself.
        EXPECT_EQ(chooser.StatusBox()->text().toStdString(), "Please wait...");
        EXPECT_EQ(fixture.State.AirportDb.size(), 1u);
        EXPECT_TRUE(fixture.Shell->Ended());
        EXPECT_TRUE(fixture.EndCalled);
        EXPECT_FALSE(chooser.isVisible());
    }
}

TEST_F(ShellWindows, GetAirportWithoutASelectionDoesNothing) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    // Counted after the scan, which may show messages of its own, so that just the clicks below
    // are judged.
    const size_t messages = Messages.Shown.size();
    // The placeholder, a beginning that fits KSYR, and an empty field. "KSY" would find one
    // airport, but the button wants the full text of an entry and does not complete it.
    for (const QString& typed : {QString::fromUtf8(kChooserPlaceholder), QString("KSY"), QString("")}) {
        chooser.AirportList()->setEditText(typed);
        QTest::mouseClick(chooser.GetAirportButton(), Qt::LeftButton);
        EXPECT_EQ(Shell->Chart(), nullptr) << typed.toStdString();
    }
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(State.CurrentAirport.Ident, "");
    // The heads hold one entry more than there are airports, so four airports would give five.
    // Opening a chart empties this list, which is how a refused click can be told from an accepted
    // one.
    EXPECT_EQ(State.AirportDbHeads.size(), static_cast<size_t>(State.AirportCount) + 1);  // not released
    EXPECT_EQ(Messages.Shown.size(), messages);
}

TEST_F(ShellWindows, GetAirportWithASelectionOpensTheChartAndKeepsTheProgram) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    // Row 0 is EGLL in the sorted list, so row 1 is KMIA. It is picked for its airspace, which
    // makes the count checked below greater than zero.
    chooser.AirportList()->setCurrentIndex(1);  // KMIA, inside the class B rings
    QTest::mouseClick(chooser.GetAirportButton(), Qt::LeftButton);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_GT(State.AirspaceCount, 0);
    EXPECT_TRUE(State.AirportDbHeads.empty());  // released
    EXPECT_EQ(chooser.StatusBox()->text().toStdString(), "Done");
    // The chooser goes away here too, but unlike closing it by hand this must not end the program,
    // as the chart takes its place.
    EXPECT_FALSE(chooser.isVisible());
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_TRUE(Shell->Chart()->isVisible());
    EXPECT_FALSE(Shell->Ended());
}

TEST_F(ShellWindows, TypingFindsItemsByIdentifierOrAnyPartOfTheNameAndChoosingSelects) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    // What is typed, and the matches expected in list order. "ksy" finds KSYR by its identifier
    // and "heathrow" finds EGLL by its name, both without regard to case.
    struct Case {
        QString Typed;
        std::vector<std::string> Matches;
    };
    const std::vector<Case> cases = {
        {"ksy", {"KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"}},
        {"heathrow", {"EGLL (LONDON HEATHROW AIRPORT)"}},
        {"International", {"KMIA (MIAMI INTERNATIONAL AIRPORT)", "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)",
                           "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"}},
        {"k", {"KMIA (MIAMI INTERNATIONAL AIRPORT)", "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)",
               "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"}},
        {"zzz", {}},
    };
    QLineEdit* field = chooser.AirportList()->lineEdit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        field->clear();
        field->setFocus();
        // Typed key by key, because a line edit's completer follows the user's typing; text put in
        // with setText would not start it.
        QTest::keyClicks(field, c.Typed);
        // Holds just the entries that fit the typed text, so its rows differ from the rows of the
        // combo box.
        QAbstractItemModel* found = chooser.Completer()->completionModel();
        std::vector<std::string> matches;
        for (int row = 0; row < found->rowCount(); ++row)
            matches.push_back(found->index(row, 0).data().toString().toStdString());
        EXPECT_EQ(matches, c.Matches);
        if (matches.empty()) {
            EXPECT_FALSE(chooser.SelectedItem().has_value());
            continue;
        }
        // Choosing the last match selects that item.
        emit chooser.Completer()->activated(found->index(found->rowCount() - 1, 0));
        // For "International" three rows are found, so the last is row 2, KSYR. The field must
        // then show the whole entry, and the selection must be that entry and not the text typed.
        EXPECT_EQ(chooser.AirportList()->currentText().toStdString(), c.Matches.back());
        EXPECT_EQ(chooser.SelectedItem(), c.Matches.back());
    }
}

// Enter in the field takes the only match of what was typed, and waits
// while several match or none does.
TEST_F(ShellWindows, EnterTakesTheOnlyMatchAndPressesGetAirport) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    QLineEdit* field = chooser.AirportList()->lineEdit();
    // Three matches, none, and nothing typed: in each case Enter has no single airport to take.
    for (const QString& typed : {QString("k"), QString("zzz"), QString("")}) {
        SCOPED_TRACE(typed.toStdString());
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(Shell->Chart(), nullptr);
        EXPECT_TRUE(State.CurrentAirport.Ident.empty());
    }
    field->clear();
    // Fits KSYR by identifier and by name alike, yet it counts as one match because both are in
    // the same entry.
    QTest::keyClicks(field, "syr");
    // The keypad's Enter, where the loop above sent Return, so both keys are covered.
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(State.CurrentAirport.Ident, "KSYR");
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_FALSE(chooser.isVisible());
}

// Enter in the list of matches takes the highlighted one.
TEST_F(ShellWindows, EnterTakesTheHighlightedMatch) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    QLineEdit* field = chooser.AirportList()->lineEdit();
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, "International");
    QAbstractItemView* popup = chooser.Completer()->popup();
    // Makes sure that row 1 exists and is the middle of KMIA, KPBI and KSYR before it is
    // highlighted.
    ASSERT_EQ(chooser.Completer()->completionCount(), 3);
    popup->setCurrentIndex(chooser.Completer()->completionModel()->index(1, 0));  // KPBI
    // The key goes to the popup if it is showing and otherwise to the field. With three matches
    // Enter alone would wait, so KPBI can come just from the highlighted row.
    QTest::keyClick(popup->isVisible() ? static_cast<QWidget*>(popup) : field, Qt::Key_Return);
    EXPECT_EQ(State.CurrentAirport.Ident, "KPBI");
    ASSERT_NE(Shell->Chart(), nullptr);
}

TEST_F(ShellWindows, ATextThatFindsNothingSaysNoAirportMatchesUntilItFindsAgain) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    QLineEdit* field = chooser.AirportList()->lineEdit();
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, "syrz");
    EXPECT_EQ(chooser.StatusBox()->text().toStdString(), kNoAirportMatches);
    EXPECT_FALSE(chooser.Completer()->popup()->isVisible());
    // Leaves "syr", which finds KSYR again, and the status must go back without a new scan.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(chooser.StatusBox()->text().toStdString(), kDoneStatus);
    field->clear();
    QTest::keyClicks(field, "syracusehancock");  // the session's find: spaces ignored
    EXPECT_EQ(chooser.Completer()->completionCount(), 1);
}

// The preferences in a folder of the test's own, never the developer's.
TEST_F(ShellWindows, TheAirportOpenedLastIsOfferedSelectedAtTheNextScanAndEnterOpensIt) {
    WriteDemoSettings();
    // A local of the test, so it is destroyed before the fixture and its shell. Shell->End() at
    // the close of the test is needed for that reason.
    PreferencesStore store((Folder.Path() / "config").string());
    Shell->Flow().UsePreferences(store, State);
    OpenChart("KMIA");
    // The whole list entry is stored and not the identifier alone, so it can be matched against
    // the list after the next scan.
    EXPECT_EQ(store.Get().LastAirport, "KMIA (MIAMI INTERNATIONAL AIRPORT)");
    Shell->Flow().ChangeAirport();
    AirportChooserWindow& chooser = *Shell->Chooser();
    chooser.Read_Sceneries_Paths_Tick();
    EXPECT_EQ(chooser.AirportList()->currentText().toStdString(), "KMIA (MIAMI INTERNATIONAL AIRPORT)");
    // Cleared because KMIA is still there from the first opening; otherwise the check below would
    // pass even if Enter did nothing.
    State.CurrentAirport = {};
    QTest::keyClick(chooser.AirportList()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    Shell->End();  // the program ends before the test's store goes
}

TEST_F(ShellWindows, TheChartWindowOpensAtTheClientAreaLeftAndTheStyleChosenIsKept) {
    WriteDemoSettings();
    PreferencesStore store((Folder.Path() / "config").string());
    Shell->Flow().UsePreferences(store, State);
    ChartWindow& first = OpenChart("KSYR");
    // Taken before the resize as the base for the width expected later. The new size differs from
    // it in both directions, so a default size cannot pass for a saved one.
    const QSize design = first.geometry().size();
    first.setGeometry(60, 70, design.width() + 200, design.height() + 150);
    Shell->Flow().ShowOptions();
    Shell->Options()->StyleOption(chart::ChartStyle::Diagram)->click();
    // Checked while both windows are still open: the style is stored at the click and does not
    // wait for a close.
    EXPECT_EQ(store.Get().ChartStyle, chart::ChartStyle::Diagram);
    Shell->Options()->move(40, 50);
    Shell->Options()->close();
    first.close();
    ASSERT_TRUE(store.Get().ChartWindow.has_value());
    EXPECT_EQ(store.Get().ChartWindow->Width, design.width() + 200);

    // A second store on the same folder knows just what reached the disk, which stands in for the
    // next start of the program.
    PreferencesStore again((Folder.Path() / "config").string());
    AppState fresh;
    RecordingSink said;
    // Declared last and so destroyed first, before the state, sink and store it was handed. Its
    // link factory returns null, which is enough as no chart is opened here.
    Program next(fresh, said, [] { return std::unique_ptr<simlink::IpcSystem>(); });
    next.Flow().UsePreferences(again, fresh);
    EXPECT_TRUE(said.Shown.empty());
    EXPECT_EQ(fresh.ChartStyle, chart::ChartStyle::Diagram);
    EXPECT_EQ(next.Flow().ChartWindowPlace(Program::Screens()), store.Get().ChartWindow);
    EXPECT_EQ(next.Flow().OptionsWindowPlace(Program::Screens())->X, 40);
    Shell->End();  // the program ends before the test's store goes
}

TEST_F(ShellWindows, ADamagedPreferencesFileGivesTheDefaultsAndOneMessage) {
    const std::filesystem::path config = Folder.Path() / "config";
    std::filesystem::create_directories(config);
    // Two faulty lines, one with no value and one with no name. They must still give a single
    // message, and the style falls back to Classic.
    test::WriteText(config / kPreferencesFileName, "chart-style=\n= =\n");
    PreferencesStore store(config.string());
    Shell->Flow().UsePreferences(store, State);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_THAT(Messages.Shown[0].Text, HasSubstr("Your preferences could not be read"));
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::Classic);
    Shell->End();  // the program ends before the test's store goes
}

TEST_F(ShellWindows, TheRebuildMenuItemsBuildTheDatabaseAgainInANewChooser) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    chooser.RebuildItem()->trigger();
    // The wish is kept in State, where it outlives the chooser it was made in. The new chooser's
    // scan acts on it and clears it, so a later scan does not rebuild again.
    EXPECT_TRUE(State.RebuildAsked);
    AirportChooserWindow* again = Shell->Chooser();
    ASSERT_NE(again, nullptr);
    // The old window is still waiting to be deleted, so its address cannot have been given to the
    // new one.
    EXPECT_NE(again, &chooser);
    again->Read_Sceneries_Paths_Tick();
    EXPECT_FALSE(State.RebuildAsked);
    EXPECT_EQ(again->StatusBox()->text().toStdString(), kDoneStatus);

    // Searched by its beginning, since the entries carry the airport's name after the identifier.
    again->AirportList()->setCurrentIndex(again->AirportList()->findText("KSYR", Qt::MatchStartsWith));
    again->Command3Click();
    ASSERT_NE(Shell->Chart(), nullptr);
    Shell->Chart()->RebuildItem()->trigger();
    EXPECT_TRUE(State.RebuildAsked);
    // The chart is closed but not yet gone; Chart() becomes null once the waiting deletions have
    // been carried out.
    DeletePendingWindows();
    EXPECT_EQ(Shell->Chart(), nullptr);
    ASSERT_NE(Shell->Chooser(), nullptr);
    EXPECT_TRUE(Shell->Chooser()->isVisible());
    EXPECT_FALSE(Shell->Ended());
}

TEST_F(ShellWindows, TheListShowsTheEightBitTextsAndGetAirportComparesTheirBytes) {
    Shell->Start();
    // Written after Start() and before the tick, which is early enough, as the tick is what looks
    // for the file.
    WriteDemoSettings();
    Shell->Splash()->Tick();
    AirportChooserWindow& chooser = *Shell->Chooser();
    // Sorted by the list's rule, shown through the Windows-1252 conversion.
    chooser.SetAirportList({"LFPG (A\xC9ROPORT CDG)", "EDDF (FRANKFURT)", "LFPG (A\xC9ROPORT CDG)"});
    // The entry given twice stays twice, and Items() returns the original 8-bit texts. The list
    // shows the converted form: the byte C9 is C3 89 in the UTF-8 read back below.
    EXPECT_THAT(chooser.Items(), ElementsAre("EDDF (FRANKFURT)", "LFPG (A\xC9ROPORT CDG)", "LFPG (A\xC9ROPORT CDG)"));
    EXPECT_EQ(chooser.AirportList()->itemText(1).toStdString(), "LFPG (A\xC3\x89ROPORT CDG)");
    EXPECT_EQ(chooser.AirportList()->currentText().toStdString(), kChooserPlaceholder);

    // The row chosen first, the text then put in the field, and the entry that must count as
    // selected, if there is one.
    struct Case {
        int Current;
        QString Field;
        std::optional<std::string> Selected;
    };
    // The field decides, not the row. Row 0 with "EDDF (FRANK" selects nothing although a row is
    // current, while the full EDDF text selects its entry with no row current.
    const std::vector<Case> cases = {
        {1, QString::fromUtf8("LFPG (A\xC3\x89ROPORT CDG)"), "LFPG (A\xC9ROPORT CDG)"},
        {-1, "EDDF (FRANKFURT)", "EDDF (FRANKFURT)"},  // typed out in full
        {0, "EDDF (FRANK", std::nullopt},              // edited after choosing
        {-1, "eddf (frankfurt)", std::nullopt},        // the exact text only
        {-1, QString::fromUtf8(kChooserPlaceholder), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field.toStdString());
        // The row comes first because choosing one rewrites the field; in the other order the text
        // of the case would be lost.
        chooser.AirportList()->setCurrentIndex(c.Current);
        chooser.AirportList()->setEditText(c.Field);
        EXPECT_EQ(chooser.SelectedItem(), c.Selected);
    }
}

TEST_F(ShellWindows, AboutOpensModelessTopmostAtTheTopLeftFromTheChooser) {
    WriteDemoSettings();
    AirportChooserWindow& chooser = ChooserAfterScan();
    EXPECT_EQ(chooser.AboutItem()->text().toStdString(), "&Quillmere v1.1");  // Alt+A, Q
    chooser.AboutItem()->trigger();
    AboutWindow* about = Shell->About();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle().toStdString(), "About Quillmere v1.1");
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(about->pos(), QPoint(0, 0));
    // Gathered from the whole window, nested labels included. The check below asks for these texts
    // in any order and allows others beside them, so a new label does not break it.
    std::vector<std::string> labels;
    for (const QLabel* label : about->findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
    EXPECT_THAT(labels, ::testing::IsSupersetOf({"QUILLMERE VERSION 1.1", "Author: The Quillmere developers",
                                                 "Contact: see the project's README"}));
    EXPECT_THAT(labels, ::testing::Contains(HasSubstr("GNU General Public License, version 3 or later")));
    EXPECT_THAT(about->Credits()->toPlainText().toStdString(), HasSubstr("Qt 6"));
    EXPECT_THAT(about->Credits()->toPlainText().toStdString(), HasSubstr("GoogleTest"));
    QTest::mouseClick(about->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    EXPECT_FALSE(Shell->Ended());  // the chooser is still open
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
