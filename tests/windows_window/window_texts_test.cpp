// Every caption of the window in every language fits its control at the window's fixed size, measured with
// the window's own fonts through GDI; and every letter of every caption has a glyph in the font it is drawn
// with, so that Russian and Greek do not show as boxes.
#include "main_window/rules/Texts.h"
#include "main_window/win32/AnsiText.h"
#include "main_window/win32/MessageParams.h"
#include "main_window/win32/WindowDC.h"
#include "platform/ui_language.h"
#include "window_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using win32_window_test::WideText;
using win32_window_test::WindowTest;

// Room a label leaves before the control it names, and a button's caption before its edges.
constexpr int kLabelGap = 4;
constexpr int kButtonMargin = 3;

HFONT FontOf(HWND control) {
    return main_window::win32::ParamAs<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The width of `text` in the control's font, an ampersand drawn as the access key's underline.
int TextWidth(HWND control, const std::wstring& text) {
    const main_window::win32::TWindowDC dc(control, FontOf(control));
    RECT area{};
    DrawTextW(dc.Get(), text.c_str(), -1, &area, DT_CALCRECT | DT_SINGLELINE);
    return area.right;
}

bool HasEveryGlyph(HWND control, const std::wstring& text) {
    const main_window::win32::TWindowDC dc(control, FontOf(control));
    std::vector<WORD> glyphs(text.size());
    const DWORD found = GetGlyphIndicesW(dc.Get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                         GGI_MARK_NONEXISTING_GLYPHS);
    return found != GDI_ERROR && std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

std::wstring Caption(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

int ClientWidth(HWND control) {
    RECT inside{};
    GetClientRect(control, &inside);
    return inside.right;
}

class WindowTextsTest : public WindowTest, public ::testing::WithParamInterface<std::string> {
public:
    void SetUp() override {
        WindowTest::SetUp();
        main_window::ChooseLanguage({GetParam()}, platform::SystemTextFromUtf8);
    }
    void TearDown() override {
        main_window::ChooseLanguage({});
        WindowTest::TearDown();
    }
};

TEST_P(WindowTextsTest, EveryCaptionFitsItsControlInAFontThatHasItsLetters) {
    // No game: the path panel says so.
    Open();
    const int dpi = window->Dpi();
    const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, USER_DEFAULT_SCREEN_DPI); };
    RECT client{};
    GetClientRect(window->Handle(), &client);
    ASSERT_EQ(client.right, scale(398));
    ASSERT_EQ(client.bottom, scale(169));
    std::string measured;
    for (HWND label : {window->lblPath, window->lblFiles, window->lblVersion, window->lblResult}) {
        const std::wstring text = Caption(label);
        SCOPED_TRACE(WideText(label));
        RECT place{};
        GetWindowRect(label, &place);
        MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&place), 2);
        const int width = TextWidth(label, text);
        EXPECT_LE(place.left + width + scale(kLabelGap), scale(5) + scale(109));
        EXPECT_TRUE(HasEveryGlyph(label, text));
        measured += WideText(label) + " " + std::to_string(width) + "/" + std::to_string(scale(98)) + "; ";
    }
    for (HWND button : {window->btnDelete, window->btnCopy, window->btnClose}) {
        const std::wstring text = Caption(button);
        SCOPED_TRACE(WideText(button));
        const int width = TextWidth(button, text);
        EXPECT_LE(width + 2 * scale(kButtonMargin), ClientWidth(button));
        EXPECT_TRUE(HasEveryGlyph(button, text));
        measured += WideText(button) + " " + std::to_string(width) + "/" +
                    std::to_string(ClientWidth(button) - 2 * scale(kButtonMargin)) + "; ";
    }
    const std::wstring path = Caption(window->pnlUTPath);
    EXPECT_LT(TextWidth(window->pnlUTPath, path), ClientWidth(window->pnlUTPath));
    EXPECT_TRUE(HasEveryGlyph(window->pnlUTPath, path));
    // After a copy the result panel names the file, at the widest version.
    const std::wstring created = main_window::win32::Widen(
        main_window::Inserted(main_window::Tr("%s created"), " KorboClient500.ini"));
    EXPECT_LT(TextWidth(window->pnlResult, created), ClientWidth(window->pnlResult));
    EXPECT_TRUE(HasEveryGlyph(window->pnlResult, created));
    measured += "panels " + std::to_string(TextWidth(window->pnlUTPath, path)) + ", " +
                std::to_string(TextWidth(window->pnlResult, created)) + " of " +
                std::to_string(ClientWidth(window->pnlResult));
    RecordProperty("measured", measured);
}

std::vector<std::string> Languages() {
    std::vector<std::string> languages = main_window::CatalogueLanguages();
    languages.insert(languages.begin(), "en");
    return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsTest, ::testing::ValuesIn(Languages()),
                         [](const auto& row) { return row.param; });

} // namespace
