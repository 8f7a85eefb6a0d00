// Every caption of the window in every language fits its control at the window's fixed size, measured with
// the toolkit's own text metrics: a label ends before the control it names, a button's caption inside the
// button's content area, a panel's text inside its frame.
#include "main_window/rules/Captions.h"
#include "main_window/rules/Texts.h"
#include "window_fixture.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace {

using test_support::WindowTest;

// Room a label leaves before the control it names.
constexpr int kLabelGap = 4;

int TextWidth(const QWidget& widget, QString text) {
    text.remove(QLatin1Char('&'));
    return widget.fontMetrics().horizontalAdvance(text);
}

int ContentWidth(QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

class WindowTextsTest : public WindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override { main_window::ChooseLanguage({GetParam()}); }
    void TearDown() override { main_window::ChooseLanguage({}); }
};

TEST_P(WindowTextsTest, EveryCaptionFitsItsControl) {
    Open();
    ASSERT_EQ(window->size(), QSize(398, 169));
    QString measured;
    for (auto [label, partner] : {std::pair<QLabel*, QWidget*>{window->lblPath, window->pnlUTPath},
                                  {window->lblFiles, window->cmbINIFiles},
                                  {window->lblVersion, window->edtVersion},
                                  {window->lblResult, window->pnlResult}}) {
        const int right = label->x() + TextWidth(*label, label->text());
        EXPECT_LE(right + kLabelGap, partner->x()) << label->text().toStdString();
        measured += QStringLiteral("%1 %2/%3; ")
                        .arg(label->text())
                        .arg(right - label->x())
                        .arg(partner->x() - label->x());
    }
    for (QPushButton* button : {window->btnDelete, window->btnCopy, window->btnClose}) {
        const int width = TextWidth(*button, button->text());
        EXPECT_LE(width, ContentWidth(*button)) << button->text().toStdString();
        measured += QStringLiteral("%1 %2/%3; ").arg(button->text()).arg(width).arg(ContentWidth(*button));
    }
    // With no game, the path panel says so; after a copy the result panel names the file, at the widest
    // version.
    const int panelRoom = window->pnlUTPath->contentsRect().width();
    EXPECT_LE(TextWidth(*window->pnlUTPath, window->pnlUTPath->text()), panelRoom);
    const QString created =
        QString::fromStdString(main_window::Inserted(main_window::Tr("%s created"), " KorboClient500.ini"));
    EXPECT_LE(TextWidth(*window->pnlResult, created), window->pnlResult->contentsRect().width())
        << created.toStdString();
    measured += QStringLiteral("panels %1, %2 of %3")
                    .arg(TextWidth(*window->pnlUTPath, window->pnlUTPath->text()))
                    .arg(TextWidth(*window->pnlResult, created))
                    .arg(panelRoom);
    RecordProperty("measured", measured.toStdString());
}

std::vector<std::string> Languages() {
    std::vector<std::string> languages = main_window::CatalogueLanguages();
    languages.insert(languages.begin(), "en");
    return languages;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsTest, ::testing::ValuesIn(Languages()),
                         [](const auto& row) { return row.param; });

} // namespace
