#include "appkit/ModalHold.h"

#include "appkit/WinApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The user-interface thread's holds, oldest first; a window may be held by
// several nested loops.
std::vector<const CModalHold*>& Holds()
{
    static std::vector<const CModalHold*> holds;
    return holds;
}

// The box holds waiting for their box, each with the level of sent messages
// at which it was made. The system disables a box's owner before it makes
// the box, which sends the owner WM_CANCELMODE and WM_ENABLE, and what they
// run (a released capture, say) may show a box or make a dialog first. That
// runs inside a sent message, a level deeper, while the box itself is made
// at the level of the call that shows it: so the sent messages in progress
// are counted while a hold waits, and each hold takes the first top-level
// dialog made at its own level.
struct SWaiting {
    CModalHold* hold;
    int level;
};
std::vector<SWaiting> g_waiting;
HHOOK g_createHook = nullptr;
HHOOK g_callHook = nullptr;
HHOOK g_returnHook = nullptr;
int g_level = 0;

LRESULT CALLBACK CountCall(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
        ++g_level;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CountReturn(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
        --g_level;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void Unhook(HHOOK& hook)
{
    if (hook != nullptr)
        ::UnhookWindowsHookEx(hook);
    hook = nullptr;
}

} // namespace

CModalHold::CModalHold(HWND window, HWND holder) : m_window(window), m_holder(holder)
{
    Begin(false);
}

CModalHold::CModalHold(HWND window, SystemBox) : m_window(window), m_holder(nullptr)
{
    Begin(true);
    if (m_window == nullptr)
        return;
    if (g_waiting.empty()) {
        const DWORD thread = ::GetCurrentThreadId();
        g_level = 0;
        g_createHook = ::SetWindowsHookExA(WH_CBT, &CModalHold::CatchBox, nullptr, thread);
        g_callHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountCall, nullptr, thread);
        g_returnHook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &CountReturn, nullptr, thread);
        if (g_createHook == nullptr || g_callHook == nullptr || g_returnHook == nullptr) {
            StopCatching();
            return;
        }
    }
    g_waiting.push_back({this, g_level});
}

void CModalHold::Begin(bool leaveToSystem)
{
    if (m_window == nullptr)
        return;
    Holds().push_back(this);
    if (!leaveToSystem)
        ::EnableWindow(m_window, FALSE);
    if (CWinApp* app = GetApp())
        app->UpdateWindowStates(leaveToSystem ? m_window : nullptr);
}

CModalHold::~CModalHold()
{
    const auto waiting =
        std::find_if(g_waiting.begin(), g_waiting.end(), [this](const SWaiting& each) { return each.hold == this; });
    if (waiting != g_waiting.end()) {
        g_waiting.erase(waiting);
        if (g_waiting.empty())
            StopCatching();
    }
    if (m_window == nullptr)
        return;
    std::vector<const CModalHold*>& holds = Holds();
    holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
    CWinApp* app = GetApp();
    if (::IsWindow(m_window))
        ::EnableWindow(m_window, (app ? app->WantsEnabled(m_window) : !IsHeld(m_window)) ? TRUE : FALSE);
    if (app)
        app->UpdateWindowStates();
}

LRESULT CALLBACK CModalHold::CatchBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const HWND made = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam)->lpcs;
        char name[8] = {};
        const auto waiting = std::find_if(g_waiting.rbegin(), g_waiting.rend(),
                                          [](const SWaiting& each) { return each.level == g_level; });
        if (waiting != g_waiting.rend() && (create->style & WS_CHILD) == 0 &&
            ::GetClassNameA(made, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0) {
            waiting->hold->m_holder = made;
            g_waiting.erase(std::next(waiting).base());
            if (g_waiting.empty())
                StopCatching();
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void CModalHold::StopCatching()
{
    g_waiting.clear();
    Unhook(g_createHook);
    Unhook(g_callHook);
    Unhook(g_returnHook);
}

bool CModalHold::IsHeld(HWND window)
{
    const std::vector<const CModalHold*>& holds = Holds();
    return std::any_of(holds.begin(), holds.end(), [window](const CModalHold* hold) { return hold->m_window == window; });
}

HWND CModalHold::InFrontOf(HWND window)
{
    const std::vector<const CModalHold*>& holds = Holds();
    // Each step goes to a newer hold, so the walk ends.
    for (auto from = holds.begin();;) {
        auto hold = std::find_if(std::make_reverse_iterator(holds.end()), std::make_reverse_iterator(from),
                                 [window](const CModalHold* each) {
                                     return each->m_window == window && each->m_holder != nullptr &&
                                            ::IsWindowVisible(each->m_holder);
                                 });
        if (hold == std::make_reverse_iterator(from))
            return window;
        window = (*hold)->m_holder;
        from = hold.base();
    }
}
