/*
 * Answers a screen reader's request for a window's client object with a wrapper around the
 * system's standard one. AnswerGetObject creates the standard object through oleacc.dll, wraps it
 * and hands it over as a message result; from then on the reader's references keep the wrapper
 * alive. Name, slider value and pressed state come from the gadget at the moment of each question,
 * the rest from the standard object. The three notification functions only announce that something
 * changed, so the gadget must already hold its new state when they are called.
 */
#include "ui/widgets/win32/win32_accessible.h"

#include <oleacc.h>

#include <atomic>
#include <string>

#include "ui/widgets/win32/win32_gadget.h"
#include "ui/widgets/win32/win32_registry.h"
#include "ui/widgets/win32/win32_text.h"

namespace raziz::ui::win32 {
namespace {

// mingw-w64's import library carries a wrong IID_IAccessible (the call then fails with E_NOINTERFACE).
constexpr GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// oleacc.dll is loaded when a screen reader first asks, so a program nobody reads does not load it.
struct Oleacc {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  // Both stay null when the library or one of its functions cannot be found; AnswerGetObject then
  // declines the request.
  CreateStd create_std = nullptr;
  FromObject lresult_from_object = nullptr;
};

const Oleacc& Library() {
  // Initialised once, even with several threads calling, and a failed load is remembered rather
  // than tried again. The library is never freed, so the function pointers stay valid.
  static const Oleacc library = [] {
    Oleacc found;
    if (HMODULE dll = LoadLibraryW(L"oleacc.dll")) {
      // Going through void* avoids the warning GCC gives for a direct cast between unlike function
      // pointer types.
      found.create_std = reinterpret_cast<Oleacc::CreateStd>(
          reinterpret_cast<void*>(GetProcAddress(dll, "CreateStdAccessibleObject")));
      found.lresult_from_object =
          reinterpret_cast<Oleacc::FromObject>(reinterpret_cast<void*>(GetProcAddress(dll, "LresultFromObject")));
    }
    return found;
  }();
  return library;
}

// A child variant can also name an element inside the window, by a nonzero number or another
// variant type; those questions belong to the standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The standard client object of a window, with the gadget's name, pressed state and value for the window
// itself; everything else (role, other states, location, children, navigation, default action) is the
// standard object's. The gadget is looked up at each question: a screen reader may keep the object for as
// long as it likes, and the gadget may be gone by then.
class NamedAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the caller's reference to the standard object without adding one; the destructor
  // releases it.
  NamedAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    // Both bases derive from IUnknown, and COM requires one identity pointer per object, so
    // IUnknown is answered through the IAccessible side each time. Other interfaces are refused
    // rather than asked of the standard object, whose pointers would lead past this wrapper.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow)) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(i, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return standard_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* bad_argument) override {
    return standard_->Invoke(id, riid, lcid, flags, params, result, exception, bad_argument);
  }

  // IAccessible.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    const TGadget* gadget = Gadget();
    // Once the gadget is gone the standard object still answers. While it lives its name is used
    // as it is, even when empty.
    if (!IsSelf(child) || !gadget) return standard_->get_accName(child, name);
    return Answer(gadget->accessible_name(), name);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    const TGadget* gadget = Gadget();
    // Only sliders have a value of their own here; an edit box, for example, keeps the standard
    // answer.
    if (!IsSelf(child) || !gadget || gadget->kind() != kSlider) return standard_->get_accValue(child, value);
    return Answer(std::to_string(gadget->accessible_value().value), value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The standard state comes first and then just the pressed bit is adjusted: 1 sets it, 0
    // clears it, and -1, not a switch, leaves it alone. A focused, focusable control with state
    // 0x100004 becomes 0x10000C when pressed.
    const HRESULT got = standard_->get_accState(child, state);
    const TGadget* gadget = Gadget();
    // lVal is meaningful only when the variant holds a VT_I4, so a failed call or another type is
    // passed through unchanged.
    if (SUCCEEDED(got) && IsSelf(child) && gadget && state && state->vt == VT_I4) {
      if (gadget->accessible_pressed() == 1) {
        state->lVal |= STATE_SYSTEM_PRESSED;
      } else if (gadget->accessible_pressed() == 0) {
        state->lVal &= ~STATE_SYSTEM_PRESSED;
      }
    }
    return got;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override { return standard_->accSelect(how, child); }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
    return standard_->accLocation(x, y, w, h, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

  // IOleWindow: which window this object stands for (WindowFromAccessibleObject).
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override {
    if (!hwnd) return E_POINTER;
    *hwnd = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  // Private, so the object can only live on the heap and end through Release.
  ~NamedAccessible() { standard_->Release(); }

  const TGadget* Gadget() const {
    const TGadget* gadget = GadgetOf(hwnd_);
    // A gadget still registered for the window but no longer alive counts as gone.
    return gadget && gadget->alive() ? gadget : nullptr;
  }

  // Returns the text as a newly allocated BSTR, which the caller must free. An empty string is a
  // valid answer; a null result means the allocation failed.
  static HRESULT Answer(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(Widen(text).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  HWND hwnd_;
  IAccessible* standard_;
  // Starts at one for the creator, who must release it. Atomic, so the count stays right when
  // references are taken and dropped on different threads.
  std::atomic<ULONG> references_{1};
};

}  // namespace

bool AnswerGetObject(HWND hwnd, WPARAM w, LPARAM l, LRESULT& result) {
  // The object id is a 32-bit value. In a 64-bit LPARAM it may arrive as 0x00000000FFFFFFFC, which
  // would not equal OBJID_CLIENT (-4) directly; cutting it to a DWORD and then a LONG gives -4
  // either way. Whenever this function returns false, result is left untouched.
  if (static_cast<LONG>(static_cast<DWORD>(l)) != OBJID_CLIENT || !GadgetOf(hwnd)) return false;
  const Oleacc& oleacc = Library();
  if (!oleacc.create_std || !oleacc.lresult_from_object) return false;
  IAccessible* standard = nullptr;
  if (FAILED(oleacc.create_std(hwnd, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&standard))) || !standard)
    return false;
  // From here the wrapper owns the standard object, so there is no separate Release for it.
  auto* named = new NamedAccessible(hwnd, standard);
  // The answer holds its own reference (the caller's, once it takes the object); ours goes.
  result = oleacc.lresult_from_object(kIAccessible, w, static_cast<IAccessible*>(named));
  named->Release();
  return true;
}

void NameChanged(HWND hwnd) {
  // A null handle means there is no window to speak for, so nothing is announced. The event
  // carries no name; a listener asks get_accName for it.
  if (hwnd) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void StateChanged(HWND hwnd) {
  // Announces a change such as the pressed bit, which a listener then reads through get_accState.
  if (hwnd) NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void ValueChanged(HWND hwnd) {
  // For a slider, the listener's next get_accValue reads the gadget's value at that time, so
  // several quick changes may be heard as the last one.
  if (hwnd) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace raziz::ui::win32
