/*
 * Holds the found results once, in the order they came, and shows them as rows, each row being a
 * position in that order, so filtering and sorting only rearrange numbers. An arriving item's
 * name, folder and kind are kept under the same position for later passes. Sorting takes two
 * steps: PrepareOrder works out a new order, and ApplyOrder accepts it only while the change count
 * is still the one it was made from. Methods call each other with the lock held, so it has to be
 * one that a thread can take again.
 */
#include "ShownResultList.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>
#include "Linecraft.h"
#include "WorkProgress.h"

namespace HOST {

// ---- item positions ----

void CItemPositions::Clear()
{
    m_slots.clear();
    m_used = 0;
}

size_t CItemPositions::Slot(const void* item) const
{
    // Fibonacci hashing of the address: items lie apart by their size, so the low bits alone would cluster.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(item)) * 0x9E3779B97F4A7C15ull;
    // The mask gives a valid slot only because slot counts are powers of two (Reserve starts at
    // 1024 and doubles). The table must not be empty here.
    return size_t(h >> 32) & (m_slots.size() - 1);
}

// Places the known positions anew, since a slot depends on the table's size. The entries are
// distinct already, so only a free slot is looked for and m_used stays as it was.
void CItemPositions::Rehash(size_t slots)
{
    std::vector<uint32_t> old;
    old.swap(m_slots);
    m_slots.assign(slots, kEmpty);
    for (uint32_t position : old) {
        if (position == kEmpty)
            continue;
        size_t s = Slot(m_items[position].get());
        while (m_slots[s] != kEmpty)
            s = (s + 1) & (m_slots.size() - 1);
        m_slots[s] = position;
    }
}

// Makes room for count items in all, not for count more. 600 items need 1200 slots, so 1024
// doubles to 2048.
void CItemPositions::Reserve(size_t count)
{
    // At most half full, so that probes stay short.
    size_t slots = std::max<size_t>(1024, m_slots.size());
    while (count * 2 > slots)
        slots *= 2;
    if (slots != m_slots.size())
        Rehash(slots);
}

// Records the item at this position of m_items, which must already hold it: the table keeps only
// positions and reads the addresses back through them. False when the same object is known under
// another position; no entry is added then.
bool CItemPositions::Insert(uint32_t position)
{
    if ((m_used + 1) * 2 > m_slots.size())
        Reserve(m_used + 1);
    const void* item = m_items[position].get();
    size_t s = Slot(item);
    while (m_slots[s] != kEmpty) {
        if (m_items[m_slots[s]].get() == item)
            return false;
        s = (s + 1) & (m_slots.size() - 1);
    }
    m_slots[s] = position;
    ++m_used;
    return true;
}

int CItemPositions::Find(const void* item) const
{
    if (m_slots.empty() || !item)
        return -1;
    // A free slot ends the search: entries are not taken out singly, so a chain of probes has no
    // gaps, and at least half of the slots are free, so the loop does end.
    for (size_t s = Slot(item); m_slots[s] != kEmpty; s = (s + 1) & (m_slots.size() - 1))
        if (m_items[m_slots[s]].get() == item)
            return int(m_slots[s]);
    return -1;
}

// ---- folders by container ----

void CContainerIndex::Clear()
{
    m_slots.clear();
    m_used = 0;
}

size_t CContainerIndex::Slot(const void* container) const
{
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(container)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & (m_slots.size() - 1);
}

int CContainerIndex::Find(const void* container) const
{
    if (m_slots.empty())
        return -1;
    for (size_t s = Slot(container); m_slots[s].container; s = (s + 1) & (m_slots.size() - 1))
        if (m_slots[s].container == container)
            return int(m_slots[s].folder);
    return -1;
}

// Does not check whether the container is known, so the caller has to ask Find first. Null must
// not come here, since it marks a free slot. The table starts with 256 slots and doubles: the
// 129th container would need 258 and takes it to 512.
void CContainerIndex::Insert(const void* container, uint32_t folder)
{
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::vector<Entry> old(std::max<size_t>(256, m_slots.size() * 2), Entry{nullptr, 0});
        // From here m_slots is the new, larger table; Slot has to see that size before the old
        // entries are placed.
        old.swap(m_slots);
        for (const Entry& entry : old) {
            if (!entry.container)
                continue;
            size_t s = Slot(entry.container);
            while (m_slots[s].container)
                s = (s + 1) & (m_slots.size() - 1);
            m_slots[s] = entry;
        }
    }
    size_t s = Slot(container);
    while (m_slots[s].container)
        s = (s + 1) & (m_slots.size() - 1);
    m_slots[s] = Entry{container, folder};
    ++m_used;
}

// ---- the matching pass ----

namespace {

// Items between two looks at the cancel flag and the progress.
const size_t kBlock = 8192;

} // namespace

// Rebuilds the rows from all found results, in found order, so an earlier sorting is lost; an
// empty test shows everything. The new rows are built aside and swapped in at the end: on a cancel
// S_FALSE comes back and the list shows what it showed before. The test runs with the lock held.
HRESULT CShownResultList::ShowMatching(const RowTest& test, INTERNAL_IFC::IWorkProgress* progress)
{
    Lock lock(m_lock);
    const size_t count = m_found.size();
    std::vector<uint32_t> rows;
    if (!test) {
        rows.resize(count);
        std::iota(rows.begin(), rows.end(), 0u);
    } else {
        rows.reserve(m_rows.size());
        for (size_t block = 0; block < count; block += kBlock) {
            if (progress) {
                if (progress->IsCancelled())
                    return S_FALSE;
                progress->SetProgress(int64_t(block), int64_t(count), nullptr);
            }
            const size_t end = std::min(count, block + kBlock);
            for (size_t position = block; position < end; ++position) {
                const KeptName& name = m_kept[position];
                if (test(m_found[position], name.chars, name.Length()))
                    rows.push_back(uint32_t(position));
            }
        }
    }
    m_rows.swap(rows);
    RowsChanged();
    return S_OK;
}

