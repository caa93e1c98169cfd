// SPDX-License-Identifier: GPL-3.0-or-later
// qmr's chart module, loaded on first use from beside the program (the
// build tree) or from the library folder it was installed with: found from
// the program's own path, never from the current folder or the environment.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "cli/ChartImageModule.h"

namespace qmr::cli {

namespace fs = std::filesystem;

DrawChartImageFunction* ChartImageDrawer(std::string& reason) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        reason = "the chart drawing module could not be found: the program's own path is unknown (" + error.message() +
                 ")";
        return nullptr;
    }
    const fs::path folder = program.parent_path();
    const fs::path places[] = {folder / kChartImageModule,
                               (folder / QMR_CHART_MODULE_FOLDER / kChartImageModule).lexically_normal()};
    for (const fs::path& module : places) {
        if (!fs::exists(module, error)) continue;
        // Kept loaded for the rest of the process: Qt is not made to be unloaded.
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            reason = "the chart drawing module could not be loaded: " + std::string(why ? why : module.string());
            return nullptr;
        }
        void* entry = ::dlsym(handle, kChartImageEntry);
        if (!entry) {
            reason = "the chart drawing module " + module.string() + " is not the one of this qmr";
            return nullptr;
        }
        return reinterpret_cast<DrawChartImageFunction*>(entry);
    }
    reason = "the chart drawing module is missing: no " + places[0].string() + " nor " + places[1].string();
    return nullptr;
}

}  // namespace qmr::cli
