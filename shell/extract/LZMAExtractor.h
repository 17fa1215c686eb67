#pragma once

// LZMAExtractor: extracts a whole 7z archive into a folder, with a cancel flag, progress notices
// and three error codes.
//
// The extraction runs on the calling thread (a start-up task's thread, or ExtractZip's background
// thread). Entries are written below the target folder by explicit paths: the process's current
// directory is never changed, so extractions may run at the same time on different threads. Its
// notices go to the default centre on the main run loop, never waited for, with no object:
//   Start     the target folder is ready, before decoding;
//   Progress  the entry index advanced more than 5 % of the entry count since the last notice
//             (userInfo kProgressKey: 0..1, never 1.0);
//   Done      the extracted folder reached its final path;
//   Failed    the move to the final path failed.
// Entries whose names are absolute or climb out with ".." are refused (the extraction fails with
// kErrorOther before writing them), and links and devices are never created.

#include "platform/foundation/Notification.h"

#include <atomic>
#include <string>

class LZMAExtractor {
public:
    static constexpr const char* kNotificationStart = "7zArchiveNotificationStart";
    static constexpr const char* kNotificationProgress = "7zArchiveNotificationProgress";
    static constexpr const char* kNotificationDone = "7zArchiveNotificationDone";
    static constexpr const char* kNotificationFailed = "7zArchiveNotificationFailed";
    static constexpr const char* kProgressKey = "7zprogress";

    // Error codes of the extraction methods.
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorFolder =
        1; // the target folder cannot be made or opened, or the final move failed
    static constexpr int kErrorOutputFile =
        2; // an output file cannot be opened, written or closed (a full disk)
    static constexpr int kErrorOther =
        3; // missing or damaged archive, memory, unsupported, unsafe name, cancelled

    // Extracts into tmpDirPath (made when missing), then moves that folder to finalDirPath,
    // replacing what was there. An empty tmpDirPath (or one naming the final folder) extracts
    // straight into finalDirPath, over what it holds. shouldCancel, when given, is read between
    // entries. Failures leave the entries written so far where they were written.
    static int extract7zArchive(const std::string& archive, const std::string& tmpDirPath,
                                const std::string& finalDirPath, const std::atomic<bool>* shouldCancel);
    static int extract7zArchive(const std::string& archive, const std::string& tmpDirPath,
                                const std::string& finalDirPath);
    // No temporary folder.
    static int extract7zArchive(const std::string& archive, const std::string& finalDirPath,
                                const std::atomic<bool>* shouldCancel);

    // Writes the file entry named archiveEntry to outPath. False on a failure, and when the
    // archive holds no such file entry.
    static bool extractArchiveEntry(const std::string& archive, const std::string& archiveEntry,
                                    const std::string& outPath);

    // The error code of a driver result: 0 for 0, kErrorOutputFile for an output-file failure,
    // kErrorOther for anything else.
    static int getQZError(int driverResult);

    // Removes the destination when it exists, makes its parent folder when missing, and moves
    // path there. Nothing is removed when path does not exist.
    static bool moveFile(const std::string& path, const std::string& toPath);

    // Posts on the default centre on the main run loop; returns without waiting.
    static void postNotification(platform::Notification notification);
};