uint32_t CShownResultList::FolderOf(RowFacts& facts)
{
    if (const boost::shared_ptr<INTERNAL_IFC::IContainer>& container = facts.Container()) {
        // The rows of one folder mostly arrive together: the last folder is asked first.
        if (!m_folders.empty() && m_folders.back().container == container)
            return uint32_t(m_folders.size() - 1);
        // Looked up before anything is made: a miss of the table would cost an allocation a row.
        const int known = m_folderOfContainer.Find(container.get());
        if (known >= 0)
            return uint32_t(known);
        // The index gets the number that the push_back below makes true. The folder keeps a shared
        // pointer to the container, so the address used as the key cannot pass to another
        // container while the entry lives.
        m_folderOfContainer.Insert(container.get(), uint32_t(m_folders.size()));
        m_folders.push_back(Folder{container, (LPCWSTR)container->GetLocationText()});
        return uint32_t(m_folders.size() - 1);
    }
    // Without a container the location text is the key. emplace offers the next folder number and
    // keeps the old one when the text is known. A container's folder with the same text stays a
    // separate entry; sorting by location gives both one rank.
    std::wstring own(facts.folderText.GetString(), size_t(facts.folderText.GetLength()));
    auto known = m_folderOfText.emplace(own, uint32_t(m_folders.size()));
    if (known.second)
        m_folders.push_back(Folder{nullptr, std::move(own)});
    return known.first->second;
}

// Copies a name into a block shared with other names. Blocks are not resized, so pointers handed
// out stay good until Clear; a rest too short for the next name is left unused. A name that does
// not fit 16384 characters with its end gets a block of its own size.
const wchar_t* CShownResultList::CopyName(const wchar_t* chars, size_t length)
{
    if (m_nameCopyLeft < length + 1) {
        const size_t block = std::max<size_t>(length + 1, 16384);
        m_nameCopies.emplace_back(new wchar_t[block]);
        m_nameCopyFree = m_nameCopies.back().get();
        m_nameCopyLeft = block;
    }
    wchar_t* copy = m_nameCopyFree;
    std::copy(chars, chars + length, copy);
    // Only the pointer goes into KeptName, so the text itself has to mark its end.
    copy[length] = 0;
    m_nameCopyFree += length + 1;
    m_nameCopyLeft -= length + 1;
    return copy;
}

// Has to run exactly once for each new item, straight after it joins m_found: m_kept, m_folderOf
// and m_kindOf are read by the same position, and a missed call would shift them against it. A
// name that does not last is copied, because facts ends with this call.
void CShownResultList::KeepFacts(size_t position)
{
    RowFacts facts;
    if (m_readRow)
        m_readRow(m_found[position], &facts);
    if (!facts.nameChars) {
        facts.nameChars = facts.name.GetString();
        facts.nameLength = size_t(facts.name.GetLength());
    }
    m_kept.push_back(KeptName{facts.nameLasts ? facts.nameChars : CopyName(facts.nameChars, facts.nameLength)});
    m_folderOf.push_back(FolderOf(facts));
    m_kindOf.push_back(KindOf(m_found[position], facts.attributes));
}

// Finds a small number for the item's real type together with the place of the attributes
// interface inside it, so that AttributesAt can add an offset instead of doing a dynamic_cast for
// each row. The attributes have to be an interface of this same item, or the offset would mean
// nothing for the next item of its type.
uint8_t CShownResultList::KindOf(const ItemPtr& item, INTERNAL_IFC::IContainerItemAttributes* attributes)
{
    const std::type_info* type = &typeid(*item);
    const ptrdiff_t at =
        attributes ? reinterpret_cast<const char*>(attributes) - reinterpret_cast<const char*>(item.get()) : 0;
    // Comparing the addresses of the type_info is the quick test. The full comparison is needed as
    // well, since one type may have several type_info objects when its code sits in several
    // modules.
    for (size_t k = m_kinds.size(); k-- > 0;)
        if ((m_kinds[k].type == type || *m_kinds[k].type == *type) && m_kinds[k].attributesAt == at &&
            m_kinds[k].hasAttributes == (attributes != nullptr))
            return uint8_t(k);
    // Past the last kind a byte can name, the attributes are asked of the item itself.
    if (m_kinds.size() >= kAskedKind)
        return kAskedKind;
    m_kinds.push_back(Kind{type, at, attributes != nullptr});
    return uint8_t(m_kinds.size() - 1);
}

INTERNAL_IFC::IContainerItemAttributes* CShownResultList::AttributesAt(size_t position) const
{
    INTERNAL_IFC::IContainerItem* item = m_found[position].get();
    const uint8_t kind = m_kindOf[position];
    if (kind == kAskedKind)
        return dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item);
    const Kind& known = m_kinds[kind];
    return known.hasAttributes ? reinterpret_cast<INTERNAL_IFC::IContainerItemAttributes*>(
                                     reinterpret_cast<char*>(item) + known.attributesAt)
                               : nullptr;
}

// ---- ordering ----

namespace {

// The comparison of the name-like columns: letter case ignored, digits by value.
const DWORD kTextOrder = NORM_IGNORECASE | SORT_DIGITSASNUMBERS;
// Rows between two looks at the cancel flag while keys are made.
const size_t kKeyBlock = 16384;

unsigned SortThreads()
{
    // hardware_concurrency may answer 0 when the number is not known; the result is still between
    // 1 and 8.
    return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// work(i) for i in [0, count), each on a thread of its own (the calling thread takes the first).
template <class Work> void RunEach(size_t count, Work&& work)
{
    std::vector<std::thread> threads;
    for (size_t i = 1; i < count; ++i)
        threads.emplace_back([&work, i] { work(i); });
    if (count > 0)
        work(0);
    // The threads hold a reference to work, so none of them may outlive this call.
    for (std::thread& t : threads)
        t.join();
}

// work(first, last) over blocks of [0, count) on several threads; the calling thread, one of them, alone looks at
// the progress. False when it was cancelled.
template <class Work>
bool RunBlocks(size_t count, INTERNAL_IFC::IWorkProgress* progress, int64_t done, int64_t total, Work&& work)
{
    // Rounded up: 40000 items make 3 blocks, the last from 32768 to 40000. Blocks begin at
    // multiples of kKeyBlock, and MakeKeys relies on that to find a block's arena.
    const size_t blocks = (count + kKeyBlock - 1) / kKeyBlock;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    RunEach(std::min<size_t>(SortThreads(), std::max<size_t>(1, blocks)), [&](size_t thread) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            // Blocks go out in rising order to whichever thread is free, so a slow block holds up
            // only its own thread. After a cancel, blocks already begun are finished, and the
            // threads leave when they next look at the flag.
            const size_t b = next.fetch_add(1);
            if (b >= blocks)
                return;
            if (thread == 0 && progress) {
                if (progress->IsCancelled()) {
                    stop.store(true);
                    return;
                }
                progress->SetProgress(done + int64_t(b * kKeyBlock), total, nullptr);
            }
            work(b * kKeyBlock, std::min(count, (b + 1) * kKeyBlock));
        }
    });
    return !stop.load();
}

