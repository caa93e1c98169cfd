// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A top-level window of the program and its standard controls. Each window
// lists its controls once (ControlSpec: the kind, the text, the style, the
// place in pixels at 96 dots an inch); they are made from that list and
// placed again from it when the window moves to a screen of another
// density (the program is per-monitor DPI aware). Messages are handed to
// the window's OnMessage; a window is destroyed by Destroy, and its C++ object
// outlives that until the program collects it (a window may destroy itself
// inside its own message).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "session/Preferences.h"

namespace qmr::win32_desktop {

struct ControlSpec {
    int Id;
    const wchar_t* Class;  // WC_BUTTONW, WC_STATICW, ...
    std::string Text;      // UTF-8
    DWORD Style;
    RECT Place;            // left, top, right, bottom in pixels at 96 dpi
    DWORD ExStyle = 0;
};

class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return hwnd_; }
    bool IsOpen() const { return hwnd_ != nullptr; }
    bool IsShown() const { return hwnd_ && IsWindowVisible(hwnd_); }
    HWND Control(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
    // The window's text (caption) or a control's, UTF-8.
    std::string Text() const;
    std::string ControlText(int id) const;
    // The window and its controls gone; the object stays until collected.
    void Destroy();
    // Topmost, at the screen's top-left corner, keeping its size.
    void PlaceTopmostTopLeft();
    // The program's window a handle is or belongs to (its top-level
    // window's object); null for other windows (a message box).
    static Window* OfRoot(HWND handle);
    // A key message for this window or one of its controls, offered before
    // the dialog keys (Tab, Enter for the default button, Esc) act on it:
    // true when the window took it.
    virtual bool TakeKey(const MSG&) { return false; }
    UINT Dpi() const { return dpi_; }
    // A length at 96 dpi in this window's pixels.
    int Scaled(int pixels96) const { return MulDiv(pixels96, static_cast<int>(dpi_), 96); }

protected:
    Window() = default;
    // Makes the window (hidden) with the client size given at 96 dpi; an
    // owned window is destroyed with its owner and stays above it.
    bool Create(const std::string& caption, DWORD style, DWORD exStyle, int clientWidth96, int clientHeight96,
                HMENU menu = nullptr, HWND owner = nullptr);
    void AddControls(const std::vector<ControlSpec>& controls);
    // Places the listed controls again (a new dpi) and gives them the font.
    void PlaceControls();
    void SetControlText(int id, const std::string& utf8);
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After the controls were placed and given the font (at first and at a
    // new dpi): a window with a font of its own for a control sets it here.
    virtual void ControlsPlaced() {}
    // A bold font `factor` (in halves) the size of the window's font; the caller deletes it.
    HFONT BoldFont(int halves) const;
    // The button Enter presses (the message loop's IsDialogMessage asks); 0 for none.
    virtual int DefaultButton() const { return 0; }
    // Esc (IsDialogMessage's IDCANCEL) closes the window as its close box does.
    virtual bool ClosesOnEscape() const { return false; }
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    HFONT Font() const { return font_; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void MakeFont();

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    std::vector<ControlSpec> controls_;
};

// The program's icon from its resources (none in the test programs).
HICON ProgramIcon(int size);
// The dots per inch of the screen a window is on (96 when the system cannot say).
UINT DpiOf(HWND window);
// Menu bar helpers: a popup with one item.
// The screens' work areas, for a kept window place.
std::vector<ScreenRect> ScreenWorkAreas();

void AddMenu(HMENU bar, const std::string& caption, int itemId, const std::string& itemCaption);

}  // namespace qmr::win32_desktop
