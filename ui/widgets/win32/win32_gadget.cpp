/*
 * Ties a gadget to its native windows: creates and registers them, pushes the core's text, place,
 * font and focus into them, and passes what the user does back to the core. Controls are
 * subclassed with ControlHook, which offers each message to OnControlMessage before the control's
 * own procedure sees it. ProgramChange marks changes made by the program so that the handlers
 * don't report them as the user's. The brushes for control backgrounds are made on demand and kept
 * until ForgetBackdrops or DropWindows deletes them.
 */
#include "ui/widgets/win32/win32_gadget.h"

#include "ui/widgets/core/contrast.h"
#include "ui/widgets/core/geometry.h"
#include "ui/widgets/core/input.h"
#include "ui/widgets/core/panel_paint.h"
#include "ui/widgets/win32/win32_dpi.h"
#include "ui/widgets/win32/win32_accessible.h"
#include "ui/widgets/win32/win32_paint.h"
#include "ui/widgets/win32/win32_platform.h"
#include "ui/widgets/win32/win32_quiet.h"
#include "ui/widgets/win32/win32_registry.h"
#include "ui/widgets/win32/win32_text.h"
#include "ui/widgets/win32/win32_controls.h"

namespace raziz::ui::win32 {
namespace {

constexpr UINT_PTR kHookId = 1;

LRESULT CALLBACK ControlHook(HWND hwnd, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
  if (msg == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets, so the hook and the registry entry go here,
    // before the handle becomes invalid.
    RemoveWindowSubclass(hwnd, ControlHook, kHookId);
    ForgetWindow(hwnd);
    return DefSubclassProc(hwnd, msg, w, l);
  }
  LRESULT result = 0;
  auto* gadget = reinterpret_cast<TWindowsGadget*>(ref);
  if (gadget && gadget->OnControlMessage(msg, w, l, result)) return result;
  return DefSubclassProc(hwnd, msg, w, l);
}

}  // namespace

TWindowsGadget::~TWindowsGadget() { DropWindows(); }

void TWindowsGadget::DropWindows() {
  if (hwnd_) {
    HWND hwnd = hwnd_;
    // DestroyWindow sends messages before it returns, and these can come back to this gadget. With
    // the handles cleared first, they find no window to act on, and a repeated call has nothing
    // left to destroy.
    hwnd_ = client_ = nullptr;
    DestroyWindow(hwnd);  // its client window is a child and goes with it
  }
  if (backdrop_) DeleteObject(backdrop_);
  if (colour_brush_) DeleteObject(colour_brush_);
  backdrop_ = colour_brush_ = nullptr;
}

HWND TWindowsGadget::ContainerWindow() const {
  auto* container = dynamic_cast<TWindowsGadget*>(parent);
  // Null when the parent is no Win32 gadget or has no window yet; CreateControl then makes
  // nothing.
  return container ? container->client_window() : nullptr;
}

HWND TWindowsGadget::CreateControl(const wchar_t* window_class, DWORD control_style, DWORD ex_style) {
  HWND container = ContainerWindow();
  if (!container || !window_class) return nullptr;
  // Starts with no size and without WS_VISIBLE: NativeGeometry places the control and NativeShow
  // reveals it.
  HWND hwnd = CreateWindowExW(ex_style, window_class, L"", control_style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                              container, nullptr, Instance(), nullptr);
  if (!hwnd) return nullptr;
  RegisterWindow(hwnd, this);
  SetWindowSubclass(hwnd, ControlHook, kHookId, reinterpret_cast<DWORD_PTR>(this));
  ProgramChange quiet;
  // The caller stores the returned handle, so hwnd_ is not set yet and ApplyFont could not do
  // this. Recording the DPI lets ApplyFont skip the control until its window's DPI differs, say
  // 144 after 96.
  font_dpi_ = Dpi();
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(font_dpi_)), FALSE);
  return hwnd;
}

UINT TWindowsGadget::Dpi() {
  // A gadget outside any driver window has no frame to ask and gets the system's DPI.
  if (auto* frame = dynamic_cast<TWindowsWindow*>(window())) return frame->dpi();
  return SystemDpi();
}

HFONT TWindowsGadget::Font() { return DefaultFont(Dpi()); }

void TWindowsGadget::ApplyFont() {
  // Only controls were given a font (font_dpi_ set); containers and frames have none to renew.
  if (!hwnd_ || font_dpi_ == 0 || font_dpi_ == Dpi()) return;
  font_dpi_ = Dpi();
  ProgramChange quiet;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont(font_dpi_)), TRUE);
}

