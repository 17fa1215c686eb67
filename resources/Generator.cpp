/*
 * Turns the resource tables into a bundle on disk. The run first resolves the requested names to
 * table entries, then queues one job for each sound, file entry, frame and image and lets a set of
 * threads drain the queue. Sounds, files and images go straight to the output, while encoded
 * frames are kept in memory, each in its own slot. Once the queue is drained, one thread per
 * archive packs those slots, so archiving depends on the jobs having been joined. Errors gather in
 * the shared output object and decide the result at the end.
 */
#include "resources/Generator.h"

#include "resources/ImageCodec.h"
#include "resources/ResourceTables.h"
#include "resources/detail/ArchiveWriter.h"
#include "resources/detail/BundleOutput.h"
#include "resources/detail/painters/Canvas.h"
#include "resources/detail/painters/ContactSheet.h"
#include "resources/detail/FrameList.h"
#include "resources/detail/FrameRenderer.h"
#include "resources/detail/sounds/SoundMaker.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <thread>

namespace resgen {

namespace {

// Used for archive frames only; paintImage passes its own quality for single images.
constexpr int kJpegQuality = 85;

// Each thread owns one of these, so the renderers need no lock.
struct Worker {
    std::unique_ptr<FrameRenderer> renderers[2];

    const FrameRenderer& renderer(Device device)
    {
        // Built on first use: a thread that meets no tablet frame makes no tablet renderer.
        auto& r = renderers[device == Device::Phone ? 0 : 1];
        if (!r)
            r = std::make_unique<FrameRenderer>(device);
        return *r;
    }
};

using Job = std::function<void(Worker&)>;

// Returns only when every job has finished, which lets jobs hold references to the caller's
// locals.
void runJobs(const std::vector<Job>& jobs, unsigned threads)
{
    // Each thread claims the next index in one atomic step, so no job runs twice. Uneven jobs
    // balance themselves, because a thread that finishes early just takes another.
    std::atomic<size_t> next{0};
    auto work = [&] {
        Worker worker;
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i](worker);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads means 3 started here
    // plus this one, and 0 or 1 runs everything on the caller.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& thread : pool)
        thread.join();
}

Bytes paintImage(const ImageFile& file)
{
    const ImageSpec& spec = *file.spec;
    Canvas canvas(file.pixelWidth, file.pixelHeight, file.scale);
    // JPEG has no alpha channel, so the ground is made white before painting.
    if (spec.format == ImageFormat::Jpeg)
        canvas.clear(Colour::hex(0xFFFFFF));
    // The canvas is sized in pixels, but the painter gets the size in points for its device.
    SizePt size = file.device == Device::Phone ? spec.phone : spec.tablet;
    spec.paint(canvas, spec, size, file.device);
    switch (spec.format) {
    case ImageFormat::Jpeg:
        return ImageCodec::encodeJpeg(canvas, 90);
    case ImageFormat::GreyMask:
        return ImageCodec::encodeGreyPng(canvas);
    default:
        return ImageCodec::encodePng(canvas);
    }
}

std::string frameName(int index, bool png)
{
    // Zero padding keeps name order equal to play order up to 9999: index 7 gives 0007.jpg or
    // 0007.png.
    char name[16];
    std::snprintf(name, sizeof name, png ? "%04d.png" : "%04d.jpg", index);
    return name;
}

std::string number(double value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 12.50 prints as 12.5 and 100 as
    // 100.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One "x,y,width,height" line per frame, no line feed after the last.
Bytes coordinateFile(const RectPt& rect, double scale, int frames)
{
    // The rectangle is the same for the whole folder, so one line is built and repeated. With
    // scale 2, the rectangle 10, 20, 30.5, 40 gives 20,40,61,80.
    std::string line = number(rect.x * scale) + "," + number(rect.y * scale) + "," + number(rect.w * scale) + "," +
                       number(rect.h * scale);
    std::string text;
    for (int i = 0; i < frames; ++i)
        text += (i ? "\n" : "") + line;
    return Bytes(text.begin(), text.end());
}

// What --only selects: a name matches a folder, an image (by either name, with or without its
// extension), a sound (by path or stem), a bundle file, or an archive (all its folders).
struct Selection {
    // These sets hold addresses of table entries, and run looks entries up by address again. The
    // table functions must therefore hand out the same storage on each call.
    std::set<const FolderSpec*> folders;
    std::set<const ImageSpec*> images;
    std::set<const SoundSpec*> sounds;
    std::set<const FileSpec*> files;
    std::vector<std::string> unmatched;
};

std::string_view baseName(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A bundle path is matched whole, by its file name, or by its stem.
bool nameMatches(std::string_view path, const std::string& name)
{
    // For a path such as a/tap.wav, the names a/tap.wav, tap.wav and tap all match. Without a dot
    // rfind gives npos, and substr then keeps the whole name.
    std::string_view base = baseName(path);
    return path == name || base == name || base.substr(0, base.rfind('.')) == name;
}

Selection select(const std::vector<std::string>& only)
{
    Selection s;
    bool all = only.empty();
    for (const auto& folder : folderTable())
        if (all)
            s.folders.insert(&folder);
    for (const auto& image : imageTable())
        if (all)
            s.images.insert(&image);
    for (const auto& sound : soundTable())
        if (all)
            s.sounds.insert(&sound);
    for (const auto& file : fileTable())
        if (all)
            s.files.insert(&file);
    // A name is tried against all the tables and selects every match, not just the first.
    for (const std::string& name : only) {
        bool matched = false;
        // The "|| true" makes a repeated name count as matched even though insert reports that the
        // entry was already there.
        for (const auto& folder : folderTable())
            if (folder.name == name)
                matched = s.folders.insert(&folder).second || true;
        for (const auto& archive : archiveTable())
            if (archive.path == name)
                for (const auto& folder : folderTable())
                    matched = s.folders.insert(&folder).second || true;
        for (const auto& image : imageTable())
            for (std::string_view n : {image.phoneName, image.tabletName})
                if (!n.empty() && nameMatches(n, name))
                    matched = s.images.insert(&image).second || true;
        for (const auto& sound : soundTable())
            if (nameMatches(sound.path, name))
                matched = s.sounds.insert(&sound).second || true;
        // Unlike images and sounds, these match by the exact table name only.
        for (const auto& file : fileTable())
            if (file.name == name)
                matched = s.files.insert(&file).second || true;
        if (!matched)
            s.unmatched.push_back(name);
    }
    return s;
}

} // namespace

Generator::Generator(GeneratorOptions options) : options_(std::move(options)) {}

bool Generator::run(std::ostream& log)
{
    Selection selection = select(options_.only);
    for (const std::string& name : selection.unmatched)
        log << "tuftin_resgen: no folder, image, sound or file is named " << name << "\n";
    // Leaves before the output object exists, so a mistyped name makes nothing, and all the
    // unmatched names have been logged by then.
    if (!selection.unmatched.empty())
        return false;

    BundleOutput output(options_.outDir);
    std::vector<Device> devices;
    if (options_.phone)
        devices.push_back(Device::Phone);
    if (options_.tablet)
        devices.push_back(Device::Tablet);

    // Jobs keep references and pointers to locals of this function, which must outlive runJobs.
    // They also call output.write from several threads at once.
    std::vector<Job> jobs;
    // Long single jobs first, so they do not finish last on one thread.
    for (const SoundSpec* sound : selection.sounds)
        jobs.push_back([sound, &output](Worker&) { output.write(std::string(sound->path), SoundMaker::make(*sound)); });
    for (const FileSpec* file : selection.files)
        jobs.push_back([file, &output, this](Worker&) {
            // One table entry can yield several bundle files, for instance one per language.
            std::vector<BundleFile> files;
            file->make(files, options_.phone, options_.tablet);
            for (const BundleFile& f : files)
                output.write(f.path, f.bytes);
        });

    // frames[device][folder] -> encoded frames in play order
    std::map<std::pair<int, std::string>, std::vector<Bytes>> frames;
    // coordinated folders' coordinate files: [device][folder] -> coords.csv, coordsIpad.csv
    std::map<std::pair<int, std::string>, std::pair<Bytes, Bytes>> coordinates;
    // Filled before the threads start and only read afterwards, through at(), so the archive
    // writers need no lock.
    std::map<std::string, bool> pngFolders;
    ContactSheet sheet;
    bool wantSheet = !options_.contactSheet.empty();
    int row = 0;
    int frameCount = 0;
    for (Device device : devices) {
        for (const FolderSpec& folder : folderTable()) {
            if (!selection.folders.count(&folder))
                continue;
            FrameList list;
            folder.script(list);
            auto& encoded = frames[{static_cast<int>(device), std::string(folder.name)}];
            // Sized before any slot address is taken, since a later resize would leave the jobs
            // with dangling pointers. The map itself may keep growing, because std::map does not
            // move its elements.
            encoded.resize(list.size());
            pngFolders[std::string(folder.name)] = folder.placement != nullptr;
            if (folder.placement) {
                const RectPt& rect = placedRect(*folder.placement, device);
                // A phone reads "coordsIpad.csv" at retina scale and halves it; a tablet reads points.
                coordinates[{static_cast<int>(device), std::string(folder.name)}] = {
                    coordinateFile(rect, 1, list.size()),
                    coordinateFile(rect, FrameRenderer::archiveScale(device), list.size())};
            }
            std::string label = std::string(folder.name) + (device == Device::Phone ? " (phone)" : " (tablet)");
            for (int i = 0; i < list.size(); ++i) {
                // Copied, because the frame list is gone by the time the job runs.
                KittenPose pose = list.poses()[i];
                Bytes* slot = &encoded[i];
                const KittenPlacement* placement = folder.placement;
                // Everything but the sheet is captured by value, which fixes row, label and index
                // for this frame. Jobs finish in any order, yet each writes its own slot, so play
                // order is kept.
                jobs.push_back([=, &sheet](Worker& worker) {
                    const FrameRenderer& renderer = worker.renderer(device);
                    // Placed folders are drawn for their rectangle and stored as PNG, which keeps
                    // transparency; the others become JPEG frames.
                    auto canvas = placement ? renderer.renderPlaced(pose, placedRect(*placement, device))
                                            : renderer.render(pose);
                    *slot = placement ? ImageCodec::encodePng(*canvas) : ImageCodec::encodeJpeg(*canvas, kJpegQuality);
                    if (wantSheet)
                        sheet.addFrame(row, label, i, *canvas);
                });
            }
            frameCount += list.size();
            // Advances only for selected folders, so the contact sheet has no empty rows. The same
            // folder gets one row per device.
            ++row;
        }
    }
    std::vector<ImageFile> images = imageFiles(options_.phone, options_.tablet);
    int imageCount = 0;
    for (const ImageFile& file : images) {
        if (!selection.images.count(file.spec))
            continue;
        ++imageCount;
        jobs.push_back([file, &output](Worker&) { output.write(file.path, paintImage(file)); });
    }

    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    unsigned threads = options_.threads ? options_.threads : std::max(1u, std::thread::hardware_concurrency());
    // Must finish before the archives start: the join guarantees that every slot is filled and
    // visible to the writers.
    runJobs(jobs, threads);

    // Archives: one per device, written side by side.
    std::vector<std::thread> writers;
    // A run that asks only for images, sounds or files leaves the archives alone.
    if (!selection.folders.empty()) {
        for (const ArchiveSpec& archive : archiveTable()) {
            if (std::find(devices.begin(), devices.end(), archive.device) == devices.end())
                continue;
            writers.emplace_back([&, archive] {
                std::vector<ArchiveWriter::Entry> entries;
                // The map is ordered by device and then folder name, so entries are listed in the
                // same order on each run, whichever thread encoded them.
                for (auto& [key, list] : frames) {
                    if (key.first != static_cast<int>(archive.device))
                        continue;
                    // Entries point at the encoded bytes instead of copying them, so frames and
                    // coordinates must stay unchanged until the writers are joined.
                    for (size_t i = 0; i < list.size(); ++i)
                        entries.emplace_back(key.second + "/" + frameName(static_cast<int>(i), pngFolders.at(key.second)),
                                             &list[i]);
                    auto coords = coordinates.find(key);
                    if (coords != coordinates.end()) {
                        entries.emplace_back(key.second + "/coords.csv", &coords->second.first);
                        entries.emplace_back(key.second + "/coordsIpad.csv", &coords->second.second);
                    }
                }
                std::string error;
                if (!ArchiveWriter::write7z(output.pathOf(std::string(archive.path)), std::move(entries), &error))
                    output.fail(std::string(archive.path) + ": " + error);
                else
                    output.noteWritten(std::string(archive.path));
            });
        }
    }
    for (auto& writer : writers)
        writer.join();

    // The sheet is complete only now that all frame jobs have run.
    if (wantSheet) {
        std::string error;
        if (!BundleOutput::writeFile(options_.contactSheet, sheet.encode(), &error))
            output.fail(error);
    }

    // Folders are counted once but frames once per device: a 10-frame folder made for both devices
    // logs as 1 folder and 20 frames.
    log << "tuftin_resgen: " << selection.folders.size() << " folders, " << frameCount << " frames, "
        << imageCount << " images, " << selection.sounds.size() << " sounds, " << selection.files.size()
        << " other files into " << options_.outDir << "\n";
    // A whole bundle keeps nothing an earlier generator made and this one no longer does (a
    // picture moved into a language's folder must not stay at the root, where it would be found first).
    if (options_.only.empty() && options_.phone && options_.tablet && output.errors().empty())
        if (const int removed = output.removeUnwritten())
            log << "tuftin_resgen: removed " << removed << " files no longer made\n";
    // Printed after all threads are joined, so messages from different jobs do not mix in the log.
    for (const std::string& error : output.errors())
        log << "tuftin_resgen: " << error << "\n";
    return output.errors().empty();
}

} // namespace resgen
