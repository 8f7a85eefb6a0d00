/*
 * Checks how an error message becomes the text of a message box. A table feeds ErrorBoxText
 * messages with different last characters, and a separate test follows an exception through
 * ShowException to the box recorded by MessageBoxes, where title, icon and finished text are
 * compared.
 */
#include "main_window/qt/ErrorDisplay.h"
#include "message_boxes.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

struct FullStopRow {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const FullStopRow& row, std::ostream* out) {
    *out << row.name;
}

class ErrorBoxTextTest : public ::testing::TestWithParam<FullStopRow> {};

TEST_P(ErrorBoxTextTest, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message).toStdString(), GetParam().shown);
}

// The last character decides: above '.' (0x2E) a full stop is added, otherwise the text stays as
// it is. So '/' (0x2F) and '5' (0x35) gain one, while the quote (0x27), '!' (0x21) and ',' (0x2C)
// do not. The eight-bit row ends in byte 0xA9, which would sort below '.' if it were compared as a
// negative char.
INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorBoxTextTest,
    ::testing::Values(FullStopRow{"FileNameGainsOne", "Cannot open file C:\\UT\\System\\KorboClient222.ini",
                                  "Cannot open file C:\\UT\\System\\KorboClient222.ini."},
                      FullStopRow{"LetterGainsOne", "Stream write error", "Stream write error."},
                      FullStopRow{"DigitGainsOne", "Error 5", "Error 5."},
                      FullStopRow{"SlashGainsOne", "Cannot create file /tmp/", "Cannot create file /tmp/."},
                      FullStopRow{"QuoteKeepsItsEnd", "Invalid data type for 'Folder'",
                                  "Invalid data type for 'Folder'"},
                      FullStopRow{"ExclamationKeepsItsEnd", "Cannot read UT path from Registry!",
                                  "Cannot read UT path from Registry!"},
                      FullStopRow{"FullStopKeepsItsEnd", "Done.", "Done."},
                      FullStopRow{"CommaKeepsItsEnd", "one,", "one,"},
                      FullStopRow{"EightBitCharacterGainsOne", "Cannot open file C:\\Spi\xc3\xa9",
                                  "Cannot open file C:\\Spi\xc3\xa9."},
                      FullStopRow{"EmptyStaysEmpty", "", ""}),
    [](const auto& row) { return row.param.name; });

TEST(ShowException, ShowsTheMessageUnderTheApplicationTitleWithTheErrorIcon) {
    const QString saved = ApplicationTitle();
    SetApplicationTitle("Korbo Client INI Copier");
    test_support::MessageBoxes boxes;
    boxes.AnswerWithKey(Qt::Key_Return);
    ShowException(std::runtime_error("Cannot create file C:\\UT\\System\\KorboClient223.ini"));
    // The title outlives this test, so it is put back before the first ASSERT, which leaves the
    // function at once when it fails.
    SetApplicationTitle(saved);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.title, "Korbo Client INI Copier");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, "Cannot create file C:\\UT\\System\\KorboClient223.ini.");
}

} // namespace
