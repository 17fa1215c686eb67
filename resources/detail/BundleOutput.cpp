#include "resources/detail/BundleOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace resgen {

bool BundleOutput::writeFile(const std::string& path, const Bytes& bytes, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error)
                *error = "cannot write " + path;
            std::remove(temporary.c_str());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec && error)
        *error = "cannot rename " + temporary + ": " + ec.message();
    return !ec;
}

bool BundleOutput::write(const std::string& relative, const Bytes& bytes)
{
    std::string error;
    if (bytes.empty()) {
        fail("nothing to write for " + relative);
        return false;
    }
    if (writeFile(pathOf(relative), bytes, &error))
        return true;
    fail(error);
    return false;
}

void BundleOutput::fail(const std::string& message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(message);
}

std::vector<std::string> BundleOutput::errors() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

} // namespace resgen
