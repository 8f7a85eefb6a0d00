// The program's start as window_start.cpp makes it, ended once the window shows the game's files.
#include "app/program.h"
#include "game_shown.h"

#include <QDialog>
#include <memory>

int main(int argc, char* argv[]) {
    std::unique_ptr<QuitOnceGameShown> quit;
    return ProgramMain(argc, argv,
                       [&quit](QDialog& window) { quit = std::make_unique<QuitOnceGameShown>(&window); });
}
