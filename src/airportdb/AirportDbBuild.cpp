// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbBuild.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportPositionIndex.h"
#include "bgl/BglHeader.h"
#include "common/Text1252.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

// What one BGL file gave: its airports in file order, and its damage report
// when it was decoded only up to damage.
struct FileResult {
    std::vector<AirportEntry> Airports;  // heads only once encoded
    std::optional<DamageReport> Damage;
    std::optional<EncodedAirports> Records;
};

// Decodes one BGL file when it holds facility data; `host` is the path it is
// read from, and names it in reports. Touches nothing but `bgl` and the
// result, so files can be decoded side by side.
FileResult DecodeFile(BglBuffer& bgl, const AirportWalkState& walk, const std::string& host) {
    FileResult result;
    const platform::FileRead read = Read_Bgl_File(bgl, host);
    // A file that does not fit in the memory left is no damage to pass
    // over: the database cannot be made whole (Run_Startup_Scan says so).
    if (read == platform::FileRead::OutOfMemory) throw std::bad_alloc();
    if (read != platform::FileRead::Read) return result;  // unreadable: skipped
    if (!Is_Facility_Bgl(bgl)) return result;
    // The file's airports are gathered on their own, behind a spare entry of
    // their own, and joined to the database in the scan's order.
    std::vector<AirportEntry> airports(1);
    int32_t count = 0;
    AirportWalkState fileWalk{walk.DatabaseLoaded, airports, count, walk.Grid, walk.Budget};
    WalkEnd end = WalkEnd::Complete;
    SectionWalkers walkers;
    walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
        end = Walk_Airport_Section(buffer, section, fileWalk);
    };
    Read_Bgl_Header(bgl, walkers);
    airports.pop_back();
    result.Airports = std::move(airports);
    // Named as the file system has it: the lower-cased path names no file on Linux.
    if (end == WalkEnd::Damaged) result.Damage = DamageReport{platform::HostPathText(host), bgl.FirstDamage, DamagedPart::Airports};
    return result;
}

// Appends a file's airports to the database, keeping its spare entry last.
void JoinAirports(const AirportWalkState& walk, std::vector<AirportEntry>& airports) {
    if (airports.empty()) return;
    std::vector<AirportEntry>& db = walk.AirportDb;
    db.pop_back();
    db.insert(db.end(), std::make_move_iterator(airports.begin()), std::make_move_iterator(airports.end()));
    db.emplace_back();
    walk.AirportCount += static_cast<int32_t>(airports.size());
}

// Room in the database for `adding` more airports, the `done`th of `files`
// files: judged by the airports so far, room for the files still to come,
// so that the database moves to a larger place about once instead of at
// every doubling (each move touches every airport and fresh memory). The
// room grows by half at least, so that files of few airports first cannot
// make it move at every file, and four times at most, so that a large
// first file asks for little.
void MakeRoom(std::vector<AirportEntry>& db, size_t adding, size_t done, size_t files) {
    const size_t needed = db.size() + adding;
    if (db.capacity() >= needed) return;
    const uint64_t expected = uint64_t(needed) * files / std::max<size_t>(done, 1) + needed / 8;
    const uint64_t least = std::max<uint64_t>(needed, db.capacity() + db.capacity() / 2);
    const uint64_t most = std::max<uint64_t>(least, uint64_t(4) * std::max<size_t>(db.capacity(), 1024));
    db.reserve(static_cast<size_t>(std::clamp(expected, least, most)));
}

// One step of the walk over the areas: the status it shows, and the file it
// decodes (none when the area's folder has no file left).
struct WalkStep {
    std::string Status;
    std::optional<std::string> Host;
};

