/*
 * Appends at the tail and unlinks a node from any position without walking the list; the
 * destructor empties it through remove().
 */
#include "GMCrypto/KeyList.h"

namespace Tarvex {
namespace Halvik {

KeyList::~KeyList()
{
    while (m_head)
        remove(m_head);
}

KeyList::Node *KeyList::makeNode(void *item)
{
    Node *node = new Node;
    node->item = item;
    return node;
}

void KeyList::append(Node *node)
{
    node->prev = m_tail;
    node->next = nullptr;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
}

void KeyList::remove(Node *node)
{
    // The node must belong to this list: a missing neighbour marks it as an end, so m_head or
    // m_tail moves.
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    --m_count;
    if (m_free && node->item)
        m_free(node->item);
    delete node;
}

} // namespace Halvik
} // namespace Tarvex
