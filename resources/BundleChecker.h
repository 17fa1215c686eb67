#pragma once

// BundleChecker: verifies a bundle against the resource tables (names, pixel sizes, masks,
// archive layout and frame counts, sound lengths and loop tails) and prints one summary line.

#include <iosfwd>
#include <string>
#include <vector>

namespace resgen {

class BundleChecker {
public:
    BundleChecker(std::string bundleDir, bool phone, bool tablet);

    // Prints each problem and a summary line ending in "ok" or "FAILED"; true when all is well.
    bool run(std::ostream& out);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void checkImages();
    void checkArchives();
    void checkSounds();
    void checkFiles(std::ostream& out);
    // The puzzle picture folders: every picture and caption file, with a count per family.
    void checkPuzzlePictures(std::ostream& out);
    void problem(std::string text) { problems_.push_back(std::move(text)); }

    std::string dir_;
    bool phone_;
    bool tablet_;
    std::vector<std::string> problems_;
    int archives_ = 0, folders_ = 0, frames_ = 0, sounds_ = 0, images_ = 0, files_ = 0;
};

} // namespace resgen
