// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into the real Qt chooser, shown on the offscreen platform (or under
// Xvfb with QT_QPA_PLATFORM=xcb), letter by letter into a world-scale list:
//   chooser_typing_bench [AIRPORTS] [ROUNDS]   (200,000 and 3 by default)
// Each keystroke is timed until its handler returned (the letter can be
// drawn) and until the events it left were handled (the matches laid out
// and drawn); the slowest of each length is printed.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ChooserTyping.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/Program.h"
#include "session/AppState.h"

namespace {

class NoMessages : public qmr::qt_desktop::MessageSink {
public:
    void Show(QWidget*, const std::string&, qmr::MessageIcon, const std::string&) override {}
};

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int airports = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    using Clock = std::chrono::steady_clock;

    qmr::AppState appState;
    NoMessages messages;
    qmr::qt_desktop::Program program(appState, messages, [] { return std::unique_ptr<qmr::simlink::IpcSystem>(); });
    qmr::qt_desktop::AirportChooserWindow chooser(program, 3600 * 1000);
    chooser.show();
    chooser.SetAirportList(qmr::bench::TypingWorldItems(airports));
    QLineEdit* field = chooser.AirportList()->lineEdit();
    chooser.AirportList()->setFocus();
    Settle();

    qmr::bench::TypingReport report;
    const auto type = [&](char letter, int length) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(field, letter);
        const Clock::time_point handled = Clock::now();
        Settle();
        const Clock::time_point settled = Clock::now();
        report.Add(length, qmr::bench::Milliseconds(handled - start), qmr::bench::Milliseconds(settled - start),
                   static_cast<size_t>(chooser.Completer()->completionCount()));
    };
    const auto clear = [&] {
        chooser.Completer()->popup()->hide();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        Settle();
    };
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& word : qmr::bench::TypedWords()) {
            clear();
            for (size_t i = 0; i < word.size(); ++i) type(word[i], static_cast<int>(i) + 1);
        }
        clear();
        type(qmr::bench::kAlmostEverything, 0);
    }
    report.Print(("Qt, " + QApplication::platformName().toStdString()).c_str(), airports, rounds);
    return 0;
}
