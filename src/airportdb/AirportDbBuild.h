// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport database built from the BGL files of the airport areas, and
// its file written and read back whole.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportFrequencies.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglBuffer.h"
#include "bgl/FileProgress.h"
#include "platform/FileSystem.h"
#include "scenery/SceneryCfg.h"

namespace qmr {

// An area that holds airports: titled "Airport and Facilities Data" and
// required, both compared without regard to case.
bool IsAirportArea(const SceneryArea& area);

// The BGL files of the airport areas among the first `areaCount` areas.
int32_t Count_Airport_Files(const std::vector<SceneryArea>& areas, int16_t areaCount);

// One file's airports encoded as database records by the worker that
// decoded them: the records back to back and where each starts in them,
// or only the news that one of them cannot be stored.
struct EncodedAirports {
    std::vector<uint8_t> Bytes;
    std::vector<size_t> Starts;
    bool TooLarge = false;  // an airport's text or list is too long for its length field
    // The airports' frequencies the records have no field for, by their
    // index among these airports (for the frequencies file).
    std::vector<ListedFrequencies> Others;
    std::vector<uint16_t> LongestRunwaysFt;  // each record's, for the position index
};

// Encodes airports as records one after another, through one piece buffer
// that lasts (one for each worker), leaving each airport its head. The
// records go into `bytes`, emptied first: a buffer used before, so that its
// memory is not got and given back for every file.
class AirportRecordEncoder {
public:
    AirportRecordEncoder();
    EncodedAirports Encode(std::vector<AirportEntry>& airports, std::vector<uint8_t> bytes = {});

private:
    std::vector<uint8_t>* target_ = nullptr;
    AirportDbEncoder encoder_;
};

class AirportDbFileStream;

// Decodes every BGL file of the airport areas among the first `areaCount`
// areas into the walk's database through `bgl`: the area's title as the
// status, one progress step per file, and a damage report for each file
// decoded only up to damage.
//
// With more than one worker the files are decoded side by side on that many
// threads (`bgl` is then unused), and their airports joined in the walk's
// order: the database, the reports and the progress steps are exactly those
// of one worker, and every call on `progress` comes from the calling thread,
// as each file in turn is done.
//
// With a `stream`, each file's airports are encoded by the worker that
// decoded them and join the database as heads; the calling thread only
// hands each file's records to the stream, in the database's order.
void Build_Airport_Db(const std::vector<SceneryArea>& areas, int16_t areaCount, BglBuffer& bgl,
                      const AirportWalkState& walk, FileProgress& progress, int workers = 1,
                      AirportDbFileStream* stream = nullptr);

// The most files decoded at once.
inline constexpr int kMaxDecodeWorkers = 8;
// The environment variable that sets the number when nothing else asks.
inline constexpr const char* kDecodeThreadsVariable = "QMR_DECODE_THREADS";

// How many workers a build uses: `asked` when above 0, else the environment
// variable's number when it is one above 0, else as many as the machine has
// processors; never more than kMaxDecodeWorkers.
int DecodeWorkerCount(int asked);

// The database file written while a build joins its airports: each entry is
// encoded into the staging file as it comes and keeps only its head, so the
// build never holds every airport whole. The bytes, the refusal of a
// database that cannot be stored (leaving no file) and the reasons are those
// of encoding every entry at once and writing that through a staging file.
class AirportDbFileStream {
public:
    AirportDbFileStream();
    // Whether the staging file could be made: false in a folder that takes
    // no new file, known before any airport is decoded (Finish then fails
    // with the reason).
    bool Open() const { return !failed_; }
    // Encodes `entry` as the next record and leaves it its head (AirportHeadOf).
    void Add(AirportEntry& entry);
    // Appends records a worker encoded (AirportRecordEncoder) as the next ones.
    void Add(const EncodedAirports& records);
    // Encodes the spare entry and puts the file in place. On success `file`
    // says where each record starts (GET AIRPORT reads them from the file);
    // on failure nothing is left, and `reason` says why. `beforeRename`,
    // when set, is called once every byte is written and just before the
    // file is put in place (what must follow the database at once can be
    // made ready there). Called once, last.
    bool Finish(AirportDbImage& file, std::string& reason, const std::function<void()>& beforeRename = {});
    // The frequencies the records have no field for, of every airport
    // added, by its record's index: what the frequencies file lists.
    std::vector<ListedFrequencies> TakeOtherFrequencies() { return std::move(others_); }
    // Each record's longest runway (feet, 0..65535), in the file's order.
    const std::vector<uint16_t>& LongestRunwaysFt() const { return longest_; }

private:
    std::optional<platform::StagingFile> staging_{std::in_place};
    std::string failure_;  // why the staging file could not be made or written
    bool failed_ = false;
    bool tooLarge_ = false;
    std::vector<size_t> starts_;
    std::vector<ListedFrequencies> others_;
    uint64_t length_ = 0;  // the bytes appended so far
    std::vector<uint16_t> longest_;
    AirportRecordEncoder encoder_;
};

// The database file read a piece at a time and checked (CheckAirportDbPieces):
// the sound records it holds, where each starts and its head, however many
// there are; `expected`, the settings file's count, only sizes the lists.
// Nothing when it cannot be read or is damaged.
std::optional<CheckedAirportDbPieces> ReadAirportDbHeads(int32_t expected);

// Record `index` of a checked database whole, whose head is `heads`'s
// `index`: from the image's bytes when it holds them, else read again from
// the file. Nothing when the file no longer holds a sound record with that
// same head there (it was changed meanwhile: AirportHeads::Matches).
std::optional<AirportEntry> ReadAirportDbRecord(const AirportDbImage& image, size_t index, const AirportHeads& heads);

// The one sound record that fills bytes start .. end of the database file,
// read again from the file, which must still have `fileLength` bytes;
// nothing otherwise. The caller checks that it is the record it expects.
std::optional<AirportEntry> ReadAirportDbRecordAt(uint64_t fileLength, uint64_t start, uint64_t end);

}  // namespace qmr
