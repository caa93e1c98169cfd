// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's "Export…" and "Print…" ask the user: the file and the
// picture's size, and the printer through the system's print dialog. A
// seam, so that tests answer them; the program shows the real dialogs.
#include <optional>
#include <string>

#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

// The export's answers: the file (UTF-8), the picture's size in pixels, and
// whether the airport is fitted to it in place of the window's view.
struct ExportRequest {
    std::string FileName;
    SIZE Size{};
    bool FitAirport = false;
};

class ChartDialogs {
public:
    virtual ~ChartDialogs() = default;
    // Nothing when the user cancels. `viewSize` is the window's view, the
    // size offered first; `offerFit` offers fitting the airport to the
    // picture (the Diagram styles).
    virtual std::optional<ExportRequest> AskExport(HWND parent, SIZE viewSize, bool offerFit) = 0;
    // The printer's device context, which the caller deletes; null when
    // cancelled. `landscape` turns the page first where the printer can.
    // With `offerFit` the user also chooses between the window's view and
    // the airport fitted to the page (`fitAirport`).
    virtual HDC AskPrint(HWND parent, bool landscape, bool offerFit, bool& fitAirport) = 0;
};

// The real dialogs: the export window below (modal over the chart), the
// print window's choice where it is offered, then PrintDlgW.
class Win32ChartDialogs : public ChartDialogs {
public:
    std::optional<ExportRequest> AskExport(HWND parent, SIZE viewSize, bool offerFit) override;
    HDC AskPrint(HWND parent, bool landscape, bool offerFit, bool& fitAirport) override;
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
        kCancel, kWidthArrows, kHeightArrows, kFit
    };
    // `offerFit` adds the "fit the airport" box.
    ExportWindow(HWND parent, SIZE viewSize, bool offerFit = false);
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
    bool offerFit_ = false;
    std::optional<ExportRequest> result_;
    bool finished_ = false;
};

// What "Print…" prints in the Diagram styles, asked before the system's
// print dialog: the window's view (the default) or the airport fitted to
// the page. Result() is set once "Print…" is pressed.
class PrintChoiceWindow : public Window {
public:
    enum : int { kWhatLabel = 201, kView, kFit, kPrint, kCancel };
    explicit PrintChoiceWindow(HWND parent);
    // Nothing when cancelled, else whether the airport is fitted.
    const std::optional<bool>& Result() const { return result_; }
    bool Finished() const { return finished_ || !IsOpen(); }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DefaultButton() const override { return kPrint; }

private:
    std::optional<bool> result_;
    bool finished_ = false;
};

}  // namespace qmr::win32_desktop