// Sorts records that are never equal (each holds its row) on several threads: parts sorted at once, then merged
// in pairs.
template <class Record, class Less = std::less<Record>>
void ParallelSort(std::vector<Record>& records, Less less = Less())
{
    const size_t n = records.size();
    // Parts double while there are threads for them and each keeps at least 32768 records. With 8
    // threads, 200000 records make 4 parts, as 8 would leave only 25000 each. A power of two lets
    // the parts pair up evenly in each round of merging.
    size_t parts = 1;
    while (parts * 2 <= SortThreads() && n / (parts * 2) >= 32768)
        parts *= 2;
    if (parts == 1) {
        std::sort(records.begin(), records.end(), less);
        return;
    }
    std::vector<size_t> bounds(parts + 1);
    for (size_t i = 0; i <= parts; ++i)
        bounds[i] = n * i / parts;
    RunEach(parts, [&](size_t i) { std::sort(records.begin() + bounds[i], records.begin() + bounds[i + 1], less); });
    std::vector<Record> other(n);
    Record* from = records.data();
    Record* to = other.data();
    // Each round merges neighbouring parts from one buffer into the other, then the buffers change
    // roles. Four parts take two rounds and end in records; two or eight parts take an odd number
    // of rounds and end in other, which the swap after the loop brings back.
    for (size_t width = 1; width < parts; width *= 2) {
        RunEach(parts / (width * 2), [&](size_t m) {
            const size_t lo = bounds[2 * width * m], mid = bounds[2 * width * m + width],
                         hi = bounds[2 * width * (m + 1)];
            std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
        });
        std::swap(from, to);
    }
    if (from != records.data())
        records.swap(other);
}

// A text's sort key under the name-like comparison: keys compare bytewise as the texts compare. (The user's
// locale by its number: the same locale as by name, and measured faster.)
void AppendSortKey(const wchar_t* text, size_t length, std::vector<uint8_t>* key)
{
    if (length == 0)
        return;
    const size_t at = key->size();
    // Trying 256 bytes first saves a call that only asks for the size; a longer key makes this
    // call fail and is then measured. With LCMAP_SORTKEY the size counts bytes, not characters. If
    // no key can be made it stays empty, and the text sorts with the empty ones.
    key->resize(at + 256);
    int bytes = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kTextOrder, text, int(length),
                             reinterpret_cast<LPWSTR>(key->data() + at), 256);
    if (bytes <= 0) {
        bytes = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kTextOrder, text, int(length), nullptr, 0);
        key->resize(at + size_t(std::max(0, bytes)));
        if (bytes > 0)
            LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | kTextOrder, text, int(length),
                         reinterpret_cast<LPWSTR>(key->data() + at), bytes);
    }
    key->resize(at + size_t(std::max(0, bytes)));
}

// A row by its sort key, with sixteen bytes of the key inside, so that a comparison reads no more: rows are
// sorted by the first sixteen, then each run that shares them by the next sixteen, and so on.
struct KeyRecord {
    uint64_t head[2];
    const uint8_t* key;
    uint32_t length, row;

    void SetKey(const uint8_t* bytes, uint32_t size)
    {
        key = bytes;
        length = size;
        LoadHead(0);
    }
    // The key's bytes from offset on, zero-padded: padded heads give the bytes' own order.
    void LoadHead(uint32_t offset)
    {
        for (uint32_t h = 0; h < 2; ++h) {
            uint64_t v = 0;
            for (uint32_t i = 0; i < 8; ++i) {
                const uint32_t at = offset + h * 8 + i;
                // The first byte ends up highest, so comparing the numbers compares the bytes in
                // their order: a key of the two bytes 12 34 (hex) gives the head
                // 0x1234000000000000.
                v = (v << 8) | (at < length ? key[at] : 0);
            }
            head[h] = v;
        }
    }
    // The length as far as the head reaches: a key that goes on beyond it sorts after one that ends in it.
    uint32_t Reach(uint32_t offset) const { return length > offset + 16 ? offset + 17 : length; }
};

// The order of rows whose keys share their first offset bytes, by the head loaded from there.
struct HeadLess {
    uint32_t offset;
    bool operator()(const KeyRecord& a, const KeyRecord& b) const
    {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        // Padding makes a key that ends in zero bytes look like a shorter one; the reach tells
        // them apart. At offset 0 a key of 16 bytes reaches 16 and one of 20 bytes reaches 17. The
        // row decides last, which keeps equal keys in row order and lets no two records be equal.
        const uint32_t ra = a.Reach(offset), rb = b.Reach(offset);
        return ra != rb ? ra < rb : a.row < b.row;
    }
};

// Records [begin, end) whose keys agree in the bytes before offset and still have to be sorted
// from there on.
struct KeyRun {
    size_t begin, end;
    uint32_t offset;
};

// After records [begin, end) were sorted by their heads at offset: a run of equal heads that ends within them is
// a run of equal keys; one that goes on is sorted again by its next bytes (added to deeper).
void ScanHeads(KeyRecord* records, const KeyRun& run, uint8_t* runStarts, std::vector<KeyRun>* deeper)
{
    for (size_t i = run.begin; i < run.end;) {
        size_t j = i + 1;
        const uint32_t reach = records[i].Reach(run.offset);
        while (j < run.end && records[j].head[0] == records[i].head[0] && records[j].head[1] == records[i].head[1] &&
               records[j].Reach(run.offset) == reach)
            ++j;
        // A single record needs no more sorting even if its key goes on. At offset 0, two equal
        // heads that both reach 17 go deeper with offset 16, while two that both reach 16 are
        // equal keys and make one finished run.
        if (j - i > 1 && reach > run.offset + 16)
            deeper->push_back(KeyRun{i, j, run.offset + 16});
        else {
            runStarts[i] = 1;
            std::fill(runStarts + i + 1, runStarts + j, uint8_t(0));
        }
        i = j;
    }
}

