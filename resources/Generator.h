#pragma once

// Generator: makes the bundle from the resource tables. Frames, images and sounds are made in
// parallel on a bounded set of threads; every output is deterministic, so two runs give the
// same bytes.

#include <iosfwd>
#include <string>
#include <vector>

namespace resgen {

struct GeneratorOptions {
    std::string outDir;
    bool phone = true;
    bool tablet = true;
    // Names of folders, images, sounds or files to make; empty makes everything. Archives then
    // hold only the folders named.
    std::vector<std::string> only;
    std::string contactSheet; // a PNG path, or empty
    unsigned threads = 0;     // 0: the machine's hardware concurrency
};

class Generator {
public:
    explicit Generator(GeneratorOptions options);

    // Writes the bundle; one line per step to `log`. False when a name of `only` matches
    // nothing or a file cannot be written (the reason goes to `log`).
    bool run(std::ostream& log);

private:
    GeneratorOptions options_;
};

} // namespace resgen