// The walk's steps in the order one reader takes them.
std::vector<WalkStep> PlanWalk(const std::vector<SceneryArea>& areas, int16_t areaCount) {
    std::vector<WalkStep> steps;
    int16_t areaIndex = 0;
    std::string folder;
    std::vector<platform::ListedFile> listing;
    size_t next = 0;
    while (areaIndex < areaCount && static_cast<size_t>(areaIndex) < areas.size()) {
        const SceneryArea& area = areas[static_cast<size_t>(areaIndex)];
        if (!IsAirportArea(area)) {
            ++areaIndex;
            continue;
        }
        // Each folder is listed once while consecutive areas name it; a
        // folder named again after another one is listed again.
        if (area.Local != folder) {
            folder = area.Local;
            listing = platform::ListFilesWithHostPaths(folder, "*.bgl");
            next = 0;
        }
        if (next >= listing.size()) {
            steps.push_back({area.Title, std::nullopt});
            ++areaIndex;
            continue;
        }
        // Read through the listing's own path: the file is the one the
        // lower-cased name finds, without looking the folder up again.
        steps.push_back({area.Title, listing[next++].Host});
    }
    return steps;
}

// The only threads in the program. Workers decode files, each into a result
// of its own and with a buffer of its own, and encode their airports when the
// database file is written, taking the next file in the walk's order but
// staying at most `kLookAhead` files ahead of the caller, which joins the
// results in that order, reports them and moves the progress. So the
// database, its file, the damage reports and the progress steps are those of
// one reader, while memory holds only a few files' results at once.
class DecodePool {
public:
    DecodePool(const std::vector<const std::string*>& files, const AirportWalkState& walk, int workers, bool encode)
        : files_(files), walk_(walk), encode_(encode), results_(files.size()) {
        threads_.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            // A thread the system cannot start (its stack is memory too):
            // those started do the work, or the caller alone (Working).
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~DecodePool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // A buffer of records the caller is done with, for a worker to fill again.
    void GiveBack(std::vector<uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        if (spare_.size() < kLookAhead + threads_.size()) spare_.push_back(std::move(bytes));
    }

    // Whether any worker runs.
    bool Working() const { return !threads_.empty(); }

    // The result of file `index`, waiting for it; the files are taken in order.
    FileResult Take(size_t index) {
        std::unique_lock lock(mutex_);
        taken_ = index;
        wake_.notify_all();
        done_.wait(lock, [&] { return results_[index].Ready; });
        Slot& slot = results_[index];
        if (slot.Error) std::rethrow_exception(slot.Error);
        return std::move(slot.Result);
    }

private:
    static constexpr size_t kLookAhead = 16;
    struct Slot {
        FileResult Result;
        std::exception_ptr Error;
        bool Ready = false;
    };

    void Work() {
        BglBuffer bgl;
        std::optional<AirportRecordEncoder> encoder;
        if (encode_) encoder.emplace();
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || (next_ < files_.size() && next_ < taken_ + kLookAhead); });
            if (stopping_) return;
            const size_t index = next_++;
            std::vector<uint8_t> bytes;
            if (encoder && !spare_.empty()) {
                bytes = std::move(spare_.back());
                spare_.pop_back();
            }
            lock.unlock();
            Slot slot;
            try {
                slot.Result = DecodeFile(bgl, walk_, *files_[index]);
                if (encoder) slot.Result.Records = encoder->Encode(slot.Result.Airports, std::move(bytes));
            } catch (...) {
                slot.Error = std::current_exception();
            }
            slot.Ready = true;
            lock.lock();
            results_[index] = std::move(slot);
            done_.notify_all();
        }
    }

    const std::vector<const std::string*>& files_;
    const AirportWalkState& walk_;
    const bool encode_;
    std::vector<Slot> results_;
    std::vector<std::vector<uint8_t>> spare_;  // buffers given back
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    size_t next_ = 0, taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

int DecodeWorkerCount(int asked) {
    if (asked <= 0) {
        if (const char* text = std::getenv(kDecodeThreadsVariable)) {
            char* end = nullptr;
            const long value = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && value > 0) asked = static_cast<int>(std::min<long>(value, kMaxDecodeWorkers));
        }
    }
    if (asked <= 0) asked = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(asked, 1, kMaxDecodeWorkers);
}

bool IsAirportArea(const SceneryArea& area) {
    return LowerCase1252(area.Title) == "airport and facilities data" && LowerCase1252(area.Required) == "true";
}