// Sorts keyed rows on several threads; runStarts (one a record) tells where each run of equal keys begins.
void SortKeys(std::vector<KeyRecord>& records, std::vector<uint8_t>* runStarts)
{
    // A byte for each record rather than a vector of bits: the threads below mark neighbouring
    // runs at the same time, and bits that share a word would make that a data race.
    runStarts->assign(records.size(), 0);
    ParallelSort(records, HeadLess{0});
    std::vector<KeyRun> runs;
    ScanHeads(records.data(), KeyRun{0, records.size(), 0}, runStarts->data(), &runs);
    // The runs are apart from each other: threads take them one by one, each going down its own.
    std::atomic<size_t> next{0};
    // Runs found deeper go on the thread's own stack, not back into runs, which therefore stays
    // unchanged while the threads read it. A run is put back only while its keys go on, sixteen
    // bytes further each time, so the stack empties.
    RunEach(std::min<size_t>(SortThreads(), std::max<size_t>(1, runs.size())), [&](size_t) {
        std::vector<KeyRun> stack;
        for (size_t r = next.fetch_add(1); r < runs.size(); r = next.fetch_add(1)) {
            stack.push_back(runs[r]);
            while (!stack.empty()) {
                const KeyRun run = stack.back();
                stack.pop_back();
                // The heads still hold the bytes from before this offset, so they are loaded again
                // before the sort compares them.
                for (size_t i = run.begin; i < run.end; ++i)
                    records[i].LoadHead(run.offset);
                std::sort(records.begin() + run.begin, records.begin() + run.end, HeadLess{run.offset});
                ScanHeads(records.data(), run, runStarts->data(), &stack);
            }
        }
    });
}

struct NumberRecord {
    uint64_t value;
    uint32_t row;
    bool operator<(const NumberRecord& other) const
    {
        return value != other.value ? value < other.value : row < other.row;
    }
};

// Numbers in the order of their values, equal values in the records' order: a byte at a time from the lowest,
// the bytes that all values share skipped (a million sizes take three passes).
void RadixSort(std::vector<NumberRecord>& records)
{
    const size_t n = records.size();
    std::vector<uint32_t> counts(8 * 256, 0);
    // All eight histograms are taken in one pass. They stay right for the later passes, because
    // moving records about does not change how often a byte value occurs.
    for (const NumberRecord& r : records)
        for (int b = 0; b < 8; ++b)
            ++counts[size_t(b) * 256 + ((r.value >> (8 * b)) & 0xFF)];
    std::vector<NumberRecord> other(n);
    NumberRecord* from = records.data();
    NumberRecord* to = other.data();
    for (int b = 0; b < 8; ++b) {
        uint32_t* count = counts.data() + size_t(b) * 256;
        // When one value of this byte counts all n records, the pass would change nothing. An
        // empty list is skipped here too, since its counts equal n at 0.
        if (std::find(count, count + 256, uint32_t(n)) != count + 256)
            continue;
        uint32_t at = 0;
        // Turns counts into starting places: counts 2, 0, 3 become 0, 2, 2. Filling from front to
        // back then keeps records with the same byte in their order, without which a pass would
        // undo the one before it.
        for (int d = 0; d < 256; ++d) {
            const uint32_t c = count[d];
            count[d] = at;
            at += c;
        }
        for (size_t i = 0; i < n; ++i)
            to[count[(from[i].value >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != records.data())
        records.swap(other);
}

// The keys of texts, each text's record holding its index as its row; key bytes kept in arenas.
struct KeyedTexts {
    std::vector<KeyRecord> records;
    std::vector<std::vector<uint8_t>> arenas;
};

// Keys of count texts (text(i, &chars, &length)), made on several threads; false when cancelled.
template <class Text>
bool MakeKeys(size_t count, INTERNAL_IFC::IWorkProgress* progress, int64_t total, Text&& text, KeyedTexts* keyed)
{
    keyed->records.resize(count);
    keyed->arenas.resize((count + kKeyBlock - 1) / kKeyBlock);
    return RunBlocks(count, progress, 0, total, [&](size_t first, size_t last) {
        std::vector<uint8_t> arena;
        arena.reserve((last - first) * 48);
        // Offsets instead of pointers, because the arena may still move while it grows. The
        // records get their pointers once all keys of the block are in.
        std::vector<uint32_t> starts(last - first + 1);
        for (size_t i = first; i < last; ++i) {
            const wchar_t* chars = nullptr;
            size_t length = 0;
            text(i, &chars, &length);
            starts[i - first] = uint32_t(arena.size());
            AppendSortKey(chars, length, &arena);
        }
        starts[last - first] = uint32_t(arena.size());
        for (size_t i = first; i < last; ++i) {
            KeyRecord& record = keyed->records[i];
            record.row = uint32_t(i);
            record.SetKey(arena.data() + starts[i - first], starts[i - first + 1] - starts[i - first]);
        }
        // Moving the arena keeps its bytes where the records point.
        keyed->arenas[first / kKeyBlock] = std::move(arena);
    });
}

// The ranks of texts under the comparison (equal texts one rank); returns how many ranks.
uint32_t RankTexts(const std::vector<std::wstring>& texts, INTERNAL_IFC::IWorkProgress* progress, bool* cancelled,
                   std::vector<uint32_t>* rank)
{
    KeyedTexts keyed;
    *cancelled = !MakeKeys(
        texts.size(), progress, int64_t(texts.size()),
        [&](size_t i, const wchar_t** chars, size_t* length) {
            *chars = texts[i].c_str();
            *length = texts[i].size();
        },
        &keyed);
    rank->assign(texts.size(), 0);
    if (*cancelled)
        return 0;
    std::vector<uint8_t> runStarts;
    SortKeys(keyed.records, &runStarts);
    uint32_t ranks = 0;
    for (size_t i = 0; i < keyed.records.size(); ++i) {
        // The first record also starts a run but has to get rank 0. Sorted texts b, b, c get the
        // ranks 0, 0, 1, and the answer is 2.
        if (i > 0 && runStarts[i])
            ++ranks;
        (*rank)[keyed.records[i].row] = ranks;
    }
    return texts.empty() ? 0 : ranks + 1;
}

// The rows with the order's runs taken last to first, each run in its own order.
void ReverseRuns(std::vector<uint32_t>* rows, std::vector<bool>* runStarts)
{
    // Walks back from the end, one run at a time: rows a b c with starts 1 0 1 become c a b with
    // starts 1 1 0. Doing it twice gives the old order back, so ReverseOrdered can be called again
    // and again.
    const size_t n = rows->size();
    std::vector<uint32_t> reversed;
    std::vector<bool> starts;
    reversed.reserve(n);
    starts.reserve(n);
    size_t end = n;
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && !(*runStarts)[begin])
            --begin;
        reversed.insert(reversed.end(), rows->begin() + begin, rows->begin() + end);
        starts.push_back(true);
        starts.insert(starts.end(), end - begin - 1, false);
        end = begin;
    }
    rows->swap(reversed);
    runStarts->swap(starts);
}

} // namespace

