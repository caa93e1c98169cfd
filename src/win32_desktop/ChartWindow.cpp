// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/ChartWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "chart/ChartExportFormat.h"
#include "chart/PictureView.h"
#include "chart/png/PngFile.h"
#include "platform/FileSystem.h"
#include "session/AirportInformation.h"
#include "session/ChartSnapshot.h"
#include "session/DisplayText.h"
#include "session/MenuCaptions.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/ChartPrint.h"
#include "win32_desktop/Program.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

namespace {

// The right and bottom edges come from the sums in twips, divided once, so rectangles that share
// an edge in twips share it in pixels too. Were a pixel 15 twips, Left 20 and Width 25 would give
// 1 and 45 / 15 = 3, two pixels wide, where 25 / 15 alone would give one.
RECT FromTwips(const TwipsRect& r) {
    return {r.Left / kTwipsPerPixel, r.Top / kTwipsPerPixel, (r.Left + r.Width) / kTwipsPerPixel,
            (r.Top + r.Height) / kTwipsPerPixel};
}

// Takes 0x00RRGGBB and gives GDI's COLORREF, which holds red in its lowest byte: 0x112233 becomes
// 0x332211. Passed on unconverted, red and blue would change places.
COLORREF ColourOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr int kClientWidth = kChartClientWidthTwips / kTwipsPerPixel;
constexpr int kClientHeight = kChartClientHeightTwips / kTwipsPerPixel;
// Sizable, with a minimise box and no maximise box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The chart's keys: the arrows and Home by their key codes, + (also =)
// and - and F by the characters they type. Arrows held with Ctrl or Alt are
// left to the menus (with Alt they are system keys and never come here).
std::optional<ChartKey> KeyOfCode(WPARAM code) {
    // GetKeyState is negative while the key is down, as of the message being handled and not of
    // this instant, so a quick release of Ctrl does not change the answer.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return std::nullopt;
    switch (code) {
        case VK_LEFT: return ChartKey::PanLeft;
        case VK_RIGHT: return ChartKey::PanRight;
        case VK_UP: return ChartKey::PanUp;
        case VK_DOWN: return ChartKey::PanDown;
        case VK_HOME: return ChartKey::Home;
        default: return std::nullopt;
    }
}

// A character typed with Ctrl is a control character and one typed with
// Alt a system character: what arrives here was typed plainly (or shifted).
std::optional<ChartKey> KeyOfCharacter(WPARAM character) {
    // Matching characters and not key codes makes these keys work on any keyboard layout and on
    // the numeric keypad. Both cases of F are listed because Caps Lock or Shift changes the
    // character.
    switch (character) {
        case L'+':
        case L'=': return ChartKey::ZoomIn;
        case L'-': return ChartKey::ZoomOut;
        case L'f':
        case L'F': return ChartKey::ToggleFollow;
        default: return std::nullopt;
    }
}

// Lines of a tooltip break at CR LF.
std::wstring TooltipLines(const std::string& text1252) {
    // Expects lines that end in LF alone and puts a CR before each: "A", LF, "B" becomes "A", CR,
    // LF, "B". A CR already in the text is copied as it is, so CR LF input would get a second CR.
    std::wstring out;
    for (const wchar_t c : Wide1252(text1252)) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

// Builds the whole menu bar and hands it to the caller. The item identifiers are the ones
// OnMessage switches on under WM_COMMAND, so a new item needs a case there as well.
HMENU ChartMenu() {
    HMENU bar = CreateMenu();
    AddMenu(bar, kChangeMenu, ChartWindow::kAirptPlace, kAirportMenuItem);
    HMENU chart = CreatePopupMenu();
    AppendMenuW(chart, MF_STRING, ChartWindow::kAirportInformation, Wide(WithAccessKey(kAirportInformationTitle)).c_str());
    AppendMenuW(chart, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(chart, MF_STRING, ChartWindow::kChartExport, Wide(WithAccessKey(kExportMenuItem)).c_str());
    AppendMenuW(chart, MF_STRING, ChartWindow::kChartPrint, Wide(WithAccessKey(kPrintMenuItem)).c_str());
    AppendMenuW(chart, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(chart, MF_STRING, ChartWindow::kRebuildDb, Wide(WithAccessKey(kRebuildMenuItem)).c_str());
    // With MF_POPUP the identifier argument carries the submenu's handle. From then on the submenu
    // belongs to the bar and is destroyed with it, so it must not be destroyed separately.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(chart), Wide(WithAccessKey(kChartMenu)).c_str());
    AddMenu(bar, kOptionsMenu, ChartWindow::kPref1, kPreferencesMenuItem);
    AddMenu(bar, kAboutMenu, ChartWindow::kQmrAbot2, kAboutMenuItem);
    return bar;
}

}  // namespace

// The controller is handed view_ and surface_, so the header has to declare both before
// controller_: members are initialised in the order of their declaration. When no window can be
// created the constructor just returns, and Load later finds no handle and reports the failure.
ChartWindow::ChartWindow(Program& program)
    : program_(program),
      surface_(kClientWidth, kClientHeight),
      controller_(program.State(), view_, surface_, program.State().Aircraft, *this) {
    // The lambda keeps a reference to the Program, which therefore has to outlive this window's
    // controller.
    controller_.OptionsChanged = [&program] { program.DisplayOptionsChanged(); };
    if (!Create(kChartDesignCaption, kStyle, 0, kClientWidth, kClientHeight, ChartMenu())) return;
    AddControls({
        // SS_NOTIFY: a click on the label is the label's, not the chart's.
        {kLabel1, WC_STATICW, kAltimeterStart, SS_LEFT | SS_NOTIFY, FromTwips(kAltimeterLabelTwips)},
        {kCommand2, WC_BUTTONW, kZoomInButton, BS_PUSHBUTTON | WS_TABSTOP, FromTwips(kZoomInTwips)},
        {kCommand3, WC_BUTTONW, kCenterButton, BS_PUSHBUTTON | WS_TABSTOP, FromTwips(kCenterTwips)},
        {kCommand4, WC_BUTTONW, kZoomOutButton, BS_PUSHBUTTON | WS_TABSTOP, FromTwips(kZoomOutTwips)},
    });
    // The label is painted with this brush for as long as it exists, since WM_CTLCOLORSTATIC
    // returns it each time; it is made once here and deleted in the destructor.
    labelBrush_ = CreateSolidBrush(ColourOf(kChartBackgroundRgb));
    const SIZE client = ClientSize();
    // The bitmap began at the design size. Only now that the window exists can it take the real
    // client area in device pixels and the screen's ratio.
    surface_.ResizeDevice(client.cx, client.cy, Ratio());
}

// The order matters: Unload reads the client area and so needs the window still there, and the
// brush goes last because the label may ask for it until the window is destroyed.
ChartWindow::~ChartWindow() {
    Unload();
    Destroy();
    if (labelBrush_) DeleteObject(labelBrush_);
}

SIZE ChartWindow::OuterSize() const {
    RECT r{};
    if (Handle()) GetWindowRect(Handle(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Turns device pixels into logical ones, rounded to the nearest: at 144 dots an inch the ratio is
// 1.5 and 1200 x 900 becomes 800 x 600. Neither side goes below 1, so an empty or missing window
// still gives a size that can be divided by.
SIZE ChartWindow::LogicalSize(SIZE pixels) const {
    const double ratio = Ratio();
    return {std::max(1L, LONG(std::lround(pixels.cx / ratio))), std::max(1L, LONG(std::lround(pixels.cy / ratio)))};
}

SIZE ChartWindow::ClientSize() const {
    RECT r{};
    if (Handle()) GetClientRect(Handle(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

// A step that throws and a step that is refused end alike: the catch swallows the exception,
// whatever its type, and control falls to the lines below it, which stop the timer and tell the
// flow. Nothing is thrown to the caller.
bool ChartWindow::Load() {
    try {
        if (!Handle()) throw std::runtime_error("no chart window");
        PlaceTopmostTopLeft();
        // The client area the pilot left while a screen still shows it; a
        // new pilot's first window keeps its design size.
        if (const auto kept = program_.Flow().ChartWindowPlace(ScreenWorkAreas())) {
            // The kept place is the client area in screen coordinates, as Unload stored it.
            // AdjustWindowRectEx adds the frame, caption and menu around it, so kStyle must be the
            // style the window was created with, or the window would shift or change size from one
            // opening to the next.
            RECT outer{kept->X, kept->Y, kept->X + kept->Width, kept->Y + kept->Height};
            AdjustWindowRectEx(&outer, kStyle, TRUE, 0);
            SetWindowPos(Handle(), HWND_TOPMOST, outer.left, outer.top, outer.right - outer.left,
                         outer.bottom - outer.top, SWP_NOACTIVATE);
        }
        MakeTooltip();
        // Opened before ShowWindow, so a refusal goes to the failure path without that call being
        // reached.
        if (!controller_.OpenLink(program_.MakeIpc(), program_.LinkTimings, *this))
            throw std::runtime_error("no simulator link calls");
        const std::wstring caption = Wide1252(program_.State().CurrentAirport.Name) + Wide(kChartCaptionSuffix);
        SetWindowTextW(Handle(), caption.c_str());
        ShowWindow(Handle(), SW_SHOW);
        // Measured after the window has its final place, because the controller scales the chart
        // by the outer size in logical pixels.
        const SIZE outer = LogicalSize(OuterSize());
        controller_.Load(outer.cx, outer.cy);
        Shown();
        return true;
    } catch (...) {
    }
    SetTimerEnabled(false);
    program_.Flow().ChartLoadFailed();
    return false;
}

// Registers one tool for the whole window. TTF_TRACK leaves showing and hiding to
// TTM_TRACKACTIVATE, and TTF_ABSOLUTE puts the tip exactly where TTM_TRACKPOSITION says. The
// control finds the tool by hwnd and uId together, so UpdateTooltip and HideTooltip must fill in
// the same pair.
void ChartWindow::MakeTooltip() {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    // Owned by the chart, so it goes with it; placed by the chart, which
    // tracks the feature under the pointer.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // The chart goes on without tooltips: the code that shows, hides or times them tests tooltip_
    // first.
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A width makes the control break the details' lines.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(480));
}

// Takes device pixels and asks the controller in logical ones: x 300 at a ratio of 1.5 is looked
// up at 200. tipText_ serves as both the text on show and the flag that a tip is shown, so it has
// to change together with the control.
void ChartWindow::UpdateTooltip(int x, int y) {
    const std::string details = controller_.Loaded() ? controller_.DetailsAt(x / Ratio(), y / Ratio()) : std::string();
    if (!tooltip_ || details.empty()) {
        HideTooltip();
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    const std::string shown = Display1252(details);
    // Read before tipText_ is set below; afterwards it would always be false and the tip would
    // never be activated.
    const bool hidden = tipText_.empty();
    if (shown != tipText_) {
        // A named variable, because lpszText points into it and it has to live until SendMessageW
        // returns.
        std::wstring lines = TooltipLines(details);
        tool.lpszText = lines.data();
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        tipText_ = shown;
    }
    // Below and right of the pointer, clear of its arrow.
    POINT at{x + Scaled(12), y + Scaled(20)};
    // TTM_TRACKPOSITION wants screen coordinates, while the pointer came in client ones.
    ClientToScreen(Handle(), &at);
    SendMessageW(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    // Activated last, once text and position are set, so the tip first appears complete and in its
    // place. A tip already on show only moves.
    if (hidden) SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// Clearing tipText_ also makes the next mouse move wait for the hover delay again instead of
// following the pointer at once.
void ChartWindow::HideTooltip() {
    if (!tooltip_ || tipText_.empty()) return;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    tipText_.clear();
}

std::string ChartWindow::TooltipText() const { return tipText_; }

// Until the chart is loaded the key is reported as not taken, so it goes on to the normal
// handling.
bool ChartWindow::ChartKeyPressed(ChartKey key) {
    if (!controller_.Loaded()) return false;
    controller_.KeyPressed(key);
    Shown();
    return true;
}

// Takes messages for the window itself or a control inside it, which leaves out other top-level
// windows such as the information panel. The + key is refused as WM_KEYDOWN, where it has no
// entry, and taken as the WM_CHAR that follows from its translation.
bool ChartWindow::TakeKey(const MSG& message) {
    if (!Handle() || (message.hwnd != Handle() && !IsChild(Handle(), message.hwnd))) return false;
    std::optional<ChartKey> key;
    if (message.message == WM_KEYDOWN) key = KeyOfCode(message.wParam);
    else if (message.message == WM_CHAR) key = KeyOfCharacter(message.wParam);
    return key && ChartKeyPressed(*key);
}

// Draws on a surface of its own, so the window's bitmap is left alone whatever size is asked for.
// Success returns from inside; the failures after the format check fall through to the one message
// at the end.
void ChartWindow::ExportChart() {
    // The window's view in the chart's logical pixels, as the chart is drawn.
    const SIZE client = LogicalSize(ClientSize());
    const std::optional<ExportRequest> request = program_.Dialogs->AskExport(Handle(), client, controller_.CanFit());
    // The session may have ended while the dialog was up.
    if (!request || !Handle() || program_.Ended()) return;
    const std::string& file = request->FileName;
    // The format is judged from the file name and refused before any bitmap is made.
    if (chart::ExportFormatOf(file) != chart::ExportFormat::Png) {
        program_.Messages().Show(Handle(), ChartExportFailure(file, kExportPngOnlyReason));
        return;
    }
    const ChartPicture picture =
        controller_.ExportPicture(client.cx, client.cy, request->Size.cx, request->Size.cy, request->FitAirport);
    // A one-pixel surface to start with; ResizeDevice gives it the size and ratio the picture
    // calls for, and Ready tells whether that bitmap could be made.
    chart::GdiSurface surface(1, 1);
    surface.ResizeDevice(picture.Width, picture.Height, picture.Ratio);
    // This text stands if the bitmap fails. The encoder and the file writer are handed the same
    // string, and the message shows what it holds at the end.
    std::string reason = "the system could not make a bitmap of that size";
    if (surface.Ready()) {
        controller_.DrawOn(surface, picture.View);
        const std::vector<uint8_t> png = chart::EncodePng(
            chart::PngFromRgb(uint32_t(surface.Width()), uint32_t(surface.Height()), surface.Pixels()), reason);
        // Written whole or not at all: a chart already there stays until the new one is complete.
        if (!png.empty() && platform::WriteHostFileAtomically(file, png, reason)) return;
    }
    program_.Messages().Show(Handle(), ChartExportFailure(file, reason));
}

// The dialog yields a printer context that this method owns: each path after the null check must
// reach DeleteDC. A null context returns without a message; only a print that was begun or refused
// later is reported as failed.
void ChartWindow::PrintChart() {
    const SIZE client = LogicalSize(ClientSize());
    const int cw = std::max<int>(client.cx, 1), ch = std::max<int>(client.cy, 1);
    bool fit = false;
    HDC printer = program_.Dialogs->AskPrint(Handle(), PrintsLandscape(cw, ch), controller_.CanFit(), fit);
    if (!printer) return;
    bool printed = false;
    // The window or the session may have gone while the dialog was up; then nothing is printed,
    // but the context is still released.
    if (Handle() && !program_.Ended()) {
        const std::wstring title = GetWindowTextLengthW(Handle()) > 0 ? Wide(Text()) : Wide(kChartDesignCaption);
        DOCINFOW doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = title.c_str();
        if (StartDocW(printer, &doc) > 0) {
            const int pageW = GetDeviceCaps(printer, HORZRES), pageH = GetDeviceCaps(printer, VERTRES);
            // Fitted, the picture is the whole printable area at 96 logical
            // pixels to the inch, so the text prints at its size on the screen.
            const int dpiX = std::max(GetDeviceCaps(printer, LOGPIXELSX), 1), dpiY = std::max(GetDeviceCaps(printer, LOGPIXELSY), 1);
            // Dots over dots an inch give inches, times 96 gives logical pixels: 4800 dots at 600
            // an inch make 4800 * 96 / 600 = 768. MulDiv multiplies in 64 bits and rounds, and the
            // floor of 1 keeps the size usable.
            const int fitW = std::max(1, MulDiv(pageW, 96, dpiX)), fitH = std::max(1, MulDiv(pageH, 96, dpiY));
            // The controller may have no fitted view to give even when one was asked for. The
            // choices below therefore test fitted and not fit, so that view and size always belong
            // together.
            const std::optional<chart::ChartView> fitted = fit ? controller_.FittedView(fitW, fitH) : std::nullopt;
            const chart::ChartView picture =
                fitted ? *fitted : chart::PictureView(view_, program_.State().ChartStyle, cw, ch, cw, ch);
            const chart::DrawChartOn draw = [&](chart::ChartSurface& surface) { controller_.DrawOn(surface, picture); };
            // The page's printable area, from its top-left corner.
            printed = StartPage(printer) > 0 &&
                      PrintChartPage(printer, pageW, pageH, fitted ? fitW : cw, fitted ? fitH : ch, draw);
            // EndPage stands first so that it runs even when drawing failed; written after printed
            // &&, it would be skipped then.
            printed = EndPage(printer) > 0 && printed;
            // EndDoc completes the job; AbortDoc drops it, so a page that failed is not sent as a
            // finished document.
            if (printed) printed = EndDoc(printer) > 0;
            else AbortDoc(printer);
        }
    }
    DeleteDC(printer);
    if (!printed && Handle() && !program_.Ended()) program_.Messages().Show(Handle(), ChartPrintFailure());
}

// An open panel is filled anew. One that was closed may still be held by the pointer, so it is
// replaced by a new panel.
void ChartWindow::ShowInformation() {
    if (!Handle()) return;
    if (!information_ || !information_->IsOpen()) information_ = std::make_unique<InformationWindow>(Handle());
    const AirportEntry& airport = program_.State().CurrentAirport;
    information_->Show(airport.Ident, AirportInformation(airport));
}

InformationWindow* ChartWindow::Information() const {
    return information_ && information_->IsOpen() ? information_.get() : nullptr;
}

void ChartWindow::Tick() {
    controller_.Tick(*this);
    Shown();
}

// Can run twice, at WM_CLOSE and again in the destructor. placeKept_ lets only the first run store
// the place, and a minimised or maximised window, or one never loaded, stores none. The link is
// closed regardless of these conditions.
void ChartWindow::Unload() {
    // The client area kept for the next chart window, as a normal window leaves it.
    if (controller_.Loaded() && !placeKept_ && Handle() && !IsIconic(Handle()) && !IsZoomed(Handle()) &&
        !program_.Ended()) {
        placeKept_ = true;
        RECT client{};
        GetClientRect(Handle(), &client);
        // The client area's own corner turned into screen coordinates, the form Load expects when
        // it adds the frame back.
        POINT corner{0, 0};
        ClientToScreen(Handle(), &corner);
        program_.Flow().ChartWindowLeft({corner.x, corner.y, client.right - client.left, client.bottom - client.top});
    }
    controller_.CloseLink();
}

// UpdateWindow paints the label at once; otherwise it would wait until the message queue had
// nothing more pressing than WM_PAINT.
void ChartWindow::ShowAltimeter(const std::string& caption) {
    if (HWND label = Control(kLabel1)) {
        SetWindowTextW(label, Wide(caption).c_str());
        UpdateWindow(label);
    }
}

// Falls back to a point when the locale call fails or yields no character, so the result is never
// empty.
std::string ChartWindow::DecimalSeparator() const {
    wchar_t separator[8] = L".";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 0 || separator[0] == L'\0') return ".";
    return Utf8(separator);
}

void ChartWindow::ShowMessage(const UserMessage& message) { program_.Messages().Show(Handle(), message); }

// Asking for a running timer again changes nothing; calling SetTimer anew would restart its
// interval and put off the next tick. If SetTimer fails, timerOn_ stays false and a later request
// tries again.
void ChartWindow::SetTimerEnabled(bool enabled) {
    if (!Handle()) return;
    if (!enabled) {
        KillTimer(Handle(), kTimer1);
        timerOn_ = false;
    } else if (!timerOn_ && !program_.Ended()) {
        timerOn_ = SetTimer(Handle(), kTimer1, program_.Timings().ChartTickMs, nullptr) != 0;
    }
}

// Only marks the client area for repainting, so several calls in a row merge into one WM_PAINT.
// FALSE asks for no erasing, as Paint covers the whole area itself.
void ChartWindow::Shown() {
    if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

// Copies the bitmap pixel for pixel and fills what it does not reach. With a client area of 1000 x
// 800 and a bitmap of 900 x 700, the right strip runs from 900 to 1000 over the full height and
// the lower one from 0 to 900 below 700, so the corner is filled once.
void ChartWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    const SIZE client = ClientSize();
    if (surface_.Ready()) BitBlt(dc, 0, 0, surface_.Width(), surface_.Height(), surface_.Dc(), 0, 0, SRCCOPY);
    // Beyond the bitmap (a size it could not take): the background.
    const int width = surface_.Width(), height = surface_.Height();
    // A stock object belongs to the system and is not deleted here.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (client.cx > width) {
        RECT right{width, 0, client.cx, client.cy};
        FillRect(dc, &right, white);
    }
    if (client.cy > height) {
        RECT below{0, height, width, client.cy};
        FillRect(dc, &below, white);
    }
    EndPaint(Handle(), &paint);
}

// Replaces the bitmap only when its size or ratio really changes, because a new one starts white
// and loses the drawn chart. The bitmap is resized before the controller hears of the new size, so
// that it finds the surface ready to match.
void ChartWindow::Resized(WPARAM kind) {
    const SIZE client = ClientSize();
    // A minimised window has no client area: the bitmap keeps its size.
    if (kind != SIZE_MINIMIZED && client.cx > 0 && client.cy > 0 &&
        (client.cx != surface_.Width() || client.cy != surface_.Height() || Ratio() != surface_.DevicePixelRatio()))
        surface_.ResizeDevice(client.cx, client.cy, Ratio());  // white; the next tick draws on it
    // Sizes that arrive before the chart is loaded, such as those during creation, concern only
    // the bitmap.
    if (!controller_.Loaded()) return;
    // The window has no maximise box; a size the system maximises it to
    // anyway counts as a normal one, so the chart keeps ticking.
    const WindowShowState state = kind == SIZE_MINIMIZED ? WindowShowState::Minimised : WindowShowState::Normal;
    const SIZE outer = LogicalSize(OuterSize());
    controller_.Resized(state, outer.cx, outer.cy);
}

// Cases that return have dealt with the message; those that break pass it on to Window::OnMessage.
// Pointer positions arrive in device pixels and are divided by Ratio() for the controller, while
// the tooltip code keeps them as they are.
LRESULT ChartWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kTimer1) Tick();
            // A window timer repeats until it is killed, so it is stopped here to fire once for
            // each rest of the pointer.
            if (wParam == kHoverTimer) {
                KillTimer(Handle(), kHoverTimer);
                UpdateTooltip(hover_.x, hover_.y);
            }
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the bitmap covers the client area
        case WM_SIZE:
            Resized(wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // A left press starts a gesture the controller tells apart: a
            // drag pans, a click centres on release. The pointer is held
            // until then, so the release comes here wherever it is.
            const MouseButton button = message == WM_LBUTTONDOWN   ? MouseButton::Left
                                       : message == WM_RBUTTONDOWN ? MouseButton::Right
                                                                   : MouseButton::Middle;
            // Only the left button drags, so only it takes the capture. The pending hover timer is
            // stopped as well, or a tip could appear in the middle of the drag.
            if (button == MouseButton::Left) {
                KillTimer(Handle(), kHoverTimer);
                HideTooltip();
                SetCapture(Handle());
            }
            const SIZE client = LogicalSize(ClientSize());
            controller_.PointerPressed(button, GET_X_LPARAM(lParam) / Ratio(), GET_Y_LPARAM(lParam) / Ratio(),
                                       client.cx, client.cy);
            Shown();
            return 0;
        }
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON) {
                // Kept because WM_CAPTURECHANGED brings no position. With the capture held the
                // pointer may be left of or above the window, and GET_X_LPARAM keeps the sign: -5
                // stays -5, where LOWORD would give 65531.
                lastPointer_ = {GET_X_LPARAM(lParam) / Ratio(), GET_Y_LPARAM(lParam) / Ratio()};
                controller_.PointerMoved(lastPointer_.x, lastPointer_.y);
                Shown();
                return 0;
            }
            // One request yields one WM_MOUSELEAVE, so tracking is asked for again after each
            // leave and not on each move.
            if (!leaveTracked_) {
                TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, Handle(), 0};
                leaveTracked_ = TrackMouseEvent(&leave) != FALSE;
            }
            hover_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A tip on show follows the pointer at once. Otherwise each move sets the same timer
            // again, which restarts its delay, so it runs out only when the pointer rests.
            if (!tipText_.empty()) {
                UpdateTooltip(hover_.x, hover_.y);
            } else if (tooltip_) {
                const LRESULT delay = SendMessageW(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
                SetTimer(Handle(), kHoverTimer, delay > 0 ? UINT(delay) : GetDoubleClickTime(), nullptr);
            }
            return 0;
        case WM_MOUSELEAVE:
            leaveTracked_ = false;
            KillTimer(Handle(), kHoverTimer);
            HideTooltip();
            return 0;
        case WM_CAPTURECHANGED:
            // The pointer taken away mid-drag (another window, the system):
            // the drag ends where it was, so follow mode resumes.
            if (reinterpret_cast<HWND>(lParam) != Handle() && controller_.Dragging())
                controller_.PointerReleased(MouseButton::Left, lastPointer_.x, lastPointer_.y);
            return 0;
        case WM_LBUTTONUP:
            // Released first, so that the capture's end finds no drag to end.
            controller_.PointerReleased(MouseButton::Left, GET_X_LPARAM(lParam) / Ratio(), GET_Y_LPARAM(lParam) / Ratio());
            if (GetCapture() == Handle()) ReleaseCapture();
            Shown();
            return 0;
        case WM_KEYDOWN:
            // The same keys again for messages that were not taken by TakeKey beforehand.
            if (const std::optional<ChartKey> key = KeyOfCode(wParam); key && ChartKeyPressed(*key)) return 0;
            break;
        case WM_CHAR:
            if (const std::optional<ChartKey> key = KeyOfCharacter(wParam); key && ChartKeyPressed(*key)) return 0;
            break;
        case WM_MOUSEWHEEL:
            // The turn is signed, positive away from the user, with 120 for one notch.
            controller_.WheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
            Shown();
            return 0;
        case WM_CTLCOLORSTATIC:
            // The text and background colours and the returned brush apply to the altimeter label
            // alone; other static controls keep the default handling.
            if (reinterpret_cast<HWND>(lParam) == Control(kLabel1)) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, ColourOf(kChartForegroundRgb));
                SetBkColor(dc, ColourOf(kChartBackgroundRgb));
                return reinterpret_cast<LRESULT>(labelBrush_);
            }
            break;
        case WM_COMMAND:
            // Menu items and buttons both arrive here with their identifier in the low word. A
            // click on the label is sent as kLabel1, which has no case and goes on to the base
            // class.
            switch (LOWORD(wParam)) {
                case kCommand2:
                    controller_.ZoomInPressed();
                    Shown();
                    return 0;
                case kCommand3:
                    controller_.CenterPressed();
                    Shown();
                    return 0;
                case kCommand4:
                    controller_.ZoomOutPressed();
                    Shown();
                    return 0;
                case kAirptPlace:
                    program_.Flow().ChangeAirport();
                    return 0;
                case kAirportInformation:
                    ShowInformation();
                    return 0;
                case kChartExport:
                    ExportChart();
                    return 0;
                case kChartPrint:
                    PrintChart();
                    return 0;
                case kRebuildDb:
                    program_.Flow().RebuildDatabase();
                    return 0;
                case kPref1:
                    program_.Flow().ShowOptions();
                    return 0;
                case kQmrAbot2:
                    program_.Flow().ShowAbout();
                    return 0;
            }
            break;
        case WM_CLOSE:
            // The timer stops first so that no tick follows the closing of the link, and Unload
            // runs while the window can still be measured. UserClosed is given this object, so
            // nothing here touches it afterwards.
            SetTimerEnabled(false);
            Unload();
            program_.UserClosed(this);
            return 0;
        case WM_ENDSESSION:
            // A zero wParam means the Windows session is not ending after all, and the program
            // carries on.
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
