// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's "Export…" and "Print…" ask the user: the file and the
// picture's size, and the printer through the system's print dialog. A
// seam, so that tests answer them; the program shows the real dialogs.
#include <optional>
#include <string>

#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

// The export's answers: the file (UTF-8) and the picture's size in pixels.
struct ExportRequest {
    std::string FileName;
    SIZE Size{};
};

class ChartDialogs {
public:
    virtual ~ChartDialogs() = default;
    // Nothing when the user cancels. `viewSize` is the window's view, the
    // size offered first.
    virtual std::optional<ExportRequest> AskExport(HWND parent, SIZE viewSize) = 0;
    // The printer's device context, which the caller deletes; null when
    // cancelled. `landscape` turns the page first where the printer can.
    virtual HDC AskPrint(HWND parent, bool landscape) = 0;
};

// The real dialogs: the export window below (modal over the chart) and PrintDlgW.
class Win32ChartDialogs : public ChartDialogs {
public:
    std::optional<ExportRequest> AskExport(HWND parent, SIZE viewSize) override;
    HDC AskPrint(HWND parent, bool landscape) override;
};

// A file name with ".png" added when it has no extension at all ("chart"
// gives "chart.png"); any other extension is kept, for the export to refuse.
std::string WithPngExtension(const std::string& fileName);

// The export's window: the file (typed, or chosen with "Browse…" in the
// system's save dialog) and the size, the window's view or one chosen.
// Result() holds the answers once "Export" is pressed with a file.
class ExportWindow : public Window {
public:
    enum : int {
        kFileLabel = 101, kFile, kBrowse, kSizeLabel, kAtView, kChosen, kWidth, kTimes, kHeight, kPixels, kExport,
        kCancel, kWidthArrows, kHeightArrows
    };
    ExportWindow(HWND parent, SIZE viewSize);
    const std::optional<ExportRequest>& Result() const { return result_; }
    bool Finished() const { return finished_ || !IsOpen(); }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DefaultButton() const override { return kExport; }

private:
    void Browse();
    void ChosenSizeEnabled(bool on);
    int SideOf(int id) const;

    SIZE view_;
    std::optional<ExportRequest> result_;
    bool finished_ = false;
};

}  // namespace qmr::win32_desktop