// Takes one rank for each row, each below ranks. For the ranks 1 0 1, first adds up to 0 1 3: rank
// 0 begins at place 0 and rank 1 at place 1, so the present rows come out as 1, 0, 2.
void CShownResultList::OrderByRank(const std::vector<uint32_t>& rankOfRow, uint32_t ranks, PreparedOrder* order)
{
    // Counted into place: stable, and one pass.
    std::vector<uint32_t> first(size_t(ranks) + 1, 0);
    for (uint32_t rank : rankOfRow)
        ++first[rank + 1];
    for (size_t r = 1; r < first.size(); ++r)
        first[r] += first[r - 1];
    order->rows.assign(m_rows.size(), 0);
    order->runStarts.assign(m_rows.size(), false);
    // Has to come before the filling loop, which moves first along. A rank without rows is passed
    // over, as its start belongs to a later rank or lies past the end.
    for (uint32_t r = 0; r < ranks; ++r)
        if (first[r] < first[r + 1])
            order->runStarts[first[r]] = true;
    for (size_t row = 0; row < m_rows.size(); ++row)
        order->rows[first[rankOfRow[row]]++] = m_rows[row];
}

// Works out the ascending order and leaves m_rows alone. Rows that compare equal keep their
// present order whatever the column, so sorting by one column and then by another leaves the first
// to settle ties. S_FALSE means cancelled and E_INVALIDARG a column without its function; order
// has no rows in either case.
HRESULT CShownResultList::PrepareOrder(const SortColumn& column, INTERNAL_IFC::IWorkProgress* progress,
                                       PreparedOrder* order)
{
    // Held throughout: nothing the keys are made from may change meanwhile.
    Lock lock(m_lock);
    order->changeCount = m_changeCount;
    order->rows.clear();
    order->runStarts.clear();
    const size_t n = m_rows.size();
    const int64_t total = int64_t(n);
    auto cancelled = [progress] { return progress && progress->IsCancelled(); };

    switch (column.kind) {
    case SortColumn::BY_NAME: {
        KeyedTexts keyed;
        const bool done = MakeKeys(
            n, progress, total,
            [this](size_t row, const wchar_t** chars, size_t* length) {
                // Runs on the key-making threads without taking the lock; the calling thread holds
                // it for them until they have ended.
                const KeptName& name = m_kept[m_rows[row]];
                *chars = name.chars;
                *length = name.Length();
            },
            &keyed);
        if (!done || cancelled())
            return S_FALSE;
        std::vector<uint8_t> runStarts;
        SortKeys(keyed.records, &runStarts);
        if (cancelled())
            return S_FALSE;
        order->rows.resize(n);
        order->runStarts.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // A record's row is a row of the present list, not a position in m_found, hence the
            // step through m_rows.
            order->rows[i] = m_rows[keyed.records[i].row];
            order->runStarts[i] = runStarts[i] != 0;
        }
        break;
    }
    case SortColumn::BY_NUMBER: {
        if (!column.number)
            return E_INVALIDARG;
        std::vector<NumberRecord> records(n);
        if (!RunBlocks(n, progress, 0, total,
                       [&](size_t first, size_t last) {
                           // number is called on several threads at once and has to bear that. It
                           // must not call the list's locking methods: a worker would wait for the
                           // lock that the calling thread holds while that one waits for the
                           // worker.
                           for (size_t row = first; row < last; ++row)
                               records[row] = NumberRecord{
                                   column.number(m_found[m_rows[row]].get(), AttributesAt(m_rows[row])), uint32_t(row)};
                       }) ||
            cancelled())
            return S_FALSE;
        RadixSort(records);
        if (cancelled())
            return S_FALSE;
        order->rows.resize(n);
        order->runStarts.resize(n);
        for (size_t i = 0; i < n; ++i) {
            order->rows[i] = m_rows[records[i].row];
            order->runStarts[i] = i == 0 || records[i - 1].value != records[i].value;
        }
        break;
    }
    case SortColumn::BY_LOCATION:
    case SortColumn::BY_TEXT: {
        // Rows that share a text share its key: the distinct texts are ranked, the rows counted into place.
        std::vector<uint32_t> textOfRow(n);
        std::vector<std::wstring> texts;
        if (column.kind == SortColumn::BY_LOCATION) {
            // Leads from a folder number to the number of its text, UINT32_MAX while not met, so
            // that only folders with a shown row are ranked.
            std::vector<uint32_t> used(m_folders.size(), UINT32_MAX);
            for (size_t row = 0; row < n; ++row) {
                uint32_t& text = used[m_folderOf[m_rows[row]]];
                if (text == UINT32_MAX) {
                    text = uint32_t(texts.size());
                    texts.push_back(m_folders[m_folderOf[m_rows[row]]].text);
                }
                textOfRow[row] = text;
            }
        } else {
            if (!column.text)
                return E_INVALIDARG;
            std::unordered_map<std::wstring, uint32_t> known;
            CString text;
            for (size_t row = 0; row < n; ++row) {
                if (row % kKeyBlock == 0 && progress) {
                    if (progress->IsCancelled())
                        return S_FALSE;
                    progress->SetProgress(int64_t(row), total, nullptr);
                }
                column.text(m_found[m_rows[row]], &text);
                // The offered number counts only for a new text; a known one answers with the
                // number it got first.
                auto found =
                    known.emplace(std::wstring(text.GetString(), size_t(text.GetLength())), uint32_t(texts.size()));
                if (found.second)
                    texts.push_back(found.first->first);
                textOfRow[row] = found.first->second;
            }
        }
        bool stopped = false;
        std::vector<uint32_t> rank;
        // Without a progress the ranking cannot be stopped midway; a cancel in the meantime is
        // noticed right after it.
        const uint32_t ranks = RankTexts(texts, nullptr, &stopped, &rank);
        if (stopped || cancelled())
            return S_FALSE;
        // From here on textOfRow holds ranks, no longer the numbers of texts.
        for (uint32_t& text : textOfRow)
            text = rank[text];
        OrderByRank(textOfRow, ranks, order);
        break;
    }
    }
    if (progress)
        progress->SetProgress(total, total, nullptr);
    return S_OK;
}

