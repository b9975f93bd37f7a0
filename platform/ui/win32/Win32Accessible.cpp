// The accessible object of a window of ours: the system's standard object with the control's
// role, name, description, states and default action in front.
#include "platform/ui/win32/Win32Accessible.h"

#include <oleacc.h>

#include <string>

#include "platform/ui/win32/Utf16.h"
#include "platform/ui/win32/Win32Peers.h"

namespace kwui::win32 {

namespace {

// MSAA names the window itself by the integer CHILDID_SELF, which is 0. A variant of another type
// or with another number means a child element, and the methods below leave those to the standard
// object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The caller owns the BSTR and frees it. The length is passed explicitly, so embedded zero
// characters survive, and empty text gives an empty BSTR with S_OK rather than null.
HRESULT Text(const std::string& text, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  std::wstring wide = Widen(text);
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A COM object: it is released through IUnknown::Release, never deleted through the interface,
// which (as every COM interface) has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PeerAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to standard: there is no AddRef here, and the destructor
  // gives that reference back.
  PeerAccessible(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three
    // identifiers.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidAccessible) {
      *out = static_cast<IAccessible*>(this);
      // A pointer handed out by QueryInterface carries its own reference, which the receiver
      // releases.
      AddRef();
      return S_OK;
    }
    // Other interfaces of the standard object (IEnumVARIANT for the children, ...) as it has
    // them.
    return standard_->QueryInterface(iid, out);
  }
  // Interlocked, as in Release, so that two threads changing the count at once lose no step.
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because references_ is gone after the delete, yet the count
    // must still be returned.
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: as the standard object answers.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* error, UINT* argument) override {
    return standard_->Invoke(id, iid, lcid, flags, params, result, error, argument);
  }

  // IAccessible: the control's own for the window itself, the standard object's otherwise.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // The peer is looked up afresh on each call and never stored, because a client may hold this
    // object longer than the window lives. The check comes before the choice of child, so a
    // vanished window gives the same error for children too.
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    // An empty name means the control gave none, and the standard object's answer then stands.
    if (IsSelf(child) && !peer->Accessibility().name.empty())
      return Text(peer->Accessibility().name, name);
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    if (IsSelf(child) && !peer->Accessibility().description.empty())
      return Text(peer->Accessibility().description, description);
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    // 0 stands for "no role of ours", which covers child elements as well as the kinds RoleOf
    // leaves open. The test for a null out pointer is needed only once the answer is written here.
    LONG mine = IsSelf(child) ? RoleOf(*peer) : 0;
    if (mine == 0) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = mine;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    // The standard object fills in the states first and ours are added with OR, so what it
    // reports, such as unavailable or focused, is kept. Assigning instead would wipe those bits.
    HRESULT hr = standard_->get_accState(child, state);
    // Only a VT_I4 variant holds state bits in lVal; anything else is passed on untouched, as are
    // failures and child elements.
    if (FAILED(hr) || !IsSelf(child) || state->vt != VT_I4) return hr;
    if (peer->Accessibility().role == AccessibleRole::kLink) state->lVal |= STATE_SYSTEM_LINKED;
    // Read from the window's style at each request, so a tab stop switched on or off later shows
    // in the next answer.
    if ((GetWindowLongW(window_, GWL_STYLE) & WS_TABSTOP) != 0)
      state->lVal |= STATE_SYSTEM_FOCUSABLE;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    // The same condition as in accDoDefaultAction; the two must stay alike, or an action would be
    // named that cannot be run, or the other way round.
    if (!IsSelf(child) || !peer->Pressable()) return standard_->get_accDefaultAction(child, action);
    return Text(peer->Accessibility().role == AccessibleRole::kLink ? "Jump" : "Press", action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const Win32ControlPeer* peer = Peer();
    if (peer == nullptr) return CO_E_OBJNOTCONNECTED;
    if (!IsSelf(child) || !peer->Pressable()) return standard_->accDoDefaultAction(child);
    // Disabling a window stops mouse and keyboard input but not posted messages, so the press has
    // to be refused here.
    if (!IsWindowEnabled(window_)) return E_FAIL;
    // S_OK says only that the message was queued. The press has not happened yet when this
    // returns, and it is lost if the window is destroyed first.
    return PostMessageW(window_, kPressLater, 0, 0) ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Not owned: the window can be destroyed while this object lives on, which is why Peer() tests
  // the handle.
  HWND window_;
  // Holds one reference, released in the destructor.
  IAccessible* standard_;
  // Starts at 1 for the creator, AnswerGetObject, which drops that reference when it is done.
  LONG references_ = 1;

  // Private, so that outside code cannot delete the object and has to go through Release.
  ~PeerAccessible() { standard_->Release(); }

  // The peer of the window, or null once it is gone.
  const Win32ControlPeer* Peer() const {
    return IsWindow(window_) ? Win32ControlPeer::FromWindow(window_) : nullptr;
  }

  // The role the control gives (0: the standard object's).
  static LONG RoleOf(const Win32ControlPeer& peer) {
    // A role the control asked for wins over its kind: a label with kLink is reported as a link,
    // not as static text. Only kDefault goes on to the second switch.
    switch (peer.Accessibility().role) {
      case AccessibleRole::kLink: return ROLE_SYSTEM_LINK;
      case AccessibleRole::kStatus: return ROLE_SYSTEM_ALERT;
      case AccessibleRole::kDefault: break;
    }
    switch (peer.Kind()) {
      case PeerKind::kPanel: return ROLE_SYSTEM_PANE;
      case PeerKind::kSpeedButton:
      case PeerKind::kButton: return ROLE_SYSTEM_PUSHBUTTON;
      case PeerKind::kLabel: return ROLE_SYSTEM_STATICTEXT;
      case PeerKind::kForm:
      case PeerKind::kMemo: break;  // the standard object knows these
    }
    return 0;
  }
};
#pragma GCC diagnostic pop

}  // namespace

bool AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  // Object identifiers are 32-bit and OBJID_CLIENT is negative, so the cast drops the upper half
  // of a 64-bit lParam before comparing.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT || Win32ControlPeer::FromWindow(window) == nullptr)
    return false;
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, kIidAccessible,
                                       reinterpret_cast<void**>(&standard))) ||
      standard == nullptr)
    return false;
  auto* mine = new PeerAccessible(window, standard);
  // The count goes from 1 to at least 2 here and the Release below takes off the creator's share.
  // If the call fails without keeping a reference, that Release brings it to 0 and frees both this
  // object and the standard one.
  answer = LresultFromObject(kIidAccessible, wParam, static_cast<IAccessible*>(mine));
  mine->Release();  // LresultFromObject holds its own reference
  // Success is a positive value; an error code comes back negative and makes this false.
  return answer > 0;
}

}  // namespace kwui::win32
