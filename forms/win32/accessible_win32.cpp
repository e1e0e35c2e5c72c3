// What assistive technology (a screen reader, through Microsoft Active
// Accessibility) learns of our controls. The standard controls already
// answer with their roles, states and values; what they cannot know is
// what the layout says beyond the captions: each memo's name, each button's
// description, and that the credit strip is a link that opens a page.
//
// The routes Windows offers, and what Wine (8.0) makes of them:
// - a label just before an edit control in z-order names it: names only,
//   and the z-order is the tab order's here (Wine follows the rule);
// - dynamic annotation, IAccPropServices::SetHwndPropStr: names,
//   descriptions and roles, but Wine's answers E_NOTIMPL;
// - answering WM_GETOBJECT with an object of our own (How WM_GETOBJECT
//   Works, Win32 docs), which both honour. That is the route here: the
//   system's own object for the control, with our answers in front of it.
//
// oleacc and COM are loaded when a client first asks, so a program that no
// screen reader reads pays nothing for them.
#include <string>

#include <oleacc.h>

#include "forms/caption_text.h"
#include "forms/win32/edit_text.h"
#include "forms/win32/win32_native.h"

namespace {

using CreateStdAccessibleObjectFn = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using SysAllocStringFn = BSTR(WINAPI*)(const OLECHAR*);
using CoInitializeExFn = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFn = void(WINAPI*)();
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
using SysFreeStringFn = void(WINAPI*)(BSTR);
// uiautomationcore's, with the provider as the IUnknown it is.
using UiaHostProviderFromHwndFn = HRESULT(WINAPI*)(HWND, IUnknown**);
using UiaRaiseNotificationEventFn = HRESULT(WINAPI*)(IUnknown*, int kind, int processing, BSTR text, BSTR activity);

// The system's accessibility calls, from its own folder only.
struct AccessibilityApi {
    bool tried = false, ready = false;
    CreateStdAccessibleObjectFn createStdAccessibleObject = nullptr;
    LresultFromObjectFn lresultFromObject = nullptr;
    SysAllocStringFn sysAllocString = nullptr;
    CoUninitializeFn coUninitialize = nullptr;
    CoCreateInstanceFn coCreateInstance = nullptr;
    SysFreeStringFn sysFreeString = nullptr;
    bool comInitialized = false;
    // UI Automation's notification: Windows 10 1709 and later only.
    bool automationTried = false;
    UiaHostProviderFromHwndFn hostProviderFromHwnd = nullptr;
    UiaRaiseNotificationEventFn raiseNotificationEvent = nullptr;
};

AccessibilityApi& Api()
{
    static AccessibilityApi* const api = new AccessibilityApi; // never destroyed: clients may outlive statics
    return *api;
}

template <class F>
F Proc(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Loads what answering needs and enters COM's single-threaded apartment on
// this, the window thread, which marshals our objects to other processes.
bool ApiReady()
{
    AccessibilityApi& api = Api();
    if (api.tried)
        return api.ready;
    api.tried = true;
    const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
    const HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
    const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
    api.createStdAccessibleObject = Proc<CreateStdAccessibleObjectFn>(oleacc, "CreateStdAccessibleObject");
    api.lresultFromObject = Proc<LresultFromObjectFn>(oleacc, "LresultFromObject");
    api.sysAllocString = Proc<SysAllocStringFn>(oleaut, "SysAllocString");
    const auto coInitializeEx = Proc<CoInitializeExFn>(ole, "CoInitializeEx");
    api.coUninitialize = Proc<CoUninitializeFn>(ole, "CoUninitialize");
    api.coCreateInstance = Proc<CoCreateInstanceFn>(ole, "CoCreateInstance");
    api.sysFreeString = Proc<SysFreeStringFn>(oleaut, "SysFreeString");
    if (!api.createStdAccessibleObject || !api.lresultFromObject || !api.sysAllocString || !coInitializeEx ||
        !api.coUninitialize || !api.coCreateInstance || !api.sysFreeString)
        return false;
    // S_FALSE: already in an apartment of this kind, still to be balanced.
    // A thread already in another kind of apartment serves from that one.
    const HRESULT entered = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    api.comInitialized = SUCCEEDED(entered);
    api.ready = SUCCEEDED(entered) || entered == RPC_E_CHANGED_MODE;
    return api.ready;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object for the control with the layout's texts in front:
// every question goes to the system's object except those about the
// control itself that the layout answers. The control is looked up by its
// window on each call, so an object a client keeps after the control is
// gone answers as the system's object then does, and reaches nothing freed.
class AccessibleControl final : public IAccessible {
public:
    AccessibleControl(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch: clients of IAccessible call its methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: the layout's answers.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        const TControl* control = IsSelf(child) ? Control() : nullptr;
        if (control && !control->AccessibleName().empty())
            return Text(control->AccessibleName(), name);
        // A link is named by the words it shows, ampersands as they are shown.
        if (control && control->IsLink())
            return Text(ShownCaptionOf(control->Caption()).text, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        const TControl* control = IsSelf(child) ? Control() : nullptr;
        if (control && !control->AccessibleDescription().empty())
            return Text(control->AccessibleDescription(), description);
        return standard_->get_accDescription(child, description);
    }
    // What the control is: Windows' own object says so for a button, but
    // Wine's calls every button a client area, with no default action.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        const Kind kind = KindOf(child);
        if (kind == Kind::Other)
            return standard_->get_accRole(child, role);
        if (!role)
            return E_POINTER;
        role->vt = VT_I4;
        role->lVal = kind == Kind::Link ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT result = standard_->get_accState(child, state);
        // The strip never takes the focus, whatever Wine's object says of a static.
        if (SUCCEEDED(result) && state && state->vt == VT_I4 && KindOf(child) == Kind::Link)
            state->lVal = (state->lVal | STATE_SYSTEM_LINKED) & ~STATE_SYSTEM_FOCUSABLE;
        return result;
    }
    // The names Windows gives these actions (Default Action property, Win32 docs).
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        switch (KindOf(child)) {
        case Kind::Link: return Text("Jump", action);
        case Kind::Button: return Text("Press", action);
        case Kind::Other: break;
        }
        return standard_->get_accDefaultAction(child, action);
    }
    // Posted, so the client's call returns before the handler runs, as
    // Windows does it for its own buttons; then it is a click like any other.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        switch (KindOf(child)) {
        case Kind::Link: return PostMessageW(hwnd_, kAccessibleClick, 0, 0) ? S_OK : E_FAIL;
        case Kind::Button: return PostMessageW(hwnd_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
        case Kind::Other: break;
        }
        return standard_->accDoDefaultAction(child);
    }

    // IAccessible: the system's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    ~AccessibleControl() { standard_->Release(); }

    const TControl* Control() const
    {
        const NativeControl* native = IsWindow(hwnd_) ? NativeOf(hwnd_) : nullptr;
        return native && native->hwnd == hwnd_ ? native->control : nullptr;
    }
    // What this object answers for itself beyond the texts.
    enum class Kind { Link, Button, Other };
    Kind KindOf(const VARIANT& child) const
    {
        const TControl* control = IsSelf(child) ? Control() : nullptr;
        if (!control)
            return Kind::Other;
        if (control->IsLink())
            return Kind::Link;
        return control->Native()->kind == NativeControl::Button ? Kind::Button : Kind::Other;
    }
    static HRESULT Text(const std::string& text, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = Api().sysAllocString(Widen(text).c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    ULONG references_ = 1;
    HWND hwnd_;
    IAccessible* standard_;
};

} // namespace

LRESULT AccessibleObjectFor(NativeControl& native, WPARAM wParam, LPARAM lParam)
{
    // Compared as a DWORD (WM_GETOBJECT, Win32 docs): other ids are other
    // parts of the window (its frame, its scroll bars) or other clients'.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || !ApiReady())
        return 0;
    AccessibilityApi& api = Api();
    IAccessible* standard = nullptr;
    if (FAILED(api.createStdAccessibleObject(native.hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&standard))) ||
        !standard)
        return 0;
    // A new object each time; the reference LresultFromObject takes is the
    // client's (LresultFromObject, Win32 docs).
    auto* object = new AccessibleControl(native.hwnd, standard);
    const LRESULT result = api.lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    object->Release();
    return result > 0 ? result : 0;
}

bool MarkLiveRegionPolite(HWND hwnd)
{
    if (!ApiReady())
        return false;
    // CLSID_AccPropServices, IID_IAccPropServices (oleacc.h), and
    // LiveSetting_Property_GUID (UIAutomationCoreApi.h), whose value
    // Polite is 1.
    static const GUID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
    static const GUID kIAccPropServices = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
    static const GUID kLiveSetting = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
    IAccPropServices* services = nullptr;
    if (FAILED(Api().coCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices,
                                      reinterpret_cast<void**>(&services))) ||
        !services)
        return false;
    VARIANT polite;
    polite.vt = VT_I4;
    polite.lVal = 1;
    const HRESULT set = services->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSetting, polite);
    services->Release();
    return SUCCEEDED(set);
}