void CShownResultList::SetOrdered(std::vector<bool>&& runStarts)
{
    m_runStarts = std::move(runStarts);
    m_orderedAt = m_changeCount;
    m_ordered = true;
}

bool CShownResultList::ApplyOrder(PreparedOrder&& order, bool ascending)
{
    Lock lock(m_lock);
    // The lock was free after PrepareOrder, so rows may have come, gone or moved since. The order
    // is then refused and the list stays as it is. Results that arrived hidden by the filter do
    // not raise the count and do no harm, as they shift no position.
    if (order.changeCount != m_changeCount || order.rows.size() != m_rows.size())
        return false;
    if (!ascending)
        ReverseRuns(&order.rows, &order.runStarts);
    m_rows.swap(order.rows);
    // Comes before SetOrdered, which notes the change count: raising the count afterwards would
    // make the new order stale at once.
    RowsChanged();
    SetOrdered(std::move(order.runStarts));
    return true;
}

bool CShownResultList::IsAsOrdered()
{
    Lock lock(m_lock);
    return m_ordered && m_orderedAt == m_changeCount && m_runStarts.size() == m_rows.size();
}

bool CShownResultList::ReverseOrdered()
{
    Lock lock(m_lock);
    if (!IsAsOrdered())
        return false;
    ReverseRuns(&m_rows, &m_runStarts);
    RowsChanged();
    // The reversal raised the count itself. Noting the new count keeps the rows known as ordered,
    // so that the next reversal works too.
    m_orderedAt = m_changeCount;
    return true;
}

// ---- found results ----

int CShownResultList::GetFoundCount()
{
    Lock lock(m_lock);
    return int(m_found.size());
}

int CShownResultList::AppendFound(const ItemPtr& item)
{
    if (!item)
        return -1;
    // The item goes in before the index is asked, because the index reads it through its position;
    // a duplicate is taken out again. The caller holds the lock and decides about a row, as m_rows
    // is not touched here.
    m_found.push_back(item);
    if (!m_positions.Insert(uint32_t(m_found.size() - 1))) {
        m_found.pop_back();
        return -1;
    }
    KeepFacts(m_found.size() - 1);
    return int(m_found.size()) - 1;
}

void CShownResultList::AddFound(const std::vector<ItemPtr>& items, const RowTest& test)
{
    Lock lock(m_lock);
    // Results come in many small batches: grow by doubling, never to the exact size of each batch.
    if (m_found.size() + items.size() > m_found.capacity()) {
        const size_t capacity = std::max(m_found.size() + items.size(), m_found.capacity() * 2);
        m_found.reserve(capacity);
        m_kept.reserve(capacity);
        m_folderOf.reserve(capacity);
        m_kindOf.reserve(capacity);
    }
    m_positions.Reserve(m_found.size() + items.size());
    const size_t rowsBefore = m_rows.size();
    // The index's slots are far apart: each is asked for a few items ahead.
    const size_t ahead = 8;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + ahead < items.size())
            m_positions.Prefetch(items[i + ahead].get());
        const ItemPtr& item = items[i];
        const int position = AppendFound(item);
        if (position < 0)
            continue;
        const KeptName& name = m_kept[size_t(position)];
        // A result that fails the test stays in m_found without a row, and a later ShowMatching
        // can bring it up.
        if (!test || test(item, name.chars, name.Length()))
            m_rows.push_back(uint32_t(position));
    }
    // New rows at the end: their positions are new too, so the rows known so far keep their look-ups.
    if (m_rowOfValid) {
        m_rowOf.resize(m_found.size(), -1);
        for (size_t r = rowsBefore; r < m_rows.size(); ++r)
            m_rowOf[m_rows[r]] = int(r);
    }
    // Raised directly, since RowsChanged would throw away the look-up just extended. A batch whose
    // results are all hidden or known already is no change.
    if (m_rows.size() != rowsBefore)
        ++m_changeCount;
}

void CShownResultList::ShowInFoundOrder()
{
    Lock lock(m_lock);
    // Positions are numbered in the order of arrival, so sorting the numbers restores that order.
    std::sort(m_rows.begin(), m_rows.end());
    RowsChanged();
}

// Serves changes that may move rows. The look-up is only marked as stale and is rebuilt when
// RowOfLocked next needs it, so several changes on end cost one rebuild. The caller holds the
// lock.
void CShownResultList::RowsChanged()
{
    m_rowOfValid = false;
    ++m_changeCount;
}

int CShownResultList::RowOfLocked(const INTERNAL_IFC::IContainerItem* item)
{
    const int position = m_positions.Find(item);
    // -1 here means not found at all; the look-up below also gives -1 for a found item that the
    // filter hides.
    if (position < 0)
        return -1;
    if (!m_rowOfValid) {
        m_rowOf.assign(m_found.size(), -1);
        for (size_t r = 0; r < m_rows.size(); ++r)
            m_rowOf[m_rows[r]] = int(r);
        m_rowOfValid = true;
    }
    return m_rowOf[size_t(position)];
}

