// The one thing the explorer needs from the platform.
#pragma once

// True when standard input is a terminal (a console on Windows), where a
// learner types and a prompt helps; false for a file or a pipe.
bool inputIsTerminal();
