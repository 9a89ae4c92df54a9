#pragma once
// ORV_LinkedList<T>: a doubly linked list of values with one cursor.
//
// Contract: owns its nodes (general heap); Append adds after the tail; the
// cursor (node and index) is moved by First/Next and kept valid by Clear,
// which removes nodes from the tail. Copies are deep. The destructor, the only
// virtual operation, clears the list.

#include <cstdint>

template <class T>
class ORV_LinkedList {
 public:
  struct Node {
    T m_Value;
    Node* m_Next;
    Node* m_Previous;
  };

  ORV_LinkedList() = default;
  ORV_LinkedList(const ORV_LinkedList& other) { AppendAll(other); }
  ORV_LinkedList& operator=(const ORV_LinkedList& other) {
    if (this != &other) {
      Clear();
      AppendAll(other);
    }
    return *this;
  }
  virtual ~ORV_LinkedList() { Clear(); }

  int32_t Count() const { return m_Count; }
  const Node* GetHead() const { return m_Head; }
  const Node* GetTail() const { return m_Tail; }
  int32_t GetCursorIndex() const { return m_CursorIndex; }

  void Append(const T& value) {
    Node* node = new Node{value, nullptr, m_Tail};
    if (m_Tail) {
      m_Tail->m_Next = node;
    } else {
      m_Head = node;
      m_Cursor = node;
      m_CursorIndex = 0;
    }
    m_Tail = node;
    ++m_Count;
  }

  // Removes every node, the tail first, keeping the cursor on a live node.
  void Clear() {
    while (m_Tail) {
      Node* node = m_Tail;
      m_Tail = node->m_Previous;
      delete node;
      --m_Count;
      if (m_Count == 0) {
        m_Head = m_Tail = m_Cursor = nullptr;
        m_CursorIndex = 0;
      } else {
        m_Tail->m_Next = nullptr;
        if (m_CursorIndex >= m_Count) {
          m_Cursor = m_Tail;
          m_CursorIndex = m_Count - 1;
        }
      }
    }
  }

  // Moves the cursor to the head; its value, or null for an empty list.
  T* First() {
    m_Cursor = m_Head;
    m_CursorIndex = 0;
    return m_Cursor ? &m_Cursor->m_Value : nullptr;
  }
  // Moves the cursor one node on; its value, or null past the tail (the cursor
  // then stays on the tail).
  T* Next() {
    if (!m_Cursor || !m_Cursor->m_Next) return nullptr;
    m_Cursor = m_Cursor->m_Next;
    ++m_CursorIndex;
    return &m_Cursor->m_Value;
  }

 private:
  void AppendAll(const ORV_LinkedList& other) {
    for (const Node* n = other.m_Head; n; n = n->m_Next) Append(n->m_Value);
  }

  int32_t m_Count = 0;
  Node* m_Head = nullptr;
  Node* m_Tail = nullptr;
  Node* m_Cursor = nullptr;
  int32_t m_CursorIndex = 0;
};
