/*
 * Compares a finished bundle directory with the tables it was planned from, and tells what is
 * absent, unreadable or of the wrong shape. run() takes images, archives, sounds and the remaining
 * files in turn, then prints the problems and one line of counts, and returns true only when there
 * were no problems. A check goes on after a problem, so one run reports as much as it can. The
 * phone and tablet switches decide which device's files are expected.
 */
#include "resources/BundleChecker.h"

#include "resources/ImageCodec.h"
#include "resources/MediaCodec.h"
#include "resources/ResourceTables.h"
#include "resources/detail/painters/PuzzlePainters.h"

#include <archive.h>
#include <archive_entry.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>

namespace resgen {

namespace {

// Gives nullopt when the file does not open, but empty Bytes for an empty file, so callers that
// need content also test empty().
std::optional<Bytes> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

BundleChecker::BundleChecker(std::string bundleDir, bool phone, bool tablet)
    : dir_(std::move(bundleDir)), phone_(phone), tablet_(tablet)
{
}

bool BundleChecker::run(std::ostream& out)
{
    problems_.clear();
    checkImages();
    checkArchives();
    checkSounds();
    checkFiles(out);
    for (const auto& p : problems_)
        out << "tuftin_resgen --check: " << p << "\n";
    out << "tuftin_resgen --check " << dir_ << ": " << archives_ << " archives, " << folders_ << " folders, " << frames_ << " frames, " << sounds_
        << " sounds, " << images_ << " images, " << files_ << " other files: "
        << (problems_.empty() ? "ok" : std::to_string(problems_.size()) + " problems, FAILED") << "\n";
    return problems_.empty();
}

void BundleChecker::checkImages()
{
    for (const ImageFile& file : imageFiles(phone_, tablet_)) {
        auto bytes = readAll(dir_ + "/" + file.path);
        if (!bytes) {
            problem("missing image " + file.path);
            continue;
        }
        auto header = ImageCodec::readHeader(*bytes);
        if (!header) {
            problem("unreadable image " + file.path);
            continue;
        }
        if (header->width != file.pixelWidth || header->height != file.pixelHeight)
            problem(file.path + " is " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                    ", planned " + std::to_string(file.pixelWidth) + " x " + std::to_string(file.pixelHeight));
        bool mask = file.spec->format == ImageFormat::GreyMask;
        // Tested both ways round: a mask with several channels and an ordinary picture with only
        // one are each reported.
        if (mask != (header->channels == 1))
            problem(file.path + (mask ? " is not single-channel grey" : " is grey"));
        const SizePt& pt = file.device == Device::Phone ? file.spec->phone : file.spec->tablet;
        // In points, not pixels: a 44 x 38 point target fails on a phone because its shorter side
        // is under 40.
        double least = file.device == Device::Phone ? 40 : 80;
        if ((file.spec->flags & kTapTarget) && std::min(pt.w, pt.h) < least)
            problem(file.path + " is smaller than a tap target");
        ++images_;
    }
}

// Walks each archive once, judging every entry's name, order and pixel size as it comes, and
// gathers frame numbers by folder. Counts and gaps, which only the whole archive can tell, are
// judged after it is closed.
void BundleChecker::checkArchives()
{
    static const std::regex kEntry(R"(([A-Za-z0-9_]+)/([0-9]{4})\.(jpg|png))");
    static const std::regex kCoords(R"(([A-Za-z0-9_]+)/coords(Ipad)?\.csv)");
    // The pointers stay good because folderTable() hands out a static array. Test a name with
    // count() before using operator[], which would add a null FolderSpec for an unknown one.
    std::map<std::string, const FolderSpec*> folders;
    for (const FolderSpec& folder : folderTable())
        folders[std::string(folder.name)] = &folder;
    for (const ArchiveSpec& spec : archiveTable()) {
        if ((spec.device == Device::Phone && !phone_) || (spec.device == Device::Tablet && !tablet_))
            continue;
        std::string path = dir_ + "/" + std::string(spec.path);
        archive* a = archive_read_new();
        archive_read_support_format_7zip(a);
        if (archive_read_open_filename(a, path.c_str(), 1 << 16) != ARCHIVE_OK) {
            problem("cannot open " + std::string(spec.path));
            archive_read_free(a);
            continue;
        }
        std::map<std::string, std::vector<int>> found;
        std::map<std::string, int> coordinateFiles;
        archive_entry* entry = nullptr;
        std::string previous;
        // Any result but ARCHIVE_OK ends the walk, the archive's end included; frames not reached
        // then count as absent below.
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            std::string name = archive_entry_pathname(entry);
            std::smatch m;
            // Coordinate files belong only to folders with a placement. Elsewhere one falls
            // through to the frame test, which its name cannot match, and is reported. They skip
            // the order check, so they may stand anywhere in the archive.
            if (std::regex_match(name, m, kCoords) && folders.count(m[1]) && folders[m[1]]->placement) {
                coordinateFiles[m[1]] += 1;
                continue;
            }
            // The folder decides the type: PNG where it has a placement, else JPEG. So
            // tuftinSwipeD/0000.png is reported and does not count towards its folder's frames.
            if (!std::regex_match(name, m, kEntry) || !folders.count(m[1]) ||
                (m[3] == "png") != (folders[m[1]]->placement != nullptr)) {
                problem(std::string(spec.path) + " holds " + name);
                continue;
            }
            // Byte order is also number order here, because frame numbers have four digits with
            // leading zeros. A repeated name passes this test and is left to the numbering check
            // below.
            if (name < previous)
                problem(std::string(spec.path) + ": " + name + " is out of name order");
            previous = name;
            found[m[1]].push_back(std::atoi(m[2].str().c_str()));
            Bytes bytes(static_cast<size_t>(archive_entry_size(entry)));
            la_ssize_t n = archive_read_data(a, bytes.data(), bytes.size());
            // A short or failed read gives no header, so the entry is reported below instead of
            // being judged on part of its bytes.
            auto header = n == static_cast<la_ssize_t>(bytes.size()) ? ImageCodec::readHeader(bytes) : std::nullopt;
            int width = spec.pixelWidth, height = spec.pixelHeight;
            // A placed frame covers only its rectangle, given in points: 120 x 158 on a phone
            // becomes 240 x 316 pixels at scale 2, while a tablet's 270 x 356 stays as it is.
            // Other frames have the archive's full size.
            if (const KittenPlacement* placement = folders[m[1]]->placement) {
                const RectPt& rect = placedRect(*placement, spec.device);
                double scale = spec.device == Device::Phone ? 2 : 1;
                width = static_cast<int>(std::lround(rect.w * scale));
                height = static_cast<int>(std::lround(rect.h * scale));
            }
            if (!header || header->width != width || header->height != height)
                problem(std::string(spec.path) + ": " + name + " is not a " + std::to_string(width) + " x " +
                        std::to_string(height) + (m[3] == "png" ? " PNG" : " JPEG"));
            ++frames_;
        }
        archive_read_free(a);
        ++archives_;
        for (const auto& [name, folder] : folders) {
            auto it = found.find(name);
            int count = it == found.end() ? 0 : static_cast<int>(it->second.size());
            // minFrames is a lower bound, so extra frames are accepted. A folder with too few is
            // reported once, without its numbering, and is not counted.
            if (count < folder->minFrames) {
                problem(std::string(spec.path) + ": " + name + " has " + std::to_string(count) + " frames, needs " +
                        std::to_string(folder->minFrames));
                continue;
            }
            if (folder->placement && coordinateFiles[name] != 2)
                problem(std::string(spec.path) + ": " + name + " lacks coords.csv or coordsIpad.csv");
            // The numbers are in archive order, so each must equal its position: 0000, 0001, 0003
            // is reported at position 2, and so is 0000, 0001, 0001.
            for (int i = 0; i < count; ++i)
                if (it->second[i] != i)
                    problem(std::string(spec.path) + ": " + name + " frames are not numbered from 0000 in order");
            ++folders_;
        }
    }
}

void BundleChecker::checkSounds()
{
    for (const SoundSpec& spec : soundTable()) {
        std::string path(spec.path);
        auto bytes = readAll(dir_ + "/" + path);
        auto audio = bytes ? MediaCodec::decodeSound(*bytes) : std::nullopt;
        if (!audio) {
            problem("missing or undecodable sound " + path);
            continue;
        }
        ++sounds_;
        if (audio->channels != 1 || (spec.format == SoundFormat::M4a && audio->sampleRate != kSampleRate))
            problem(path + " is not " + std::to_string(kSampleRate) + " Hz mono");
        int peak = 0;
        // Widened to int first, so that the absolute value of -32768 fits. A sound without samples
        // leaves the peak at 0 and is reported as silent.
        for (std::int16_t s : audio->samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (peak < 1000)
            problem(path + " is silent");
        if (peak >= 32767)
            problem(path + " clips");
        // A negative loopEnd means there is no loop to check. Otherwise the decoded sound must run
        // on for kLoopTailSamples past the loop's end.
        if (spec.loopEnd >= 0 && static_cast<int>(audio->samples.size()) < spec.loopEnd + kLoopTailSamples)
            problem(path + " ends " + std::to_string(audio->samples.size()) + " samples in, before its loop end + " +
                    std::to_string(kLoopTailSamples));
    }
}

void BundleChecker::checkPuzzlePictures(std::ostream& out)
{
    // Family folder -> pictures and caption files found good.
    std::map<std::string, std::pair<int, int>> counts;
    for (const PuzzlePictureFile& file : puzzlePictureFiles(phone_, tablet_)) {
        const std::string family = file.path.substr(0, file.path.find('/'));
        // Made before the file is read, so a family whose files are all absent still gets its
        // line, with zeros.
        auto& [pictures, labels] = counts[family];
        auto bytes = readAll(dir_ + "/" + file.path);
        if (!bytes || bytes->empty()) {
            problem("missing " + file.path);
            continue;
        }
        ++files_;
        if (file.side == 0) {
            const std::string text(bytes->begin(), bytes->end());
            // Five captions, each with the four languages.
            int entries = 0;
            for (std::size_t at = text.find("\"en\""); at != std::string::npos; at = text.find("\"en\"", at + 1))
                ++entries;
            // The opening must match to the byte, spaces included. The other languages need to
            // occur just once in the whole text; only the English entries are counted.
            bool languages = text.starts_with("{\"labels\": [");
            for (const char* key : {"\"de\"", "\"pt\"", "\"zh\""})
                languages = languages && text.find(key) != std::string::npos;
            if (entries != 5 || !languages)
                problem(file.path + " does not hold five captions in en, de, pt and zh");
            else
                ++labels;
            continue;
        }
        auto header = ImageCodec::readHeader(*bytes);
        if (!header || header->width != file.side || header->height != file.side)
            problem(file.path + " is not a " + std::to_string(file.side) + " pixel square picture");
        else
            ++pictures;
    }
    for (const auto& [family, count] : counts)
        out << "tuftin_resgen --check: " << family << ": " << count.first << " pictures, " << count.second
            << " labels.json\n";
}

void BundleChecker::checkFiles(std::ostream& out)
{
    std::vector<BundleFile> expected;
    for (const FileSpec& spec : fileTable()) {
        std::vector<BundleFile> made;
        // Only the names are compared here: making a file is cheap except for the movies, whose
        // names are known without encoding them.
        if (spec.name == std::string_view("puzzles")) {
            checkPuzzlePictures(out);
            continue;
        }
        if (spec.name == std::string_view("puzzle_instructions.mp4")) {
            if (phone_)
                made.push_back({"puzzle_instructions.mp4", {}});
            if (tablet_)
                made.push_back({"puzzle_instructions_ipad.mp4", {}});
        } else {
            spec.make(made, phone_, tablet_);
        }
        for (const BundleFile& file : made) {
            auto bytes = readAll(dir_ + "/" + file.path);
            if (!bytes || bytes->empty()) {
                problem("missing " + file.path);
                continue;
            }
            ++files_;
            if (file.path.ends_with(".mp4")) {
                auto movie = MediaCodec::probeMovie(*bytes);
                // One message stands for three cases: no readable movie, fewer than 10 frames, or
                // an odd side, as in 641 x 480.
                if (!movie || movie->frames < 10 || movie->width % 2 || movie->height % 2)
                    problem(file.path + " is not a movie of even size");
            }
        }
    }
    auto info = readAll(dir_ + "/Info.plist");
    if (info) {
        plist_t root = nullptr;
        // Text that does not parse leaves root null, and with it name and value, so it is reported
        // as having no display name. A bundle without the file passes.
        plist_from_xml(reinterpret_cast<const char*>(info->data()), static_cast<uint32_t>(info->size()), &root);
        plist_t name = root ? plist_dict_get_item(root, "CFBundleDisplayName") : nullptr;
        char* value = nullptr;
        if (name)
            plist_get_string_val(name, &value);
        if (!value || std::string(value) != "Tuftin")
            problem("Info.plist has no CFBundleDisplayName \"Tuftin\"");
        // The string is a copy that libplist leaves the caller to free; name belongs to root and
        // goes with it.
        std::free(value);
        // The key's presence is enough to be reported, even when its value is false.
        if (root && plist_dict_get_item(root, "UIApplicationExitsOnSuspend"))
            problem("Info.plist sets UIApplicationExitsOnSuspend");
        plist_free(root);
    }
}

} // namespace resgen
