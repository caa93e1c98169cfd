// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the chooser's list with a world-scale database: 25,000 items in
// database order, sorted by the list's rule and set into the combo box's
// model in one go, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStringListModel>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/Program.h"
#include "session/AppState.h"

namespace {

// Makes items such as "C0AF (REGIONAL 512)": a letter, three hexadecimal digits, a word and a
// number. The fixed seed gives repeated runs of one build the same list, so their times can be
// compared. Identifiers may repeat.
std::vector<std::string> WorldItems(int count) {
    std::mt19937 random(2002);
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(count));
    // \xC9 is a single Latin-1 byte for an accented E, so part of the list holds text outside
    // ASCII.
    const char* words[] = {"INTL", "MUNICIPAL", "REGIONAL", "FIELD", "COUNTY", "A\xC9RODROME", "AIRPARK"};
    for (int i = 0; i < count; ++i) {
        char ident[8];
        std::snprintf(ident, sizeof ident, "%c%03X", 'A' + static_cast<int>(random() % 26), static_cast<unsigned>(random() % 4096));
        items.push_back(std::string(ident) + " (" + words[random() % 7] + " " + std::to_string(random() % 100000) + ")");
    }
    return items;
}

void FillTheList(benchmark::State& state) {
    const std::vector<std::string> items = WorldItems(static_cast<int>(state.range(0)));
    QComboBox combo;
    combo.setEditable(true);
    // The combo box is the model's parent and deletes it.
    auto* model = new QStringListModel(&combo);
    combo.setModel(model);
    // With this policy the size hint does not depend on measuring every item.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The items are made outside the loop and stay untimed. From the second pass on, a full list
    // is being replaced.
    for (auto _ : state) {
        auto sorted = qmr::qt_desktop::FillAirportCombo(combo, *model, items, "[Type and select an airport from the list]");
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillTheList)->Arg(25000)->Unit(benchmark::kMillisecond);

// The same through the real, shown chooser window (its completer listens to the model).
class NoMessages : public qmr::qt_desktop::MessageSink {
public:
    // Does nothing, so no message can hold up a timed run.
    void Show(QWidget*, const std::string&, qmr::MessageIcon, const std::string&) override {}
};

void FillTheChooser(benchmark::State& state) {
    const std::vector<std::string> items = WorldItems(static_cast<int>(state.range(0)));
    qmr::AppState appState;
    NoMessages messages;
    // The link factory returns an empty pointer; no chart is opened here, so no link is needed.
    qmr::qt_desktop::Program program(appState, messages, [] { return std::unique_ptr<qmr::simlink::IpcSystem>(); });
    qmr::qt_desktop::AirportChooserWindow chooser(program, 3600 * 1000);
    chooser.show();
    for (auto _ : state) chooser.SetAirportList(items);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FillTheChooser)->Arg(25000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is built, which is when Qt picks its platform. The
    // benchmarks create widgets, so they in turn need the application to exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