HWND TWindowsGadget::CreateContainer(HWND parent_window, DWORD container_style, DWORD ex_style) {
  HWND hwnd = CreateWindowExW(ex_style, kContainerClass, L"", container_style, 0, 0, 0, 0, parent_window, nullptr,
                              Instance(), nullptr);
  RegisterWindow(hwnd, this);
  return hwnd;
}

bool TWindowsGadget::OnControlMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
  if (msg == WM_GETOBJECT) return AnswerGetObject(w, l, result);
  if (msg == WM_SETFOCUS && !ProgramChange::InProgress()) {
    // The user put the focus here (a click): the control first takes it its own way, then the core hears.
    result = DefSubclassProc(hwnd_, msg, w, l);
    input::FocusGained(this);
    return true;
  }
  return false;
}

HBRUSH TWindowsGadget::BackdropBrush() {
  if (!backdrop_) backdrop_ = MakePatternBrush(ComposeBackdrop(*this));
  return backdrop_;
}

COLORREF TWindowsGadget::TextColour() const {
  if (const std::optional<Rgb> colour = TextColourFor(*this)) return RGB(colour->r, colour->g, colour->b);
  return GetSysColor(COLOR_BTNTEXT);
}

HBRUSH TWindowsGadget::OnControlColor(UINT /*msg*/, HDC dc) {
  // The control's text is drawn without a background of its own, letting the returned brush show
  // through. The brush stays the gadget's property and is reused for later requests.
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, TextColour());
  if (has_color()) {
    if (!colour_brush_) colour_brush_ = CreateSolidBrush(RGB(color().r, color().g, color().b));
    return colour_brush_;
  }
  return BackdropBrush();
}

void TWindowsGadget::PaintContainer(HDC dc, HWND which) {
  RECT rect;
  GetClientRect(which, &rect);
  const COLORREF face = has_color() ? RGB(color().r, color().g, color().b) : GetSysColor(COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void TWindowsGadget::ForgetBackdrops() {
  if (backdrop_) DeleteObject(backdrop_);
  if (colour_brush_) DeleteObject(colour_brush_);
  backdrop_ = colour_brush_ = nullptr;
  // The brushes of everything inside show this gadget's face too, so they go stale together with
  // its own.
  for (TGadget* kid : kids) {
    if (auto* windows_kid = dynamic_cast<TWindowsGadget*>(kid)) windows_kid->ForgetBackdrops();
  }
}

void TWindowsGadget::NativeText() {
  if (!hwnd_) return;
  ProgramChange quiet;
  SetWindowTextW(hwnd_, Widen(text()).c_str());
}

void TWindowsGadget::NativeGeometry() {
  if (!hwnd_) return;
  ApplyFont();  // a window moved to a screen of another density places everything again
  {
    const Rect placed = PlacedRect(*this);
    ProgramChange quiet;
    SetWindowPos(hwnd_, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Comes after the move, so that a brush made while the window was being placed is dropped as
  // well.
  ForgetBackdrops();
}

void TWindowsGadget::NativeShow() {
  // SW_SHOWNA shows the window without activating it, so the user's active window stays as it was.
  if (hwnd_) ShowWindow(hwnd_, SW_SHOWNA);
}

void TWindowsGadget::NativeFocus() {
  if (!hwnd_) return;
  ProgramChange quiet;
  SetFocus(hwnd_);
}

void TWindowsGadget::NativeAccessibleName() {
  // Set before the notification, because a screen reader may ask for the object in response, and
  // AnswerGetObject declines while this is false.
  tells_more_ = true;
  NameChanged(hwnd_);
}

void TWindowsGadget::NativeAccessibleState() {
  tells_more_ = true;
  // A slider's state is its position, which screen readers follow as a value.
  if (kind() == kSlider) {
    ValueChanged(hwnd_);
  } else {
    StateChanged(hwnd_);
  }
}

bool TWindowsGadget::AnswerGetObject(WPARAM w, LPARAM l, LRESULT& result) {
  // The qualifier is needed: inside the class the plain name finds this member, not the
  // namespace's function.
  return tells_more_ && hwnd_ && win32::AnswerGetObject(hwnd_, w, l, result);
}

void TWindowsGadget::NativeDestroy() { DropWindows(); }

std::intptr_t TWindowsGadget::NativeHandle(WindowHandle which) {
  if (which == kClientWindow) return reinterpret_cast<std::intptr_t>(client_window());
  return reinterpret_cast<std::intptr_t>(hwnd_);
}

}  // namespace raziz::ui::win32