void RaiseAutomationNotification(HWND hwnd, const std::wstring& text)
{
    if (!ApiReady())
        return;
    AccessibilityApi& api = Api();
    if (!api.automationTried) {
        api.automationTried = true;
        const HMODULE core = LoadSystemLibrary(L"uiautomationcore.dll");
        api.hostProviderFromHwnd = Proc<UiaHostProviderFromHwndFn>(core, "UiaHostProviderFromHwnd");
        api.raiseNotificationEvent = Proc<UiaRaiseNotificationEventFn>(core, "UiaRaiseNotificationEvent");
    }
    IUnknown* provider = nullptr;
    if (!api.hostProviderFromHwnd || !api.raiseNotificationEvent ||
        FAILED(api.hostProviderFromHwnd(hwnd, &provider)) || !provider)
        return;
    // NotificationKind_ActionCompleted, NotificationProcessing_All: said
    // after what is being said, none left out (UIAutomationCore.h).
    constexpr int kActionCompleted = 2, kAll = 2;
    const BSTR spoken = api.sysAllocString(text.c_str());
    const BSTR activity = api.sysAllocString(L"Quillop.Answers");
    if (spoken && activity)
        api.raiseNotificationEvent(provider, kActionCompleted, kAll, spoken, activity);
    api.sysFreeString(spoken);
    api.sysFreeString(activity);
    provider->Release();
}

void FinalizeAccessibility()
{
    AccessibilityApi& api = Api();
    if (api.comInitialized)
        api.coUninitialize();
    api.comInitialized = false;
    api.tried = api.ready = false; // an application made again enters COM again
    api.automationTried = false;
}
