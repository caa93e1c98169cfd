// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <regex>

#include "common/Version.h"

namespace qmr::cli {

namespace {

// Words nobody took are kept (not thrown) so that they can be told first.
void KeepExtras(CLI::App& app) {
    // Each command needs the setting itself, hence the recursion. The filter that accepts
    // everything matters: without one, get_subcommands gives only the commands already parsed, and
    // there are none before the parse.
    app.allow_extras();
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) KeepExtras(*sub);
}

// The program and the commands chosen in it, outermost first.
std::vector<const CLI::App*> Chosen(const CLI::App& app) {
    std::vector<const CLI::App*> chain = {&app};
    // Without a filter only the commands named in the words come back; the first is followed at
    // each level. The chain starts with the program, so it is never empty.
    for (std::vector<CLI::App*> next = app.get_subcommands(); !next.empty(); next = next.front()->get_subcommands())
        chain.push_back(next.front());
    return chain;
}

// The names up to and including index last: for the chain qmr, chart, 0 gives "qmr" and 1 gives
// "qmr chart".
std::string NameOf(const std::vector<const CLI::App*>& chain, size_t last) {
    std::string name = chain[0]->get_name();
    for (size_t i = 1; i <= last; ++i) name += " " + chain[i]->get_name();
    return name;
}

// The first word nobody took, in our words, and the command it was given
// to (its index in the chain); nothing when every word was taken.
std::optional<std::pair<std::string, size_t>> FirstExtra(const std::vector<const CLI::App*>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
        const CLI::App& at = *chain[i];
        // false leaves out the words of subcommands, so each word is found at the level that kept
        // it and the index names the right command.
        for (const std::string& word : at.remaining(false)) {
            if (word == "--") continue;  // the end of the options, kept by CLI11 with the extras
            // A lone "-" is no option, as it can stand for standard output.
            if (word.size() > 1 && word[0] == '-') return std::pair{"unknown option '" + word + "'", i};
            // Only the innermost command, where a further command could have been named, speaks of
            // an unknown command. Subcommands without a name are option groups and do not count.
            // So "qmr foo" has an unknown command, while a second word after the item of "qmr
            // chart" is unexpected.
            const bool choosesACommand =
                i + 1 == chain.size() &&
                !at.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); }).empty();
            return std::pair{(choosesACommand ? "unknown command '" : "unexpected '") + word + "'", i};
        }
    }
    return std::nullopt;
}

// CLI11's "--count: 1 required N missing" said as the other mistakes are.
std::string Reworded(const std::string& reason) {
    // "--zoom: 1 required N missing" becomes "missing value for '--zoom'"; other reasons pass
    // unchanged.
    static const std::regex missing("^(\\S+): [0-9]+ required .* missing$");
    std::smatch match;
    if (std::regex_match(reason, match, missing)) return "missing value for '" + match[1].str() + "'";
    return reason;
}

// An untaken word outranks CLI11's reason, since a mistyped option is often why something else
// seems missing. Callers that have already found such a word pass an empty reason. The command
// that got the word speaks, otherwise the innermost one.
ParseOutcome Mistake(const CLI::App& app, const std::string& cliReason) {
    ParseOutcome outcome;
    outcome.End = ParseEnd::Mistake;
    const std::vector<const CLI::App*> chain = Chosen(app);
    size_t speaker = chain.size() - 1;
    if (const auto extra = FirstExtra(chain)) {
        outcome.Text = extra->first;
        speaker = extra->second;
    } else {
        outcome.Text = Reworded(cliReason);
    }
    outcome.Command = NameOf(chain, speaker);
    outcome.Usage = "usage: " + UsageOf(*chain[speaker], outcome.Command);
    return outcome;
}

}  // namespace

std::string UsageOf(const CLI::App& command, const std::string& name) {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(command.get_formatter());
    if (!formatter) return name + "\n";
    const std::string line = formatter->make_usage(&command, name);
    // The label is asked of the formatter because SetUpProgram changes it; a fixed text would fail
    // to match and leave the label in.
    const std::string label = formatter->get_label("Usage") + ": ";
    return line.rfind(label, 0) == 0 ? line.substr(label.size()) : line;
}

void SetUpProgram(CLI::App& app, const std::string& description) {
    app.description(description);
    app.get_formatter()->label("Usage", "usage");
    // The name is read now, so the app must have it before this call.
    app.set_version_flag("--version", app.get_name() + " " + kVersion, "Print the program's name and version and exit");
}

ParseOutcome ParseArguments(CLI::App& app, const std::vector<std::string>& args) {
    KeepExtras(app);
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help for words that name nothing would hide the mistake.
        if (FirstExtra(Chosen(app))) return Mistake(app, {});
        return {ParseEnd::Help, app.help(), {}, {}};
    } catch (const CLI::CallForVersion& version) {
        return {ParseEnd::Version, std::string(version.what()) + "\n", {}, {}};
    } catch (const CLI::ParseError& error) {
        return Mistake(app, error.what());
    }
    // KeepExtras stops CLI11 from throwing for untaken words, so a parse that succeeded must still
    // be searched for them.
    if (FirstExtra(Chosen(app))) return Mistake(app, {});
    return {};
}

std::optional<int> Finish(const ParseOutcome& outcome, std::ostream& out, std::ostream& err) {
    switch (outcome.End) {
        case ParseEnd::Go: return std::nullopt;
        case ParseEnd::Help:
        case ParseEnd::Version: out << outcome.Text << std::flush; return 0;
        case ParseEnd::Mistake:
            err << outcome.Command << ": " << outcome.Text << '\n'
                << outcome.Usage << "Run '" << outcome.Command << " --help' for more.\n";
            return kExitUsage;
    }
    return kExitUsage;
}

// The parse is over and its chain is not at hand, so the full name is built from the command
// outwards through its parents.
int TellMistake(const CLI::App& command, const std::string& reason, std::ostream& err) {
    ParseOutcome outcome;
    outcome.End = ParseEnd::Mistake;
    outcome.Text = reason;
    outcome.Command = command.get_name();
    for (const CLI::App* parent = command.get_parent(); parent; parent = parent->get_parent())
        outcome.Command = parent->get_name() + " " + outcome.Command;
    outcome.Usage = "usage: " + UsageOf(command, outcome.Command);
    // Finish returns nothing only for Go, so a Mistake always has a code to dereference.
    return *Finish(outcome, std::cout, err);
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    // With argc 0 there is no program name to skip; min keeps the start from passing the end.
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    return Finish(ParseArguments(app, args), std::cout, std::cerr);
}

}  // namespace qmr::cli
