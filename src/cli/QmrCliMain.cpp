// qmr-cli: Quillmere without windows.
//   qmr-cli decode [--magdec MAGDEC.BGL] FILE.BGL...   print the airports of facility files
#include <cstring>
#include <memory>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "cli/DecodeCommand.h"

namespace {

int Usage() {
    std::cerr << "usage: qmr-cli decode [--magdec MAGDEC.BGL] FILE.BGL...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command != "decode") return Usage();

    // The state is large (the variation grid and the database): keep it off the stack.
    auto state = std::make_unique<qmr::AppState>();
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--magdec") == 0) {
            if (++i >= argc) return Usage();
            qmr::Load_Magdec(state->Bgl, argv[i], state->MagVarGrid);
            continue;
        }
        files.push_back(argv[i]);
    }
    if (files.empty()) return Usage();
    return qmr::cli::DecodeFiles(*state, files, std::cout, std::cerr);
}
