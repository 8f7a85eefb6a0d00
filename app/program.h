#pragma once

#include <functional>

class QDialog;

// The program from its first line to its end: the search for the game starts before the toolkit, so that
// it runs while Qt starts, then the window takes its answer. `beforeShow` sees the window just before it is
// shown, for the start-up benchmark, which must start exactly as the program does.
int ProgramMain(int argc, char* argv[], const std::function<void(QDialog&)>& beforeShow = {});
