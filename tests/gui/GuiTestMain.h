// The GUI tests' entry: a toolkit application without a main window, with the settings
// store and the home folder in a temporary folder, toolkit assertions and unanswered
// dialogs turned into test failures, and log messages on standard error instead of
// message boxes. A test program registers its output formats, then runs its tests here.
#pragma once

namespace guitest {

// Runs the tests named on the command line (all by default); returns the exit status.
int RunGuiTests(int argc, char** argv);

}  // namespace guitest
