#include "window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::WindowTest;

std::string AccessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(kind).toStdString() : "(no accessible interface)";
}

// What a screen reader announces for each control: the caption of the label beside it, without the colon
// and the accelerator mark, or the button's own caption.
struct NameRow {
    const char* control;
    const char* name;
};

void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.control << " -> \"" << row.name << '"';
}

class AccessibleNameTest : public WindowTest, public ::testing::WithParamInterface<NameRow> {};

TEST_P(AccessibleNameTest, IsTheCaptionOfItsLabel) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(AccessibleText(control, QAccessible::Name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleNameTest,
                         ::testing::Values(NameRow{"pnlUTPath", "System Path"},
                                           NameRow{"edtVersion", "Version to create"},
                                           NameRow{"udVersion", "Version to create"},
                                           NameRow{"pnlResult", "Result"}, NameRow{"btnDelete", "Remove"},
                                           NameRow{"btnCopy", "Copy"}, NameRow{"btnClose", "Close"}),
                         [](const auto& row) { return std::string(row.param.control); });

// Qt names a drop-down list after its current item on Linux and gives its caption through the label
// relation instead, which screen readers there announce before the item; elsewhere the name is the caption.
class FileListAccessibilityTest : public WindowTest {};

TEST_F(FileListAccessibilityTest, IsAnnouncedWithItsCaption) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
#ifdef Q_OS_UNIX
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->cmbINIFiles);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> labels;
    for (const auto& [label, relation] : list->relations(QAccessible::Label)) {
        labels.push_back(label->text(QAccessible::Name).toStdString());
    }
    EXPECT_EQ(labels, std::vector<std::string>{"File to copy:"});
#else
    EXPECT_EQ(AccessibleText(window->cmbINIFiles, QAccessible::Name), "File to copy");
#endif
}

// Named after their labels, the panels must still tell what they show.
class PanelAccessibilityTest : public WindowTest {};

TEST_F(PanelAccessibilityTest, DescribesWhatThePanelShows) {
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini");
    Open();
    // On Linux the tooltip follows: where the folder is on this computer and whose registry named it.
    const std::string host = std::filesystem::canonical(prefix.DriveC()).string() + "/UT/System";
    const std::string tip = "System folder on this computer: " + host +
                            "\nFound in: registry, this computer, of the Wine prefix " +
                            prefix.Root().string() + " (named by WINEPREFIX)";
    EXPECT_EQ(window->pnlUTPath->toolTip().toStdString(), tip);
    EXPECT_EQ(AccessibleText(window->pnlUTPath, QAccessible::Description), " C:\\UT\\System\n" + tip);
    EXPECT_EQ(AccessibleText(window->pnlResult, QAccessible::Description), " KorboClient222.ini");

    StepVersion(+1);
    EXPECT_EQ(AccessibleText(window->pnlResult, QAccessible::Description), " KorboClient223.ini");
}

} // namespace
