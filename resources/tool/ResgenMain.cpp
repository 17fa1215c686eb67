// tuftin_resgen: makes the bundle (images, animation archives, sounds, pages) or checks one.
//
//   tuftin_resgen --out DIR [--device phone|tablet|all] [--only NAME...] [--contact-sheet FILE]
//   tuftin_resgen --check DIR [--device phone|tablet|all]

#include "resources/BundleChecker.h"
#include "resources/Generator.h"

#include "platform/foundation/time/Clock.h"


#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: tuftin_resgen --out DIR [--device phone|tablet|all] [--only NAME...] [--contact-sheet FILE]\n"
                 "       tuftin_resgen --check DIR [--device phone|tablet|all]\n";
    // Exit status 2 marks a bad command line, apart from 1 for a run or check that failed.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    resgen::GeneratorOptions options;
    std::string checkDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i onto the option's value so that the loop doesn't read it as an option; null when
        // the command line ends first.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--out") {
            const char* v = value();
            if (!v)
                return usage();
            options.outDir = v;
        } else if (arg == "--check") {
            const char* v = value();
            if (!v)
                return usage();
            checkDir = v;
        } else if (arg == "--device") {
            const char* v = value();
            if (!v)
                return usage();
            std::string device = v;
            if (device != "phone" && device != "tablet" && device != "all")
                return usage();
            // Each flag is on unless the other device was named: phone gives true and false,
            // tablet gives false and true, all gives true for both.
            options.phone = device != "tablet";
            options.tablet = device != "phone";
        } else if (arg == "--contact-sheet") {
            const char* v = value();
            if (!v)
                return usage();
            options.contactSheet = v;
        } else if (arg == "--only") {
            // Takes names up to the end or the next word that begins with two dashes: --only a b
            // --out d adds a and b and leaves --out for the outer loop.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                options.only.push_back(argv[++i]);
            if (options.only.empty())
                return usage();
        } else {
            return usage();
        }
    }
    // A check takes precedence: with both --check and --out given, nothing is generated.
    if (!checkDir.empty()) {
        resgen::BundleChecker checker(checkDir, options.phone, options.tablet);
        return checker.run(std::cout) ? 0 : 1;
    }
    // Tested only here because a check needs no output directory.
    if (options.outDir.empty())
        return usage();
    double start = platform::Clock::shared().monotonic();
    bool ok = resgen::Generator(options).run(std::cout);
    double seconds = platform::Clock::shared().monotonic() - start;
    std::printf("tuftin_resgen: %s in %.1f s\n", ok ? "done" : "failed", seconds);
    return ok ? 0 : 1;
}
