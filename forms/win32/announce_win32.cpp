// A press's answers to a screen reader, as Windows programs announce what
// happened away from the focus (Narrator, NVDA, JAWS):
// - a live region: a STATIC of the form's own, shown but of no size (so
//   nothing of it is drawn) and last in z-order, whose live setting is
//   polite; its text becomes the answers, then EVENT_OBJECT_LIVEREGIONCHANGED
//   tells clients to read it (UI Automation's bridge from these events
//   raises LiveRegionChanged for it);
// - UI Automation's own notification, where the system has it (Windows 10
//   1709 and later), looked up at run time so Quillop.exe starts on
//   Windows 7 still (accessible_win32.cpp).
// Posted, as the memo's append is: the answers are spoken once the memo
// shows them.
#include <string>

#include "forms/win32/edit_text.h"
#include "forms/win32/win32_native.h"

namespace {

// EVENT_OBJECT_LIVEREGIONCHANGED (WinUser.h, Windows 8 and later headers).
constexpr DWORD kLiveRegionChanged = 0x8019;

HWND LiveRegionOf(NativeForm& native)
{
    if (native.liveRegion && IsWindow(native.liveRegion))
        return native.liveRegion;
    native.liveRegion = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                        native.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!native.liveRegion)
        return nullptr;
    SetWindowPos(native.liveRegion, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MarkLiveRegionPolite(native.liveRegion); // Wine answers E_NOTIMPL: the event goes out all the same
    return native.liveRegion;
}

} // namespace

void AnnouncePending(NativeForm& native)
{
    if (native.announcement.empty())
        return;
    const std::wstring text = std::move(native.announcement);
    native.announcement.clear();
    const HWND region = LiveRegionOf(native);
    if (!region)
        return;
    SetWindowTextW(region, text.c_str());
    NotifyWinEvent(kLiveRegionChanged, region, OBJID_CLIENT, CHILDID_SELF);
    RaiseAutomationNotification(native.hwnd, text);
}

namespace backend {

void AnnounceText(TForm& form, const std::string& text)
{
    NativeForm* native = form.NativeWindow();
    if (!native || !native->hwnd)
        return;
    // Lines read as lines: a line break between them, as the memo has.
    std::wstring wide;
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    if (!native->announcement.empty())
        native->announcement += L"\r\n";
    native->announcement += wide;
    PostMessageW(native->hwnd, kAnnounce, 0, 0);
}

} // namespace backend
