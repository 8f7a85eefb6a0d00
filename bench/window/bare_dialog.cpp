// The floor for the window's start-up: a plain QDialog with the same thirteen controls, the same
// geometry and captions, made from Qt's stock widgets, no form file and no file or registry work.
// Shows it and quits after its first paint.
#include "first_show.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class BareDialog : public QDialog {
public:
    BareDialog() {
        setWindowTitle(QStringLiteral("Korbo Client INI Copier"));
        setFixedSize(398, 169);
        options_.setGeometry(5, 2, 387, 131);
        copy_.setGeometry(243, 139, 71, 25);
        copy_.setDefault(true);
        close_.setGeometry(321, 139, 71, 25);
        connect(&close_, &QPushButton::clicked, this, &QDialog::reject);

        Place(path_, {11, 18});
        Place(files_, {11, 46});
        Place(version_, {11, 74});
        Place(result_, {11, 102});
        for (QLabel* panel : {&pathPanel_, &resultPanel_}) {
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        pathPanel_.setGeometry(109, 14, 269, 21);
        resultPanel_.setGeometry(109, 98, 269, 21);
        list_.setGeometry(109, 42, 204, 21);
        list_.addItem(QStringLiteral("KorboClient222.ini"));
        files_.setBuddy(&list_);
        versionEdit_.setGeometry(109, 70, 61, 21);
        versionEdit_.setReadOnly(true);
        upDown_.setGeometry(170, 70, 16, 21);
        upDown_.setRange(220, 500);
        upDown_.setValue(222);
        remove_.setGeometry(320, 42, 58, 21);
    }

private:
    static void Place(QLabel& label, QPoint position) {
        label.move(position);
        label.adjustSize();
    }

    // Members are destroyed before the dialog itself, and each leaves its parent as it goes.
    QGroupBox options_{this};
    QPushButton copy_{QStringLiteral("&Copy"), this};
    QPushButton close_{QStringLiteral("Close"), this};
    QLabel path_{QStringLiteral("System Path:"), &options_};
    QLabel pathPanel_{QStringLiteral(" C:\\UT\\System"), &options_};
    QLabel files_{QStringLiteral("&File to copy:"), &options_};
    QComboBox list_{&options_};
    QLabel version_{QStringLiteral("&Version to create:"), &options_};
    QLineEdit versionEdit_{QStringLiteral("222"), &options_};
    QSpinBox upDown_{&options_};
    QLabel result_{QStringLiteral("Result:"), &options_};
    QLabel resultPanel_{&options_};
    QPushButton remove_{QStringLiteral("&Remove"), &options_};
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    BareDialog dialog;
    const QuitAfterFirstPaint quit(&dialog);
    dialog.show();
    return QApplication::exec();
}
