/*
 * Drives a real TfrmMain from a test: writes the registry value and the files, opens the window,
 * feeds it input and reads its controls back. Folder and files come before Open, and the helpers
 * that touch a control come after it. The input helpers run Pump before they return, so a test can
 * look at the outcome at once. Pump offers messages to the window's HandleDialogMessage first and
 * notes WM_QUIT in quit and quitCode. Press also sets a keyboard hook, which tells it through two
 * thread-local variables that the last key has come up.
 */
#include "window_fixture.h"

#include "main_window/win32/WindowDC.h"

#include <array>
#include <commctrl.h>
#include <stdexcept>
#include <utility>

namespace win32_window_test {

namespace {

// A hook procedure takes no pointer to the test, so Press and OnKey share these two. The hook runs
// on the thread it was set for, which makes thread-local storage enough.
thread_local WORD awaitedKey = 0;
thread_local bool keyReleased = false;

// Runs as Pump takes a key message off the queue, before that message is dispatched. HC_ACTION
// means the message is really being removed, not just looked at.
LRESULT CALLBACK OnKey(int code, WPARAM wParam, LPARAM lParam) {
    // Bit 31: the key is being released.
    if (code == HC_ACTION && wParam == awaitedKey && (static_cast<ULONG_PTR>(lParam) & 0x80000000U) != 0) {
        keyReleased = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INPUT KeyInput(WORD key, bool up, bool extended) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The scan code travels in the key message beside the virtual key, so it is filled in to match
    // what a keyboard would send.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0U) | (extended ? KEYEVENTF_EXTENDEDKEY : 0U);
    return input;
}

} // namespace

std::string Text(HWND window) {
    // One more than the length, for the terminating null. GetWindowTextLengthA may report more
    // than the text has, so the string is cut to what was really copied; an empty text ends as an
    // empty string.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string WideText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return win32_test::Utf8(text);
}

// `done` is asked before the deadline, so a condition that holds already gives true even with 0
// milliseconds. Messages are dispatched directly here, without the dialog step that Pump makes.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Wakes on input, or after 10 ms: `done` may turn true without a message reaching this
        // thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void WindowTest::SetUp() {
    ASSERT_TRUE(key.Usable())
        << "the game's registry key exists already; this suite needs a throwaway prefix";
}

// The window goes first and Pump takes what its end left in the queue; only then is the list of
// boxes complete.
void WindowTest::TearDown() {
    window.reset();
    Pump();
    for (const TShownBox& box : boxes.Shown()) {
        EXPECT_FALSE(box.ignoredTheAnswer) << "the box \"" << box.text << "\" ignored its answer";
    }
}

void WindowTest::SetFolderValue(const std::string& folder) {
    key.Write(KEY_WOW64_32KEY, {win32_test::StringValue("Folder", folder)});
}

// Once per test: CreateDirectoryA fails for a folder that exists, and a second call throws.
void WindowTest::MakeSystemFolder() {
    SetGameFolder();
    if (!CreateDirectoryA(SystemPath().c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + SystemPath());
    }
}

void WindowTest::AddFile(const std::string& name, std::string_view text) const {
    win32_test::WriteBytes(PathOf(name), text);
}

bool WindowTest::Exists(const std::string& name) const {
    return GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string WindowTest::Read(const std::string& name) const {
    return win32_test::ReadBytes(PathOf(name));
}

void WindowTest::Open() {
    window = std::make_unique<TfrmMain>();
    window->Show();
    Pump();
    // SendInput types into the foreground window, so the keys of Press would go elsewhere before
    // this holds.
    ASSERT_TRUE(WaitFor([this] { return GetForegroundWindow() == window->Handle(); }))
        << "the window did not become the foreground window";
}

void WindowTest::Pump() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            quitCode = message.wParam;
            // WM_QUIT is noted, not obeyed: the rest of the queue is still handled, and the test
            // goes on.
            continue;
        }
        if (!window || !window->HandleDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// Press('C', {VK_MENU}) sends four events: Alt down, C down, C up, Alt up.
void WindowTest::Press(WORD vk, std::initializer_list<WORD> modifiers, bool extended) {
    std::vector<INPUT> inputs;
    for (const WORD modifier : modifiers) {
        inputs.push_back(KeyInput(modifier, false, false));
    }
    inputs.push_back(KeyInput(vk, false, extended));
    inputs.push_back(KeyInput(vk, true, extended));
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        inputs.push_back(KeyInput(*modifier, true, false));
    }
    // The first modifier is released last, so its release marks the end; without modifiers it is
    // the key's own. For Alt+C that is VK_MENU.
    awaitedKey = modifiers.size() == 0 ? vk : *modifiers.begin();
    keyReleased = false;
    // Held by a unique_ptr so that the hook also goes when an assertion below returns early.
    const std::unique_ptr<HHOOK__, decltype(&UnhookWindowsHookEx)> hook(
        SetWindowsHookExA(WH_KEYBOARD, OnKey, nullptr, GetCurrentThreadId()), &UnhookWindowsHookEx);
    // One call for all events, so that no other input gets between a modifier and its key.
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    const ULONGLONG deadline = GetTickCount64() + 5000;
    // A window that closes on the key takes no further keys: its release goes elsewhere.
    const auto handled = [this] { return keyReleased || !window || IsWindow(window->Handle()) == FALSE; };
    while (!handled() && GetTickCount64() < deadline) {
        Pump();
        if (!handled()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    Pump();
    ASSERT_TRUE(handled()) << "the keys never arrived";
}

// With TRUE as lParam, WM_NEXTDLGCTL takes wParam as the handle of the control to focus, not as a
// direction.
void WindowTest::FocusOn(HWND control) {
    // As Tab moves it, so that a button taking the focus becomes the one Enter clicks.
    SendMessageA(window->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    Pump();
    ASSERT_EQ(GetFocus(), control);
}

std::string WindowTest::FocusName() const {
    const HWND focus = GetFocus();
    const std::pair<HWND, const char*> controls[] = {
        {window->btnCopy, "btnCopy"},         {window->btnClose, "btnClose"},
        {window->cmbINIFiles, "cmbINIFiles"}, {window->edtVersion, "edtVersion"},
        {window->udVersion, "udVersion"},     {window->btnDelete, "btnDelete"},
    };
    for (const auto& [control, name] : controls) {
        if (control == focus) {
            return name;
        }
    }
    // Empty when no window of this thread has the focus, a fixed text when one has it that is not
    // in the table.
    return focus == nullptr ? "" : "(another window)";
}

void WindowTest::Click(HWND button) {
    SendMessageA(button, BM_CLICK, 0, 0);
    Pump();
}

// For 223 the position becomes 222 and the click makes it 223, so the window hears of the change
// as from a user. `version` has to be above the lower limit, as the position cannot go below that.
void WindowTest::SetVersion(int version) {
    // Set one below, then one click on the upper arrow.
    SendMessageA(window->udVersion, UDM_SETPOS32, 0, version - 1);
    ClickArrow(true);
}

void WindowTest::ClickArrow(bool up) {
    RECT area{};
    GetClientRect(window->udVersion, &area);
    // A quarter down lies on the upper arrow, three quarters down on the lower one: with a height
    // of 21, y is 5 or 15.
    const LPARAM point = MAKELPARAM(area.right / 2, up ? area.bottom / 4 : area.bottom * 3 / 4);
    PostMessageA(window->udVersion, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(window->udVersion, WM_LBUTTONUP, 0, point);
    Pump();
}

std::vector<std::string> WindowTest::Items() const {
    std::vector<std::string> items;
    const auto count = SendMessageA(window->cmbINIFiles, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::array<char, MAX_PATH> item{};
        const auto length = SendMessageA(window->cmbINIFiles, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                         reinterpret_cast<LPARAM>(item.data()));
        // CB_GETLBTEXT returns the length without the null, which gives the string its exact size.
        items.emplace_back(item.data(), static_cast<std::size_t>(length));
    }
    return items;
}

// CB_ERR, -1, when nothing is selected.
int WindowTest::Selection() const {
    return static_cast<int>(SendMessageA(window->cmbINIFiles, CB_GETCURSEL, 0, 0));
}

std::vector<COLORREF> Painted(HWND control) {
    RECT area{};
    GetClientRect(control, &area);
    const main_window::win32::TWindowDC screen(nullptr);
    const std::unique_ptr<HDC__, decltype(&DeleteDC)> memory(CreateCompatibleDC(screen.Get()), &DeleteDC);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    const std::unique_ptr<HBITMAP__, decltype(&DeleteObject)> bitmap(
        CreateCompatibleBitmap(screen.Get(), area.right, area.bottom), &DeleteObject);
    HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
    PrintWindow(control, memory.get(), PW_CLIENTONLY);
    std::vector<COLORREF> pixels;
    // The pixel at x, y lands at index x * height + y, which BackgroundOf relies on.
    for (int x = 0; x < area.right; ++x) {
        for (int y = 0; y < area.bottom; ++y) {
            pixels.push_back(GetPixel(memory.get(), x, y));
        }
    }
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back before the
    // unique_ptr frees it.
    SelectObject(memory.get(), previous);
    return pixels;
}

COLORREF WindowTest::BackgroundOf(HWND control) const {
    RECT area{};
    GetClientRect(control, &area);
    // Near the right edge, clear of the text, half way down.
    const std::vector<COLORREF> pixels = Painted(control);
    const auto column = static_cast<std::size_t>(area.right - 3);
    const auto height = static_cast<std::size_t>(area.bottom);
    // With a client area of 200 by 20, column 197 and row 10 give index 197 * 20 + 10 = 3950.
    return pixels[column * height + height / 2];
}

} // namespace win32_window_test