std::vector<bool> CShownResultList::ShownMatching(const std::function<bool(const ItemPtr&)>& doomed)
{
    std::vector<bool> gone(m_found.size(), false);
    for (uint32_t position : m_rows)
        if (doomed(m_found[position]))
            gone[position] = true;
    return gone;
}

// Takes a flag for each found position and needs the lock held. With four results and gone set for
// 1, positions 0, 2, 3 become 0, 1, 2, and the rows 3, 1, 0 become 2, 0, still in their order.
// Copied names, folders and kinds are not compacted, so what the remaining results refer to stays
// valid.
int CShownResultList::RemoveFound(const std::vector<bool>& gone)
{
    const int removed = int(std::count(gone.begin(), gone.end(), true));
    if (!removed)
        return 0;
    // Renumber what stays: positions shift down past each removed result.
    std::vector<uint32_t> renumbered(m_found.size());
    std::vector<ItemPtr> kept;
    std::vector<KeptName> keptNames;
    std::vector<uint32_t> folders;
    std::vector<uint8_t> kinds;
    kept.reserve(m_found.size() - size_t(removed));
    keptNames.reserve(kept.capacity());
    folders.reserve(kept.capacity());
    kinds.reserve(kept.capacity());
    for (size_t p = 0; p < m_found.size(); ++p) {
        if (gone[p])
            continue;
        renumbered[p] = uint32_t(kept.size());
        kept.push_back(std::move(m_found[p]));
        keptNames.push_back(m_kept[p]);
        folders.push_back(m_folderOf[p]);
        kinds.push_back(m_kindOf[p]);
    }
    m_found.swap(kept);
    // The index holds positions, which have just been renumbered, so it is filled afresh, and only
    // after m_found has its new contents.
    m_positions.Clear();
    m_positions.Reserve(m_found.size());
    for (size_t p = 0; p < m_found.size(); ++p)
        m_positions.Insert(uint32_t(p));
    m_kept.swap(keptNames);
    m_folderOf.swap(folders);
    m_kindOf.swap(kinds);
    std::vector<uint32_t> rows;
    rows.reserve(m_rows.size());
    for (uint32_t position : m_rows)
        if (!gone[position])
            rows.push_back(renumbered[position]);
    m_rows.swap(rows);
    RowsChanged();
    return removed;
}

// Copies the shared pointers, so the caller can work on the items after the lock is released, even
// if the list drops them meanwhile.
void CShownResultList::Snapshot(std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    items->clear();
    items->reserve(m_rows.size());
    for (uint32_t position : m_rows)
        items->push_back(m_found[position]);
}

// ---- IResultList over the rows ----

void CShownResultList::Add(const ItemPtr& item)
{
    AddFound({item}, RowTest());
}

bool CShownResultList::Remove(const ItemPtr& item)
{
    Lock lock(m_lock);
    // An item that the filter hides has no row and stays in the results; RemoveItems takes such
    // items out too.
    return RemoveAt(RowOfLocked(item.get()));
}

void CShownResultList::Clear()
{
    Lock lock(m_lock);
    m_found.clear();
    m_kept.clear();
    m_nameCopies.clear();
    m_nameCopyFree = nullptr;
    m_nameCopyLeft = 0;
    m_folderOf.clear();
    m_kindOf.clear();
    m_kinds.clear();
    m_folders.clear();
    m_folderOfContainer.Clear();
    m_folderOfText.clear();
    m_positions.Clear();
    m_rows.clear();
    m_rowOf.clear();
    RowsChanged();
}

int CShownResultList::GetCount()
{
    Lock lock(m_lock);
    return int(m_rows.size());
}

HRESULT CShownResultList::GetItemByIndex(int index, ItemPtr* item)
{
    return GetItemAt(index, item) ? S_OK : E_BOUNDS;
}

CShownResultList::ItemPtr CShownResultList::GetItem(int index)
{
    ItemPtr item;
    GetItemAt(index, &item);
    return item;
}

void CShownResultList::Insert(int index, const ItemPtr& item)
{
    Lock lock(m_lock);
    // An index outside the rows, the one just past the end included, adds the item at the end. An
    // item already found is not moved to the new place: AppendFound refuses it and nothing
    // changes.
    if (!InRange(index)) {
        Add(item);
        return;
    }
    const int position = AppendFound(item);
    if (position < 0)
        return;
    m_rows.insert(m_rows.begin() + index, uint32_t(position));
    RowsChanged();
}

bool CShownResultList::RemoveAt(int index)
{
    Lock lock(m_lock);
    if (!InRange(index))
        return false;
    std::vector<bool> gone(m_found.size(), false);
    gone[m_rows[size_t(index)]] = true;
    return RemoveFound(gone) > 0;
}

void CShownResultList::Reserve(int count)
{
    Lock lock(m_lock);
    if (count > 0) {
        m_found.reserve(size_t(count));
        m_kept.reserve(size_t(count));
        m_folderOf.reserve(size_t(count));
        m_kindOf.reserve(size_t(count));
        m_rows.reserve(size_t(count));
    }
}

int CShownResultList::Find(int start, bool wrap, const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return -1;
    Lock lock(m_lock);
    const int count = int(m_rows.size());
    // A negative start counts as 0. With wrap, 5 rows and a start of 3 are asked in the order 3,
    // 4, 0, 1, 2; a start past the end asks them all from 0. The matcher runs with the lock held.
    start = std::max(0, start);
    for (int row = start; row < count; ++row)
        if (matcher(At(row)))
            return row;
    if (wrap)
        for (int row = 0; row < std::min(start, count); ++row)
            if (matcher(At(row)))
                return row;
    return -1;
}

CShownResultList::ItemPtr CShownResultList::GetPrevious(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = RowOfLocked(item.get());
    return row > 0 ? At(row - 1) : ItemPtr();
}

