// LCGLinkedList: a circular doubly linked list of untyped pointers with one
// built-in cursor.
//
// The list never owns its values: removing a value or destroying the list
// frees only nodes. There is one cursor per list, so one traversal at a time
// (the node iterators use it too).
#ifndef LC_CPPGEN_LINKED_LIST_H
#define LC_CPPGEN_LINKED_LIST_H

#include <cstdint>

class LCGLinkedList {
public:
    LCGLinkedList() = default;
    virtual ~LCGLinkedList();
    LCGLinkedList(const LCGLinkedList&) = delete;
    LCGLinkedList& operator=(const LCGLinkedList&) = delete;

    // Appends `value` at the tail and makes it the cursor; 0, or 0x80043C00
    // when no node can be allocated.
    int32_t Add(void* value);
    // Removes the first node, from the head on, holding `value`; a cursor on
    // it moves to the next node (past the tail the traversal ends). Returns
    // the value, or null when no node holds it.
    void* Remove(void* value);
    int32_t GetCount() const { return count_; }
    // Cursor to the head, or one node on (past the tail: end); the cursor's
    // value, or null at the end or on an empty list.
    void* GetFirst();
    void* GetNext();
    // The same from the tail backwards; moving back from the head ends.
    void* GetLast();
    void* GetPrevious();

private:
    struct Node {
        Node* next;      // following node (the head after the tail)
        Node* previous;  // preceding node (the tail before the head)
        void* value;     // the value, not owned
    };

    Node* head_ = nullptr;    // first node, null when empty
    Node* tail_ = nullptr;    // last node, null when empty
    Node* cursor_ = nullptr;  // node of the running traversal, null when none
    int32_t count_ = 0;       // number of nodes
};

#endif