int32_t Count_Airport_Files(const std::vector<SceneryArea>& areas, int16_t areaCount) {
    int32_t fileCount = 0;
    for (int16_t i = 0; i < areaCount && static_cast<size_t>(i) < areas.size(); ++i) {
        const SceneryArea& area = areas[static_cast<size_t>(i)];
        if (IsAirportArea(area)) fileCount += static_cast<int32_t>(platform::ListFiles(area.Local, "*.bgl").size());
    }
    return fileCount;
}

void Build_Airport_Db(const std::vector<SceneryArea>& areas, int16_t areaCount, BglBuffer& bgl,
                      const AirportWalkState& walk, FileProgress& progress, int workers,
                      AirportDbFileStream* stream) {
    const std::vector<WalkStep> steps = PlanWalk(areas, areaCount);
    std::vector<const std::string*> files;
    for (const WalkStep& step : steps)
        if (step.Host) files.push_back(&*step.Host);
    std::optional<DecodePool> pool;
    if (workers > 1 && files.size() > 1)
        pool.emplace(files, walk, static_cast<int>(std::min<size_t>(static_cast<size_t>(workers), files.size())),
                     stream != nullptr);
    if (pool && !pool->Working()) pool.reset();
    std::optional<AirportRecordEncoder> encoder;
    if (stream && !pool) encoder.emplace();
    std::vector<uint8_t> spare;  // the last file's buffer of records, filled again
    int32_t filesRead = 0;
    for (const WalkStep& step : steps) {
        progress.SetStatus(step.Status);
        if (!step.Host) continue;
        FileResult result;
        if (pool) {
            result = pool->Take(static_cast<size_t>(filesRead));
        } else {
            result = DecodeFile(bgl, walk, *step.Host);
            if (encoder) result.Records = encoder->Encode(result.Airports, std::move(spare));
        }
        if (result.Damage) progress.ReportDamage(*result.Damage);
        if (stream && result.Records) {
            stream->Add(*result.Records);
            if (pool) pool->GiveBack(std::move(result.Records->Bytes));
            else spare = std::move(result.Records->Bytes);
        }
        MakeRoom(walk.AirportDb, result.Airports.size(), static_cast<size_t>(filesRead) + 1, files.size());
        JoinAirports(walk, result.Airports);
        progress.SetProgressValue(++filesRead);
    }
}

AirportRecordEncoder::AirportRecordEncoder()
    : encoder_([this](const std::vector<uint8_t>& piece) {
          target_->insert(target_->end(), piece.begin(), piece.end());
          return true;
      }) {}

EncodedAirports AirportRecordEncoder::Encode(std::vector<AirportEntry>& airports, std::vector<uint8_t> bytes) {
    EncodedAirports records;
    bytes.clear();
    records.Bytes = std::move(bytes);
    target_ = &records.Bytes;
    const uint64_t base = encoder_.Encoded();
    for (AirportEntry& entry : airports) {
        // Kept aside before the entry becomes its head.
        if (!entry.OtherFrequencies.empty())
            records.Others.push_back(
                {int32_t(&entry - airports.data()), entry.Ident, entry.OtherFrequencies.Take()});
        if (!records.TooLarge) {
            if (!AirportDbEncoder::Fits(entry)) {
                records.TooLarge = true;
            } else {
                records.Starts.push_back(static_cast<size_t>(encoder_.Encoded() - base));
                records.LongestRunwaysFt.push_back(
                    static_cast<uint16_t>(std::clamp<int32_t>(LongestRunwayFt(entry), 0, UINT16_MAX)));
                encoder_.Add(entry);
            }
        }
        entry = AirportHeadOf(entry);
    }
    encoder_.Flush();
    target_ = nullptr;
    if (records.TooLarge) {
        records = EncodedAirports{};
        records.TooLarge = true;
    }
    return records;
}

AirportDbFileStream::AirportDbFileStream() { failed_ = !staging_->Create(kAirportDbFileName, failure_); }

void AirportDbFileStream::Add(AirportEntry& entry) {
    std::vector<AirportEntry> one(1);
    std::swap(one[0], entry);
    Add(encoder_.Encode(one));
    entry = std::move(one[0]);
}

