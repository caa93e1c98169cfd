// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An encoder of FS2002 scenery for tests and the demo: facility BGL files
// (airport section, airport records, ground layout, the airspace section),
// magdec.bgl and whole simulator folders with scenery.cfg. It is written from
// the file layouts alone and shares no code with the decoder, so a misreading
// in one cannot hide in the other. Every structure can be written wrong on
// purpose (types, sizes, counts, positions) for the robustness tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qmr::mk {

using Bytes = std::vector<uint8_t>;

// Little-endian appends and patches.
void Put8(Bytes& out, uint8_t v);
void Put16(Bytes& out, int16_t v);
void Put32(Bytes& out, uint32_t v);
void PutF32(Bytes& out, float v);
// Exactly `width` bytes: the text's bytes, cut or padded with zero bytes.
void PutFixedText(Bytes& out, const std::string& text, size_t width);
void Patch32(Bytes& out, size_t at, uint32_t v);
uint32_t Get32(const Bytes& in, size_t at);  // bytes past the end read as 0

// Scenery encodings of physical values.
int32_t LatitudeWord(double degrees);      // degrees * 10001750 / 90, rounded
int32_t LongitudeWord(double degrees);     // degrees * 2^32 / 360 as a signed word (wraps)
int32_t HeadingWord(double degrees);       // same scale as longitude; 0..360 in, wraps to signed
uint32_t FrequencyWord(double mhz);        // 118.3 -> 0x01183000 (decimal digits of MHz*10000 as hex)
                                           // below 0 gives 0; above 9999.9999 saturates
int16_t VariationValue(double degreesEast);  // degrees * 65536 / 360, rounded; wraps (180 -> -32768)

// One record of an airport's records: type, then size, then `Body`. The
// size written is Body.size() unless `Size` overrides it.
struct Record {
    int32_t Type = 0;
    Bytes Body;
    std::optional<int32_t> Size;
};

Record ReferencePointRecord(double latitude, double longitude);
Record NameRecord(const std::string& name);
Record ComRecord(int32_t comType, uint32_t frequencyWord);

struct RunwaySpec {
    double Latitude = 0, Longitude = 0;  // centre
    double TrueHeading = 0;              // degrees, 0..360
    int32_t LengthFt = 0, WidthFt = 0;
    int32_t ElevationM = 0;              // the elevation word, metres
    int32_t Number = 1;                  // runway number of the primary end
    int32_t DesignatorCode = 0;          // 0 none, 1 L/R, 2 R/L, 3 C, 4 H
};
Record RunwayRecord(const RunwaySpec& runway);
// The same with the heading given as the raw word.
Record RunwayRecordRaw(const RunwaySpec& runway, int32_t headingWord);

struct IlsSpec {
    double Latitude = 0, Longitude = 0;
    double TrueCourse = 0;               // degrees, 0..360
    uint32_t FrequencyWord = 0;
    int32_t Kind = 4;
    std::string Name;
};
Record IlsRecord(const IlsSpec& ils);

// Ground layout lists. A list is its count, its element size and the
// element bytes; the helpers below make well-formed ones, and any field may
// be changed afterwards to write a damaged list.
struct GroundList {
    int32_t Count = 0;
    int32_t ElementSize = 0;
    Bytes Elements;
};
struct TaxiPointSpec { int32_t Kind = 0; float X = 0, Y = 0; };
struct ParkingSpec { float X = 0, Y = 0, Radius = 0; int32_t NameCode = 1, Number = 0, TypeCode = 0; };
struct TaxiPathSpec { int32_t Kind = 0, Start = 0, End = 0, NameIndex = 0; };
GroundList TaxiPointList(const std::vector<TaxiPointSpec>& points);      // element size 12
GroundList ParkingList(const std::vector<ParkingSpec>& spots);           // element size 20
GroundList TaxiPathList(const std::vector<TaxiPathSpec>& paths);         // element size 32
GroundList TaxiNameList(const std::vector<std::string>& names);          // element size 8
// The packed parking word: bits 0-6 name code, 7-19 number, 20-23 type code.
uint32_t ParkingWord(int32_t nameCode, int32_t number, int32_t typeCode);

// The ground layout block (type 0x00011001) holding the lists in order.
// When no names list is among them, a list header of count 0 and element
// size 0 is added at the end so the reader stops inside the block.
Record GroundLayoutRecord(const std::vector<GroundList>& lists);

// An airport of a facility by its index block and its place in the block.
struct AirportIndex {
    size_t Block = 0, Index = 0;
};

// One airport: its entry in an index block and its records elsewhere in the file.
struct Airport {
    std::string Ident;                   // entry text, written as it is
    std::vector<Record> Records;
    int32_t EntryType = 0x00030002;
    int32_t EntryKind = 0x00050001;
    std::optional<int32_t> EntrySize;    // default 8 + Ident.size()
    std::optional<int32_t> RecordsPosition;  // default: where the records are written
    int32_t Header0 = 1, Header8 = 1;    // the words at A and A + 8
    bool Terminate = true;               // a zero word pair after the last record
    // The entry points at that airport's records area (which must write one
    // of its own) and this airport writes none: its Records, Header0, Header8
    // and Terminate are not used. RecordsPosition, when set, still wins.
    std::optional<AirportIndex> SharesRecordsOf;
};

// An entry of any type inside an index block, written raw (type, size, body).
struct RawEntry {
    int32_t Type = 0;
    Bytes Body;
    std::optional<int32_t> Size;         // default Body.size()
};

