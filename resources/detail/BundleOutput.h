#pragma once

// BundleOutput: writes files under the bundle folder, each through a temporary file and a
// rename, so an interrupted run never leaves half a file under its real name.

#include "resources/ImageCodec.h"

#include <mutex>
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
    void fail(const std::string& message);
    std::vector<std::string> errors() const;

    static bool writeFile(const std::string& path, const Bytes& bytes, std::string* error);

private:
    std::string root_;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

} // namespace resgen
