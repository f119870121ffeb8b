#include "platform/tablebase_access.h"

#if TARNSEL_HAVE_ZSTD
#include <zstd.h>
#endif

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/compiler.h"
#include "platform/table_files.h"
#include "platform/tablebase_format.h"

namespace {

struct TableFile {
    bool present = false;
    bool compressed = false;
    bool damaged = false;
    std::string path;
    std::string name;
    uint64_t entries = 0;
    uint32_t blocks = 0;
    std::vector<uint8_t> blockTable;  // TbBlockEntrySize bytes per block
    TableFileHandle fd = NoTableFile;
};

struct Table {
    TbMaterial material;
    TableFile file[2];
};

std::vector<Table> tables;  // table number t is tables[t - 1]

// The search's threads probe at once. The lock covers what they share: the
// cache's tags and use marks, the files' handles (opened on first use) and the
// mark of a damaged file. A block that is not in the cache is read and
// decompressed outside it: into a slot of its set, which is marked busy
// meanwhile (a thread that finds every slot of the set busy reads its block
// into its own scratch instead). A slot's
// bytes are read under the lock only, so no thread reads a slot that another
// is filling. Registration and the cache's set-up happen between searches.
std::mutex probeLock;

// The cache: slots of TbBlockSize bytes in the caller's buffer, in sets of
// CacheWays. A block, chosen by file and block number, may lie in any slot of
// its set; a missed block replaces the one of the set used longest ago. A
// search in the tables keeps coming back to a few hundred blocks, and with one
// slot per block two of them that share it throw each other out: at the
// default megabyte four ways read a third to three quarters fewer blocks.
// Without a cache the thread's own block serves.
constexpr size_t CacheWays = 4;
uint8_t* cacheBuffer = nullptr;
size_t setCount = 0;
size_t setWays = 0;             // CacheWays, fewer in a cache of fewer slots
std::vector<uint64_t> slotTag;  // 0 = empty; else (file key << 32 | block) + 1
std::vector<uint64_t> slotUse;  // useClock at the slot's last hit or fill
std::vector<uint8_t> slotBusy;  // 1 while a thread fills the slot
uint64_t useClock = 0;
bool cacheWasSet = false;
// Counts registrations and cache set-ups, so that a thread's own block read
// under an earlier one is not taken for a block of the files now registered.
uint64_t registration = 1;

#if TARNSEL_HAVE_ZSTD
constexpr size_t MaxStoredBlock = ZSTD_COMPRESSBOUND(TbBlockSize);
#else
constexpr size_t MaxStoredBlock = TbBlockSize;
#endif

// Each thread's scratch: the block it read last (its tag and the
// registration it belongs to), the stored bytes of a compressed block and
// the decompression context.
struct ThreadScratch {
    uint8_t ownBlock[TbBlockSize];
    uint64_t ownBlockTag;
    uint64_t ownBlockRegistration;
#if TARNSEL_HAVE_ZSTD
    uint8_t readBuffer[MaxStoredBlock];
    ZSTD_DCtx* decompressor;
#endif
};

PER_THREAD ThreadScratch scratch;


void PrintReport(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void (*report)(const char* line) = PrintReport;

// One report line, formatted.
template <typename... Values>
void ReportLine(const char* format, Values... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    report(line);
}

void Report(const std::string& name, const char* reason) {
    ReportLine("Tablebase file %s not registered: %s", name.c_str(), reason);
}

void CloseFiles() {
    for (Table& t : tables)
        for (TableFile& f : t.file)
            if (f.fd != NoTableFile) {
                CloseTableFile(f.fd);
                f.fd = NoTableFile;
            }
}

// Splits "kqkr.nbw.emd" into material, side and form; false for any other name.
bool ParseFileName(const char* fileName, TbMaterial& material, int& side, bool& compressed) {
    const size_t length = std::strlen(fileName);
    size_t base = length;
    compressed = false;
    if (base > 4 && std::strcmp(fileName + base - 4, ".emd") == 0) {
        compressed = true;
        base -= 4;
    }
    if (base < 5 || base - 4 >= 16) return false;
    if (std::strncmp(fileName + base - 4, ".nbw", 4) == 0)
        side = 0;
    else if (std::strncmp(fileName + base - 4, ".nbb", 4) == 0)
        side = 1;
    else
        return false;
    char name[16];
    std::memcpy(name, fileName, base - 4);
    name[base - 4] = '\0';
    return TbParseMaterial(name, material) && TbStoredAsIs(material) && TbMenCount(material) >= 3;
}

// Reads and checks the header and block table; reports and returns false
// for a file that must not be registered.
bool CheckFile(TableFile& f, const TbMaterial& material, int side) {
    std::string reason;
    const TableFileHandle fd = OpenTableFile(f.path.c_str(), reason);
    if (fd == NoTableFile) {
        Report(f.name, reason.c_str());
        return false;
    }
    uint64_t fileSize = 0;
    uint8_t header[TbHeaderSize];
    TbFileHeader h;
    const char* fault = nullptr;
    if (!TableFileSize(fd, fileSize))
        fault = "its size cannot be read";
    else if (!ReadTableFile(fd, header, TbHeaderSize, 0) || !TbDecodeHeader(header, h))
        fault = "not a Tarnsel table file";
#if !TARNSEL_HAVE_ZSTD
    else if (f.compressed)
        fault = "compressed tables need zstd, which this build lacks";
#endif
    if (fault == nullptr) {
        char expected[16];
        TbMaterialName(material, expected);
        const uint64_t entries = TbEntryCount(material);
        const uint64_t blocks = (entries + TbBlockSize - 1) / TbBlockSize;
        if (std::strcmp(h.material, expected) != 0 || h.side != side || h.compression != (f.compressed ? 1 : 0))
            fault = "its header does not match its name";
        else if (h.scheme != TbIndexScheme || h.blockSize != TbBlockSize || h.entryCount != entries ||
                 h.blockCount != blocks)
            fault = "unknown index scheme or block layout";
        else {
            f.entries = entries;
            f.blocks = h.blockCount;
            f.blockTable.assign(static_cast<size_t>(f.blocks) * TbBlockEntrySize, 0);
            if (!ReadTableFile(fd, f.blockTable.data(), f.blockTable.size(), TbHeaderSize))
                fault = "truncated";
            else if (TbHeaderChecksum(header, f.blockTable.data(), f.blockTable.size()) != h.checksum)
                fault = "bad checksum";
        }
    }
    if (fault == nullptr) {
        // The blocks follow the table back to back and end where the file ends.
        uint64_t next = TbHeaderSize + f.blockTable.size();
        for (uint32_t b = 0; b < f.blocks && fault == nullptr; ++b) {
            const uint8_t* e = f.blockTable.data() + static_cast<size_t>(b) * TbBlockEntrySize;
            const uint64_t length = b + 1 < f.blocks ? TbBlockSize : f.entries - static_cast<uint64_t>(b) * TbBlockSize;
            const uint32_t stored = TbGetU32(e + 8);
            if (TbGetU64(e) != next || stored > MaxStoredBlock || (!f.compressed && stored != length))
                fault = "bad block table";
            next += stored;
        }
        if (fault == nullptr && fileSize != next) fault = fileSize < next ? "truncated" : "longer than its blocks";
    }
    if (fault != nullptr) {
        Report(f.name, fault);
        CloseTableFile(fd);
        f.blockTable.clear();
        return false;
    }
    f.fd = fd;
    return true;
}

Table* TableOf(const TbMaterial& material, bool add) {
    for (Table& t : tables)
        if (TbSameMaterial(t.material, material)) return &t;
    if (!add) return nullptr;
    tables.push_back(Table());
    tables.back().material = material;
    return &tables.back();
}

int TableNumberOf(const TbMaterial& material) {
    for (size_t i = 0; i < tables.size(); ++i)
        if (TbSameMaterial(tables[i].material, material)) return static_cast<int>(i) + 1;
    return 0;
}

// Reads block b of the file through fd into dst and checks it; false when it
// cannot be read or fails its check. The file's block table and sizes stay
// as registered while a search runs, so this needs no lock.
bool LoadBlock(const TableFile& f, TableFileHandle fd, uint32_t b, uint8_t* dst) {
    const uint8_t* e = f.blockTable.data() + static_cast<size_t>(b) * TbBlockEntrySize;
    const uint64_t offset = TbGetU64(e);
    const uint32_t stored = TbGetU32(e + 8);
    const uint32_t crc = TbGetU32(e + 12);
    const size_t length = b + 1 < f.blocks ? TbBlockSize
                                           : static_cast<size_t>(f.entries - static_cast<uint64_t>(b) * TbBlockSize);
    bool ok = fd != NoTableFile;
#if TARNSEL_HAVE_ZSTD
    if (ok && f.compressed) {
        ok = ReadTableFile(fd, scratch.readBuffer, stored, offset);
        if (ok) {
            const size_t got = ZSTD_decompressDCtx(scratch.decompressor, dst, TbBlockSize, scratch.readBuffer, stored);
            ok = !ZSTD_isError(got) && got == length;
        }
    } else
#else
    (void)stored;
#endif
    if (ok) {
        ok = ReadTableFile(fd, dst, length, offset);
    }
    return ok && TbCrc32(dst, length) == crc;
}

}  // namespace

void TbSetReport(void (*reportLine)(const char* line)) { report = reportLine != nullptr ? reportLine : PrintReport; }

int TbInitialise(const char* folder) {
    CloseFiles();
    tables.clear();
    for (uint64_t& tag : slotTag) tag = 0;
    for (uint64_t& use : slotUse) use = 0;
    ++registration;
    TbPrepareThread();

    std::vector<std::string> names;
    std::string reason;
    const FolderState state = ListTableFolder(folder, names, reason);
    if (state == FolderState::Unreadable) {
        ReportLine("Tablebase folder %s cannot be read: %s", folder, reason.c_str());
    }
    if (state != FolderState::Listed) return 0;

    int files = 0;
    int largest = 0;
    for (const std::string& fileName : names) {
        TbMaterial material;
        int side = 0;
        bool compressed = false;
        if (!ParseFileName(fileName.c_str(), material, side, compressed)) continue;
        Table* known = TableOf(material, false);
        if (known != nullptr && known->file[side].present) continue;  // plain and compressed both there
        TableFile f;
        f.path = std::string(folder) + "/" + fileName;
        f.name = fileName;
        f.compressed = compressed;
        if (!CheckFile(f, material, side)) continue;
        f.present = true;
        Table* t = TableOf(material, true);
        t->file[side] = f;
        ++files;
        if (TbMenCount(material) > largest) largest = TbMenCount(material);
    }
    if (files > 0) {
        ReportLine("Tablebases: %d files registered from %s, up to %d men", files, folder, largest);
    }
    return largest;
}

void TbSetCache(void* buffer, size_t bytes) {
    if (cacheWasSet) CloseFiles();
    cacheWasSet = true;
    ++registration;
    if (buffer == nullptr || bytes < 32) {
        cacheBuffer = nullptr;
        setCount = setWays = 0;
        slotTag.clear();
        slotUse.clear();
        slotBusy.clear();
        return;
    }
    cacheBuffer = static_cast<uint8_t*>(buffer);
    const size_t slots = bytes / TbBlockSize;
    setWays = slots < CacheWays ? slots : CacheWays;
    setCount = setWays > 0 ? slots / setWays : 0;
    slotTag.assign(setCount * setWays, 0);
    slotUse.assign(setCount * setWays, 0);
    slotBusy.assign(setCount * setWays, 0);
}

int TbFindTable(const int counts[10]) {
    TbMaterial m;
    for (int t = 0; t < 5; ++t) {
        if (counts[t] < 0 || counts[t] > 8 || counts[5 + t] < 0 || counts[5 + t] > 8) return 0;
        m.count[0][t] = static_cast<int8_t>(counts[t]);
        m.count[1][t] = static_cast<int8_t>(counts[5 + t]);
    }
    if (TbMenCount(m) > TbMaxMen) return 0;
    if (TbStoredAsIs(m)) return TableNumberOf(m);
    return -TableNumberOf(TbColoursExchanged(m));
}

namespace {

bool TablePresent(int table, int side) {
    if (table < 1 || table > static_cast<int>(tables.size()) || side < 0 || side > 1) return 0;
    const TableFile& f = tables[static_cast<size_t>(table) - 1].file[side];
    return f.present && !f.damaged;
}

}  // namespace

int TbTablePresent(int table, int side) {
    std::lock_guard<std::mutex> lock(probeLock);
    return TablePresent(table, side);
}

uint64_t TbIndex(int table, const int* first, const int* second, int epSquare, int invert) {
    if (table < 1 || table > static_cast<int>(tables.size()) || epSquare != 64) return UINT64_MAX;
    const TbMaterial& m = tables[static_cast<size_t>(table) - 1].material;
    int squares[TbMaxMen];
    int n = 0;
    const int* records[2] = {first, second};
    for (int s = 0; s < 2; ++s) squares[n++] = records[s][4];
    for (int s = 0; s < 2; ++s) {
        int men = 0;
        for (int t = 0; t < 5; ++t) men += m.count[s][t];
        for (int i = 1; i <= men; ++i) {
            const int square = records[s][4 + i];
            const int type = records[s][i];
            if (square < 0 || square > 63 || (type == 1 && (square < 8 || square > 55))) return UINT64_MAX;
            squares[n++] = square;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (squares[i] < 0 || squares[i] > 63) return UINT64_MAX;
        if (invert) squares[i] ^= 56;
    }
    return TbIndexOfSquares(m, squares);
}

void TbPrepareThread() {
#if TARNSEL_HAVE_ZSTD
    if (scratch.decompressor == nullptr) scratch.decompressor = ZSTD_createDCtx();
#endif
}

void TbReleaseThread() {
#if TARNSEL_HAVE_ZSTD
    ZSTD_freeDCtx(scratch.decompressor);
    scratch.decompressor = nullptr;
#endif
}

int TbRead(int table, int side, uint64_t index) {
    const uint32_t b = static_cast<uint32_t>(index / TbBlockSize);
    const uint64_t key = (static_cast<uint64_t>(table) * 2 + static_cast<uint64_t>(side)) << 32;
    const uint64_t tag = (key | b) + 1;
    TableFile* f = nullptr;
    TableFileHandle fd = NoTableFile;
    uint8_t* block = scratch.ownBlock;  // where the block is read into
    size_t slotIndex = 0;
    bool intoSlot = false;
    uint64_t readUnder = 0;
    {
        std::lock_guard<std::mutex> lock(probeLock);
        if (!TablePresent(table, side)) return TbBroken;
        f = &tables[static_cast<size_t>(table) - 1].file[side];
        if (index >= f->entries) return TbBroken;
        if (setCount > 0) {
            const size_t first = static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> 32) % setCount * setWays;
            size_t oldest = first + setWays;  // none free
            for (size_t slot = first; slot < first + setWays; ++slot) {
                if (slotTag[slot] == tag) {
                    slotUse[slot] = ++useClock;
                    return static_cast<int8_t>(cacheBuffer[slot * TbBlockSize + index % TbBlockSize]);
                }
                if (!slotBusy[slot] && (oldest == first + setWays || slotUse[slot] < slotUse[oldest])) oldest = slot;
            }
            if (oldest < first + setWays) {
                slotIndex = oldest;
                slotBusy[slotIndex] = 1;
                slotTag[slotIndex] = 0;
                block = cacheBuffer + slotIndex * TbBlockSize;
                intoSlot = true;
            }
        } else if (scratch.ownBlockTag == tag && scratch.ownBlockRegistration == registration) {
            return static_cast<int8_t>(scratch.ownBlock[index % TbBlockSize]);
        }
        if (f->fd == NoTableFile) {
            std::string reason;
            f->fd = OpenTableFile(f->path.c_str(), reason);
        }
        fd = f->fd;
        readUnder = registration;
    }

    // The slow part, a file read and a decompression, while other threads probe.
    TbPrepareThread();  // a thread that was not prepared gets its context at its first block
    if (!intoSlot) scratch.ownBlockTag = 0;
    const bool ok = LoadBlock(*f, fd, b, block);

    std::lock_guard<std::mutex> lock(probeLock);
    const bool sameCache = registration == readUnder;
    if (intoSlot && sameCache) slotBusy[slotIndex] = 0;
    if (!ok) {
        // Several threads may fail on the same block at once: one reports it.
        if (!f->damaged)
            ReportLine("Tablebase file %s: block %u cannot be read or is damaged, file dropped", f->name.c_str(), b);
        f->damaged = true;
        return TbBroken;
    }
    if (intoSlot) {
        if (sameCache) {
            slotTag[slotIndex] = tag;
            slotUse[slotIndex] = ++useClock;
        }
    } else {
        scratch.ownBlockTag = tag;
        scratch.ownBlockRegistration = readUnder;
    }
    return static_cast<int8_t>(block[index % TbBlockSize]);
}
