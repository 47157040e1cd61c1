// LCGNameTable: a growable table of texts, each held in its own block.
//
// A new entry's block has the table's block size and is zero-filled; a text
// that does not fit is moved into a block of a whole number of block sizes
// plus one byte. The table grows by 10 entries when full.
#ifndef LC_CPPGEN_NAME_TABLE_H
#define LC_CPPGEN_NAME_TABLE_H

#include <cstdint>

class LCGNameTable {
public:
    LCGNameTable();
    // Takes the source's block size and capacity and adds each of its entries.
    LCGNameTable(const LCGNameTable& other);
    LCGNameTable& operator=(const LCGNameTable&) = delete;
    ~LCGNameTable();

    // Block size of entries made from now on (1024 after construction).
    void SetBlockSize(int32_t size) { blockSize_ = size > 0 ? size : 1; }
    int32_t GetBlockSize() const { return blockSize_; }
    int32_t GetCapacity() const { return capacity_; }
    int32_t GetCount() const { return count_; }

    // Appends an entry holding `text`; its index, or -1 when memory runs out.
    int32_t Add(const char* text);
    // Replaces the text of entry `index`: 0; -1 for an index not below the
    // count (or negative); -2 for a null text; -3 when memory runs out.
    int32_t SetAt(int32_t index, const char* text);
    // The text of entry `index`, or null for an index not below the count.
    const char* GetAt(int32_t index) const;
    // Size of the block of entry `index`, or 0.
    int32_t GetBlockSizeAt(int32_t index) const;
    // Index of the first entry equal to `text` without regard to ASCII
    // letter case, or -1 (also for null or an empty table).
    int32_t Find(const char* text) const;
    // Frees every block and both arrays: capacity and count 0.
    void Clear();
    // Clear, then capacity 10 with new zero-filled arrays.
    void Reset();

private:
    // Makes both arrays `capacity` long, keeping the entries; false when
    // memory runs out.
    bool Grow(int32_t capacity);

    int32_t blockSize_ = 1024;       // size of a new entry's block
    int32_t capacity_ = 0;           // length of both arrays
    int32_t count_ = 0;              // entries in use
    int32_t* sizes_ = nullptr;       // size of each entry's block
    char** blocks_ = nullptr;        // each entry's block, owned
};

#endif
