// The window's start-up as the program does it: the program's own entry (the search started before the
// toolkit, the toolkit, the icon, the window with the search's answer), ended after the window's first paint.
#include "app/program.h"
#include "first_show.h"

#include <QDialog>
#include <memory>

int main(int argc, char* argv[]) {
    std::unique_ptr<QuitAfterFirstPaint> quit;
    return ProgramMain(argc, argv,
                       [&quit](QDialog& window) { quit = std::make_unique<QuitAfterFirstPaint>(&window); });
}
