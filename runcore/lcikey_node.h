// The key nodes behind every LCIKey of the run-time (internal to runcore).
//
// A store is one tree of key nodes with the lock that guards it: the copy of
// a profile table, or the user's registry. Key objects point at a node of a
// store and keep both alive through shared ownership, so a key stays usable
// after the store it came from is no longer the process's registry.
#ifndef LC_RUNCORE_LCIKEY_NODE_H
#define LC_RUNCORE_LCIKEY_NODE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/lock.h"
#include "runcore/lcikey.h"

namespace lcrt {

// One named value of a key.
struct KeyValueEntry {
    std::string Name;       // value name as first written (compared without case)
    bool IsNumber = false;  // true for a number value, false for a text value
    int32_t Number = 0;     // the number of a number value
    std::string Text;       // the text of a text value
};

// One key: its values and subkeys in the order they were made.
struct KeyNode {
    std::string Name;                               // key name as first written
    std::vector<KeyValueEntry> Values;              // the key's values
    std::vector<std::shared_ptr<KeyNode>> Subkeys;  // the key's subkeys
    bool Removed = false;                           // set when the key was deleted
};

// One tree of keys and the lock that guards it.
class KeyStore {
public:
    KeyStore();
    virtual ~KeyStore();
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    // Called under the lock after a change; false when the change could not
    // be kept (written) by the store.
    virtual bool Changed() { return true; }
    // Writes what is pending; false when it could not.
    virtual bool Flush() { return true; }

    plat::Lock Mutex;               // guards every node of the store
    std::shared_ptr<KeyNode> Root;  // the store's root key
};

// True when two names are equal without regard to ASCII letter case.
bool NamesEqual(const std::string& a, const char* b);

// The value `name` of `node`, or null.
KeyValueEntry* FindValue(KeyNode& node, const char* name);

// The subkey `name` of `node`, or null.
std::shared_ptr<KeyNode> FindSubkey(KeyNode& node, const char* name);

// Splits a backslash-separated path into its names (empty names dropped).
std::vector<std::string> SplitKeyPath(const char* path);

// A new key object over `node` of `store`; writes allowed when `writable`.
// Null when memory runs out.
LCIKey* NewNodeKey(std::shared_ptr<KeyStore> store, std::shared_ptr<KeyNode> node,
                   bool writable);

// True when `access` allows writing values or creating subkeys.
inline bool AccessWrites(uint32_t access) { return (access & 0x0006u) != 0; }

// The text of an LCIText, "" for null.
const char* TextOf(LCIText* text);

}  // namespace lcrt

#endif
