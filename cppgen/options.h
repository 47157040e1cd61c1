// LCGOptions: base of the class-definition parser. It owns the option list,
// the definition list (type-level nodes), the maximum level of any type met
// and the text of the last failure.
#ifndef LC_CPPGEN_OPTIONS_H
#define LC_CPPGEN_OPTIONS_H

#include <cstdint>

#include "cppgen/linked_list.h"
#include "cppgen/name_value_list.h"
#include "runcore/lcistring.h"
#include "runcore/reflection.h"

class LCGOptions {
public:
    LCGOptions() = default;
    LCGOptions(const LCGOptions&) = delete;
    LCGOptions& operator=(const LCGOptions&) = delete;

    // Assigns `options` to the option list; 0.
    virtual int32_t SetOptions(const LCGNameValueList& options);   // 0
    // Checks and adds one selected class; the base answers 0x80043C00.
    virtual int32_t Parse(LCIClassDef* cls);                        // 1
    // Removes all options, deletes every node, drops the error text; the
    // maximum level stays.
    virtual void Reset();                                           // 2
    // Resets and destroys both lists.
    virtual ~LCGOptions();                                          // 3
    // 1 when the definition list holds a node of `category` whose name
    // compares equal to `name`, else 0 (also for a null name). Nodes whose
    // category or comparison call fails are passed over.
    virtual int32_t IsDefined(LCIString* name, int32_t category);   // 4

    // The type-level nodes (LCGTypeDef*), owned by this object.
    LCGLinkedList& GetDefinitions() { return definitions_; }
    int32_t GetMaxLevel() const { return maxLevel_; }
    // Text of the last reported failure, or null (no new reference).
    LCIString* GetErrorText() const { return errorText_; }

protected:
    // Replaces the error text by `message`.
    void SetErrorText(const char* message);
    // Raises the maximum level to `level` when it is lower.
    void RaiseMaxLevel(int32_t level) {
        if (level > maxLevel_) maxLevel_ = level;
    }
    LCGNameValueList& Options() { return options_; }

private:
    LCGNameValueList options_;        // the parser's option list
    LCGLinkedList definitions_;       // type-level nodes in the order they were added
    int32_t maxLevel_ = 0;            // deepest level of any type met
    LCIString* errorText_ = nullptr;  // message of the last failure, one reference
};

#endif
