#pragma once

namespace Tarvex {
namespace Halvik {

// Doubly linked list of items the list owns: every item leaves through the free function (when
// there is one). Not thread-safe: its users hold the list lock.
class KeyList
{
public:
    using FreeFunction = void (*)(void *item);

    struct Node
    {
        Node *prev = nullptr;
        Node *next = nullptr;
        void *item = nullptr;
    };

    explicit KeyList(FreeFunction freeItem)
        : m_free(freeItem)
    {
    }
    ~KeyList();
    KeyList(const KeyList &) = delete;
    KeyList &operator=(const KeyList &) = delete;

    static Node *makeNode(void *item);
    void append(Node *node);
    // Unlinks the node, frees its item and the node.
    void remove(Node *node);

    Node *head() const { return m_head; }
    int count() const { return m_count; }

private:
    Node *m_head = nullptr;
    Node *m_tail = nullptr;
    int m_count = 0;
    FreeFunction m_free;
};

} // namespace Halvik
} // namespace Tarvex
