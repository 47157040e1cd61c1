// PtrList: the library's one list type, a doubly linked list of untyped
// values (addresses), and its iterator.
//
// A list never frees the values it holds: whoever puts a value in frees it,
// usually by draining the list with RemoveHead. A list never holds the value
// 0, which is the answer "no value" of RemoveHead, First, Next and
// RemoveCurrent; adding 0 is refused.
#ifndef LC_DBI_CORE_PTRLIST_H
#define LC_DBI_CORE_PTRLIST_H

// One link of a PtrList.
struct PtrListNode {
    PtrListNode* next;  // following node, null at the tail
    PtrListNode* prev;  // preceding node, null at the head
    void* value;        // the held address, never 0
};

class PtrList {
public:
    // An empty list.
    PtrList();
    // An empty list that then takes the other's values (shared, not copied).
    PtrList(const PtrList& other);
    // Replaces this list's values by the other's in order; nothing when both
    // are the same list.
    PtrList& operator=(const PtrList& other);
    // Unlinks every node; the values are not freed.
    ~PtrList();

    // Appends `value`; the new node, or null when value is 0 or memory runs out.
    PtrListNode* AddTail(void* value);
    // Links a new node holding `value` between `prev` and `next` (either may be
    // null at an end); the new node, or null when value is 0 or memory runs out.
    PtrListNode* InsertNode(void* value, PtrListNode* prev, PtrListNode* next);
    // Unlinks and frees `node` (null: nothing); its value is not freed.
    void RemoveNode(PtrListNode* node);
    // Unlinks the head node: its value, 0 when the list is empty.
    void* RemoveHead();
    // Unlinks every node.
    void RemoveAll();
    // Number of nodes, counted from the head.
    int GetCount() const;

    PtrListNode* head;  // first node, null when empty
    PtrListNode* tail;  // last node, null when empty
};

// Walks a PtrList from its head and can unlink the node it stands on.
class PtrListIterator {
public:
    // An iterator over `list`, standing before the first value.
    explicit PtrListIterator(PtrList* list);

    // Moves to the head: its value, 0 when the list is empty.
    void* First();
    // Moves to the next node: its value, 0 at the end (and after it, and before
    // any First).
    void* Next();
    // Unlinks the current node and moves to the node that followed it: the
    // removed value, 0 when standing on no node.
    void* RemoveCurrent();

    PtrList* list;        // the list walked
    PtrListNode* cursor;  // current node, null before First and after the end
};

#endif
