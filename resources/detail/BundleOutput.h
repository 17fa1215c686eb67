#pragma once

// BundleOutput: writes files under the bundle folder, each through a temporary file and a
// rename, so an interrupted run never leaves half a file under its real name. It notes what it
// wrote, so a whole run can remove what an earlier one left and this one no longer makes.

#include "resources/ImageCodec.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace resgen {

class BundleOutput {
public:
    explicit BundleOutput(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    std::string pathOf(const std::string& relative) const { return root_ + "/" + relative; }

    // Thread-safe; failures are collected and reported by `errors`.
    bool write(const std::string& relative, const Bytes& bytes);
    // Notes a file written under the root by other means (an archive).
    void noteWritten(const std::string& relative);
    // Removes every file under the root that this output did not write; answers how many.
    int removeUnwritten();
    void fail(const std::string& message);
    std::vector<std::string> errors() const;

    static bool writeFile(const std::string& path, const Bytes& bytes, std::string* error);

private:
    std::string root_;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
    std::set<std::string> written_; // relative paths
};

} // namespace resgen
