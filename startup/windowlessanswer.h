#pragma once

#include <functional>
#include <optional>

class QCommandLineParser;

// --help and --version need no window system, so they are answered before
// one is opened: over ssh or in a script there is none to open. The answer is
// the one the full start would give, from the options describe() sets up.
// --help-all lists the window system's own options too, which only the full
// start knows: it gets a window system that needs no display. Returns the
// exit status when the question is answered, nothing when the full start
// has to answer it (or there was no question). A command line that cannot
// be parsed needs no window system either: it is refused here, as every
// usage error is (Usage::refuse).
std::optional<int> answerWithoutWindows(int argc, char **argv,
                                        const std::function<void(QCommandLineParser &)> &describe);
