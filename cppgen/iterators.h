// Iterators that pick nodes of one kind out of the parser's definition
// list. They move the list's own cursor, so one runs at a time.
#ifndef LC_CPPGEN_ITERATORS_H
#define LC_CPPGEN_ITERATORS_H

#include <cstdint>

#include "cppgen/definitions.h"
#include "cppgen/linked_list.h"

// Base of the iterators: walks the list and keeps the nodes Select accepts.
class LCGDefinitionIterator {
public:
    explicit LCGDefinitionIterator(LCGLinkedList& list) : list_(list) {}
    virtual ~LCGDefinitionIterator() = default;
    // The first selected node, or null.
    LCGTypeDef* First();
    // The next selected node after the cursor, or null at the end.
    LCGTypeDef* Next();

protected:
    virtual bool Select(LCGTypeDef* node) = 0;

private:
    // From `p` on, the first selected node.
    LCGTypeDef* Skip(void* p);

    LCGLinkedList& list_;  // the definition list walked
};

// Enumeration nodes (kind 1).
class LCGEnumerationIterator : public LCGDefinitionIterator {
public:
    using LCGDefinitionIterator::LCGDefinitionIterator;

protected:
    bool Select(LCGTypeDef* node) override { return node->GetKind() == 1; }
};

// Class nodes (kind 2).
class LCGClassIterator : public LCGDefinitionIterator {
public:
    using LCGDefinitionIterator::LCGDefinitionIterator;

protected:
    bool Select(LCGTypeDef* node) override { return node->GetKind() == 2; }
};

// Class nodes (kind 2) of one level.
class LCGClassLevelIterator : public LCGDefinitionIterator {
public:
    LCGClassLevelIterator(LCGLinkedList& list, int32_t level) : LCGDefinitionIterator(list), level_(level) {}

protected:
    bool Select(LCGTypeDef* node) override { return node->GetKind() == 2 && node->GetLevel() == level_; }

private:
    int32_t level_;  // the level selected
};

#endif
