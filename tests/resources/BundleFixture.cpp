/*
 * Gives the resource tests their access to the bundle: archives unpacked into memory, frames
 * decoded on demand, a temporary folder and pixel measurements. frame() and frameCount() choose
 * the archive by device and search the list that archiveEntries() keeps for the life of the
 * process, so only the JPEG decoding is repeated. The pixel helpers share one mapping from phone
 * points to pixels, held in pixelAtPt().
 */
#include "BundleFixture.h"

#include <archive.h>
#include <archive_entry.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace resgen::testing {

std::optional<Bytes> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<std::pair<std::string, Bytes>>& archiveEntries(const std::string& archiveName)
{
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::pair<std::string, Bytes>>> cache;
    // Held during the whole read, so a second thread waits for the list instead of reading the
    // archive again. The returned reference stays valid afterwards because map nodes do not move
    // and a filled list is not changed.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(archiveName);
    if (it != cache.end())
        return it->second;
    // The entry is made before the archive is opened, so one that cannot be opened is remembered
    // as an empty list.
    auto& entries = cache[archiveName];
    archive* a = archive_read_new();
    archive_read_support_format_7zip(a);
    std::string path = bundleDir() + "/" + archiveName;
    if (archive_read_open_filename(a, path.c_str(), 1 << 16) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            Bytes bytes(static_cast<size_t>(archive_entry_size(e)));
            archive_read_data(a, bytes.data(), bytes.size());
            entries.emplace_back(archive_entry_pathname(e), std::move(bytes));
        }
    }
    archive_read_free(a);
    return entries;
}

static std::string archiveOf(Device device)
{
    return device == Device::Phone ? "AnimationsTuftin.7z" : "AnimationsTuftinIpad.7z";
}

Pixels frame(Device device, const std::string& folder, int index)
{
    char name[16];
    // Four digits with leading zeros: index 15 gives "/0015.jpg".
    std::snprintf(name, sizeof name, "/%04d.jpg", index);
    for (const auto& [entry, bytes] : archiveEntries(archiveOf(device)))
        if (entry == folder + name)
            return ImageCodec::decodeJpeg(bytes).value_or(Pixels{});
    ADD_FAILURE() << "no frame " << folder << name;
    return {};
}

int frameCount(Device device, const std::string& folder)
{
    int n = 0;
    // The slash keeps out folders whose names merely begin the same way, and the coordinate tables
    // are not frames.
    for (const auto& entry : archiveEntries(archiveOf(device)))
        if (entry.first.rfind(folder + "/", 0) == 0 && !entry.first.ends_with(".csv"))
            ++n;
    return n;
}

TemporaryFolder::TemporaryFolder()
{
    char pattern[] = "/tmp/tuftin-resources-XXXXXX";
    path_ = mkdtemp(pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Rgb pixelAtPt(const Pixels& p, Device device, double x, double y)
{
    // x = 149 becomes column 298 on the phone and 362 on the tablet. There is no range check here,
    // so callers keep to points within the frame.
    int px = static_cast<int>(x * 2 + (device == Device::Tablet ? 64 : 0));
    int py = static_cast<int>(y * 2);
    const std::uint8_t* v = p.at(px, py);
    return {v[0], v[1], v[2]};
}

Rgb meanAtPt(const Pixels& p, Device device, double x, double y)
{
    // Seven by seven neighbouring pixels, 49 samples; the integer division drops the fraction.
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            Rgb c = pixelAtPt(p, device, x + dx * 0.5, y + dy * 0.5);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {r / n, g / n, b / n};
}

int countNear(const Pixels& p, Device device, RectPt r, Rgb colour, int tolerance)
{
    int count = 0;
    for (double y = r.y; y < r.y + r.h; y += 0.5)
        for (double x = r.x; x < r.x + r.w; x += 0.5) {
            Rgb c = pixelAtPt(p, device, x, y);
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                ++count;
        }
    return count;
}

double meanDifference(const Pixels& a, const Pixels& b)
{
    // Frames that cannot be compared, empty ones included, count as hugely different, which fails
    // the tests that expect a small value.
    if (a.data.size() != b.data.size() || a.data.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.data.size(); ++i)
        sum += std::abs(static_cast<int>(a.data[i]) - static_cast<int>(b.data[i]));
    return sum / a.data.size();
}

} // namespace resgen::testing