struct IndexBlock {
    std::vector<Airport> Airports;
    std::vector<RawEntry> ExtraEntries;  // written after the airports' entries
    int32_t Type = 0x00030001;
    std::optional<int32_t> Size;         // default: 16 + the entries' bytes
    std::optional<int32_t> Count;        // default: number of entries
};

// The airspace section: top-level container nodes (type 1, kind 4) holding
// airspace groups, whose inner container nodes (type 1, kind 5) are boundary
// nodes holding records. Every node is type, size, kind word, a zero word,
// then its contents; the size written is 8 + the contents' bytes unless
// overridden. Records use Record (type, size, body).
Record AirspaceBoxRecord(double south, double west, double north, double east);  // 0x0001000B
Record AirspaceNameRecord(const std::string& name);                               // 0x00010006
// A position record: 0x00012001 centre, 0x00012005 line end, 0x00012006
// clockwise arc end, 0x00012007 counter-clockwise arc end.
Record AirspacePointRecord(int32_t type, double latitude, double longitude);
Record BoundaryStartRecord(double latitude, double longitude, int32_t lowerLimit, int32_t upperLimit);  // 0x00012002
Record AirspaceCircleRecord(int32_t radiusNm, int32_t lowerLimit, int32_t upperLimit);                 // 0x00012008
Record AirspaceFrequencyRecord(uint32_t frequencyWord, const std::string& facilityName);               // 0x00020001

inline constexpr int32_t kAirspaceCentre = 0x00012001;
inline constexpr int32_t kAirspaceLineEnd = 0x00012005;
inline constexpr int32_t kAirspaceClockwiseArc = 0x00012006;
inline constexpr int32_t kAirspaceCounterClockwiseArc = 0x00012007;

// A node of the section or of a group. With Raw set, the node is written as
// type, size and those bytes (a node the reader steps over, 0x00030001, or
// any damaged one); otherwise as a container of `Kind`.
struct AirspaceNode {
    int32_t Type = 1;
    int32_t Kind = 5;                    // 5 boundary node; 4 group (top level)
    std::vector<Record> Records;         // a boundary node's records
    std::vector<AirspaceNode> Nodes;     // a group's inner nodes
    std::optional<Bytes> Raw;
    std::optional<int32_t> Size;
};
struct AirspaceSection {
    std::vector<AirspaceNode> Nodes;     // top-level nodes
    bool Terminate = true;               // a zero word pair after the last node
};
Bytes WriteAirspaceSection(const AirspaceSection& section);
AirspaceNode AirspaceGroup(std::vector<AirspaceNode> boundaries);
AirspaceNode BoundaryNode(std::vector<Record> records);

struct Facility {
    std::vector<IndexBlock> Blocks;
    bool TerminateSection = true;        // a zero word pair after the last block
    bool RecordsBeforeSection = false;   // the records areas right after the header, before the blocks
    std::optional<Bytes> AirspaceSection;  // raw bytes; its position goes to 0xA4
    uint32_t Marker = 0x87654321;        // at 0x76
    int32_t Word90 = 1;                  // at 0x90
    std::optional<int32_t> AirportSectionPosition;   // default: where it is written; 0 if no blocks
    std::optional<int32_t> AirspaceSectionPosition;  // default: where it is written; 0 if none
};

// Where things ended up in a written facility file: the positions actually
// written to, whatever the overrides put into the position words.
struct FacilityLayout {
    int32_t AirportSection = 0;
    int32_t AirspaceSection = 0;
    std::vector<int32_t> BlockPositions;
    std::vector<std::vector<int32_t>> EntryPositions;          // [block][airport]
    std::vector<std::vector<int32_t>> RecordsPositions;        // [block][airport]: A (a sharer: its owner's)
    std::vector<std::vector<std::vector<int32_t>>> RecordPositions;  // [block][airport][record] (none for a sharer)
};

Bytes WriteFacility(const Facility& facility, FacilityLayout* layout = nullptr);

// magdec.bgl: `grid` holds 65160 values, the one for latitude la (-90..90)
// and longitude lo (0..359) at (la + 90) + lo * 181. The table position G is
// written at 0x6E and the table starts at G + 8.
Bytes WriteMagdec(const std::vector<int16_t>& grid, int32_t tablePosition = 0x80);

// A simulator folder: scenery.cfg, the areas' scenery sub-folders with their
// BGL files, and Scenery/magdec.bgl (the simulator's own Scenery folder, which
// also holds the areas' folders: one folder, whatever case a path gives it).
struct AreaFile {
    std::string Name;                    // file name, e.g. "AP_DEMO.BGL"
    Bytes Content;
};
struct Area {
    std::string Title;
    std::string Local;                   // as written in scenery.cfg, e.g. "Scenery\\World"
    std::string Required = "TRUE";
    std::string Active = "TRUE";
    std::string Layer;
    std::string Remote;
    std::string TextureId;
    std::vector<AreaFile> Files;         // written to <root>/<Local>/scenery/
};
struct SimFolder {
    std::vector<Area> Areas;
    std::optional<Bytes> Magdec;         // written to <root>/Scenery/magdec.bgl
};
// Writes the folder under `root` (created when missing). Backslashes in Local
// become folder separators. Returns false when a file cannot be written,
// with `reason` naming it and saying why.
bool WriteSimFolder(const std::filesystem::path& root, const SimFolder& folder, std::string& reason);
bool WriteSimFolder(const std::filesystem::path& root, const SimFolder& folder);
// The text of scenery.cfg for the areas: a [General] section, then one
// [Area.NNN] section per area, CR LF line ends.
std::string SceneryCfgText(const std::vector<Area>& areas);

}  // namespace qmr::mk
