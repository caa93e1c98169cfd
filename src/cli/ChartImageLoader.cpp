// SPDX-License-Identifier: GPL-3.0-or-later
// qmr's chart module, loaded on first use from beside the program (the
// build tree) or from the library folder it was installed with: found from
// the program's own path, never from the current folder or the environment.
// The file is checked before it is mapped, and its interface before it is
// called: a damaged or foreign module is a reason, never a crash.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/ChartImageModule.h"
#include "platform/RegularFile.h"
#include "platform/SharedObject.h"

namespace qmr::cli {

namespace fs = std::filesystem;

namespace {

// No module of ours is anywhere near this long.
constexpr uint64_t kMaxModuleLength = 256ull << 20;

std::string Text(const ChartImageInterface& i) {
    return "interface " + std::to_string(i.Version) + ", " + std::to_string(i.RequestSize) + "/" +
           std::to_string(i.SurfaceSize) + "/" + std::to_string(i.BytesSize) + "/" + std::to_string(i.TextSize) +
           " bytes";
}

// Qt in the module looks for its plugins where these say before its own
// folder: a platform plugin in the current folder would be loaded with
// QT_PLUGIN_PATH=. The module needs only the offscreen platform, which it
// pins (QT_QPA_PLATFORM), from Qt's own installation.
void ForgetPluginSearchPaths() {
    ::unsetenv("QT_PLUGIN_PATH");
    ::unsetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
}

}  // namespace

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
        const std::string unloadable = "the chart drawing module could not be loaded: " + module.string() + ": ";
        std::vector<uint8_t> bytes;
        std::string why;
        if (platform::ReadRegularFile(module.string(), kMaxModuleLength, bytes, 0, &why) != platform::FileRead::Read) {
            reason = unloadable + why;
            return nullptr;
        }
        if (std::string problem = platform::SharedObjectProblem(bytes); !problem.empty()) {
            reason = unloadable + problem;
            return nullptr;
        }
        bytes = {};
        ForgetPluginSearchPaths();
        // Kept loaded for the rest of the process: Qt is not made to be unloaded.
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* failure = ::dlerror();
            reason = unloadable + std::string(failure ? failure : "the system did not say why");
            return nullptr;
        }
        const std::string foreign = "the chart drawing module " + module.string() + " is not the one of this qmr";
        void* tell = ::dlsym(handle, kChartImageInterfaceEntry);
        if (!tell) {
            reason = foreign;
            return nullptr;
        }
        const ChartImageInterface expected = ChartImageInterfaceOf(QMR_CHART_INTERFACE_DIGEST);
        const ChartImageInterface told = reinterpret_cast<ChartImageInterfaceFunction*>(tell)();
        if (told != expected) {
            reason = foreign + " (" + Text(told) + (told.Digest != expected.Digest ? ", another build" : "") +
                     "; this qmr's: " + Text(expected) + ")";
            return nullptr;
        }
        void* entry = ::dlsym(handle, kChartImageEntry);
        if (!entry) {
            reason = foreign;
            return nullptr;
        }
        return reinterpret_cast<DrawChartImageFunction*>(entry);
    }
    reason = "the chart drawing module is missing: no " + places[0].string() + " nor " + places[1].string();
    return nullptr;
}

}  // namespace qmr::cli