CShownResultList::ItemPtr CShownResultList::GetNext(const ItemPtr& item)
{
    Lock lock(m_lock);
    const int row = RowOfLocked(item.get());
    // The test for row >= 0 is needed: an item without a row gives -1, and -1 + 1 would answer
    // with the first row.
    return row >= 0 && InRange(row + 1) ? At(row + 1) : ItemPtr();
}

bool CShownResultList::Contains(const ItemPtr& item)
{
    return IndexOf(item) >= 0;
}

void CShownResultList::AddItems(const std::vector<ItemPtr>& items)
{
    AddFound(items, RowTest());
}

int CShownResultList::RemoveItems(const std::vector<ItemPtr>& items)
{
    Lock lock(m_lock);
    // Found results that the filter hides leave too: the items leave the results.
    std::vector<bool> gone(m_found.size(), false);
    for (const ItemPtr& item : items) {
        const int position = m_positions.Find(item.get());
        if (position >= 0)
            gone[size_t(position)] = true;
    }
    return RemoveFound(gone);
}

void CShownResultList::Sort(const INTERNAL_RESULT_LIST::ItemLess& less)
{
    if (!less)
        return;
    Lock lock(m_lock);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](uint32_t a, uint32_t b) { return less(m_found[a], m_found[b]); });
    // Also ends the state that ApplyOrder set, so ReverseOrdered answers false until an order is
    // applied again.
    RowsChanged();
}

void CShownResultList::Reverse()
{
    Lock lock(m_lock);
    std::reverse(m_rows.begin(), m_rows.end());
    RowsChanged();
}

CShownResultList::ItemPtr CShownResultList::GetFirst()
{
    return GetItem(0);
}

CShownResultList::ItemPtr CShownResultList::GetLast()
{
    Lock lock(m_lock);
    return m_rows.empty() ? ItemPtr() : At(int(m_rows.size()) - 1);
}

bool CShownResultList::GetItemAt(int row, ItemPtr* item)
{
    Lock lock(m_lock);
    if (!InRange(row)) {
        item->reset();
        return false;
    }
    *item = At(row);
    return true;
}

void CShownResultList::Assign(const std::vector<ItemPtr>& items)
{
    // Held over both steps, so that no other thread sees the list empty in between.
    Lock lock(m_lock);
    Clear();
    AddItems(items);
}

boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> CShownResultList::Clone()
{
    std::vector<ItemPtr> items;
    // Only the shown rows go into the copy, in their present order; results hidden by the filter
    // do not. The lock is free again before the copy is filled.
    Snapshot(&items);
    boost::shared_ptr<IResultList> copy = LINECRAFT::CreateResultList(true);
    copy->AddItems(items);
    return copy;
}

unsigned CShownResultList::GetChangeCount()
{
    Lock lock(m_lock);
    return m_changeCount;
}

int CShownResultList::IndexOfItem(const INTERNAL_IFC::IContainerItem* item)
{
    Lock lock(m_lock);
    return RowOfLocked(item);
}

void CShownResultList::FindIndices(IResultList* subset, std::vector<int>* indices)
{
    std::vector<ItemPtr> items;
    // Read before this list's lock is taken: holding it while asking another list could lock two
    // threads against each other. The indices come out in the subset's order, and items without a
    // row here are left out.
    if (subset)
        subset->GetItems(&items);
    Lock lock(m_lock);
    indices->clear();
    indices->reserve(items.size());
    for (const ItemPtr& item : items) {
        const int row = RowOfLocked(item.get());
        if (row >= 0)
            indices->push_back(row);
    }
}

void CShownResultList::GetItems(std::vector<ItemPtr>* items)
{
    Snapshot(items);
}

int CShownResultList::RemoveIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    return RemoveFound(ShownMatching(matcher));
}

int CShownResultList::CountIf(const INTERNAL_RESULT_LIST::ItemMatcher& matcher)
{
    if (!matcher)
        return 0;
    Lock lock(m_lock);
    int n = 0;
    for (uint32_t position : m_rows)
        n += matcher(m_found[position]) ? 1 : 0;
    return n;
}

void CShownResultList::Append(IResultList* other)
{
    if (!other)
        return;
    std::vector<ItemPtr> items;
    // Collected first, so other may even be this list; its items are then all known already and
    // nothing is added.
    other->GetItems(&items);
    AddItems(items);
}

void CShownResultList::Truncate(int count)
{
    Lock lock(m_lock);
    count = std::max(0, count);
    std::vector<bool> gone(m_found.size(), false);
    // Marks only shown rows from count on, so results hidden by the filter stay found. A negative
    // count works as 0 and removes all shown rows.
    for (size_t r = size_t(count); r < m_rows.size(); ++r)
        gone[m_rows[r]] = true;
    RemoveFound(gone);
}

void CShownResultList::Swap(int first, int second)
{
    Lock lock(m_lock);
    if (!InRange(first) || !InRange(second) || first == second)
        return;
    std::swap(m_rows[size_t(first)], m_rows[size_t(second)]);
    RowsChanged();
}

void CShownResultList::Move(int from, int to)
{
    Lock lock(m_lock);
    if (!InRange(from) || !InRange(to) || from == to)
        return;
    // The rows between the two places shift by one to close the gap. From a b c d, moving 0 to 2
    // gives b c a d, and moving 3 to 1 gives a d b c.
    if (from < to)
        std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to + 1);
    else
        std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
    RowsChanged();
}

void CShownResultList::GetRange(int first, int count, std::vector<ItemPtr>* items)
{
    Lock lock(m_lock);
    items->clear();
    first = std::max(0, first);
    const int size = int(m_rows.size());
    if (count <= 0 || first >= size)
        return;
    // Compared by subtraction, since first + count could overflow: with 10 rows, first 8 and the
    // largest int as count, last is 10.
    const int last = count > size - first ? size : first + count;
    for (int row = first; row < last; ++row)
        items->push_back(At(row));
}

void CShownResultList::ForEach(const std::function<void(const ItemPtr&)>& fn)
{
    std::vector<ItemPtr> items;
    // fn runs on a copy and without the lock taken here, so it may change the list; it still gets
    // the items that were shown at the start.
    Snapshot(&items);
    for (const ItemPtr& item : items)
        fn(item);
}

} // namespace HOST
