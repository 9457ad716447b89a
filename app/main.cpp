// tandrel: runs the whole system headless on simulated time.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

// Exit status: 0 for help, 2 for options that do not parse, 1 for an escaping std::exception,
// otherwise what app::run returns. Help is tested first, so it wins over a parse error.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = app::parseOptions(args);
    if (parsed.help) {
        std::cout << app::usage();
        return 0;
    }
    if (!parsed.ok) {
        std::cerr << "tandrel: " << parsed.error << "\n" << app::usage();
        return 2;
    }
    try {
        return app::run(parsed.options, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "tandrel: fatal: " << e.what() << "\n";
        return 1;
    }
}