void AirportDbFileStream::Add(const EncodedAirports& records) {
    // After a failure only the fit is still checked: a database too large
    // to store is told so whatever else went wrong, as when it was checked
    // whole before the file was made.
    if (tooLarge_) return;
    if (records.TooLarge) {
        tooLarge_ = true;
        starts_ = {};
        return;
    }
    if (failed_) return;
    for (const ListedFrequencies& other : records.Others)
        others_.push_back({int32_t(starts_.size()) + other.Index, other.Ident, other.Frequencies});
    for (const size_t start : records.Starts) starts_.push_back(static_cast<size_t>(length_ + start));
    longest_.insert(longest_.end(), records.LongestRunwaysFt.begin(), records.LongestRunwaysFt.end());
    if (!records.Bytes.empty()) failed_ = !staging_->Write(records.Bytes, failure_);
    length_ += records.Bytes.size();
}

bool AirportDbFileStream::Finish(AirportDbImage& file, std::string& reason, const std::function<void()>& beforeRename) {
    if (!failed_ && !tooLarge_) {
        std::vector<AirportEntry> spare(1);
        Add(encoder_.Encode(spare));
    }
    if (!failed_ && !tooLarge_ && beforeRename) beforeRename();
    // A staging file that is not committed is removed at once.
    const bool committed = !failed_ && !tooLarge_ && staging_->Commit(failure_);
    staging_.reset();
    if (!committed) {
        reason = tooLarge_ ? "an airport's data is too large for the file" : failure_;
        starts_ = {};
        return false;
    }
    file = {};
    file.Starts = std::move(starts_);
    file.Length = length_;
    return true;
}

std::optional<CheckedAirportDbPieces> ReadAirportDbHeads(int32_t expected) {
    // A file that holds more records than expected is read once more with
    // its own count, so that the heads are held once, in lists of their size.
    for (int pass = 0; pass < 2; ++pass) {
        platform::PieceReader reader;
        if (!platform::OpenPieceReader(kAirportDbFileName, reader)) return std::nullopt;
        // As long a file as any whole-file read takes, and no longer.
        if (reader.Length() > platform::kMaxWholeFileLength) return std::nullopt;
        // A window of 256 KiB holds the record of a large airport whole and
        // checks as fast as a larger one, while it counts in the peak.
        auto read = CheckAirportDbPieces(
            reader.Length(), [&](uint8_t* out, size_t room) { return reader.Read(out, room); }, size_t{1} << 18,
            expected);
        if (!read || read->Heads.size() == read->Image.Starts.size()) return read;
        expected = static_cast<int32_t>(read->Image.Starts.size() - 1);
    }
    return std::nullopt;  // it grew again meanwhile
}

std::optional<AirportEntry> ReadAirportDbRecordAt(uint64_t fileLength, uint64_t start, uint64_t end) {
    // The record's bytes are those up to the next record's start, in a file
    // of the length it had when it was checked.
    if (end < start || end > fileLength) return std::nullopt;
    platform::PieceReader reader;
    if (!platform::OpenPieceReader(kAirportDbFileName, reader) || reader.Length() != fileLength) return std::nullopt;
    const size_t size = static_cast<size_t>(end - start);
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!reader.ReadAt(start, bytes.data(), size)) return std::nullopt;
    return DecodeOneAirportRecord(bytes.data(), size);
}

std::optional<AirportEntry> ReadAirportDbRecord(const AirportDbImage& image, size_t index, const AirportHeads& heads) {
    if (index >= image.Starts.size()) return std::nullopt;
    if (!image.Bytes.empty()) return DecodeAirportRecord(image, index);
    const uint64_t start = image.Starts[index];
    const uint64_t end = index + 1 < image.Starts.size() ? image.Starts[index + 1] : image.Length;
    auto entry = ReadAirportDbRecordAt(image.Length, start, end);
    if (!entry || !heads.Matches(index, *entry)) return std::nullopt;
    return entry;
}

}  // namespace qmr
