#pragma once

#include "vbl/DRefObj.h"

#include <cstddef>
#include <utility>

namespace vbl {

// Counted reference to an object derived from DRefObj.
template <typename T> class DRef
{
public:
    DRef() = default;
    DRef(std::nullptr_t) { }
    explicit DRef(T *object)
        : m_object(object)
    {
        Hold();
    }
    DRef(const DRef &other)
        : m_object(other.m_object)
    {
        Hold();
    }
    DRef(DRef &&other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    template <typename U>
    DRef(const DRef<U> &other)
        : m_object(other.get())
    {
        Hold();
    }
    ~DRef() { Drop(); }

    DRef &operator=(const DRef &other)
    {
        DRef(other).swap(*this);
        return *this;
    }
    DRef &operator=(DRef &&other) noexcept
    {
        DRef(std::move(other)).swap(*this);
        return *this;
    }
    DRef &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset(T *object = nullptr) { DRef(object).swap(*this); }
    void swap(DRef &other) noexcept { std::swap(m_object, other.m_object); }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Hold()
    {
        if (m_object)
            static_cast<const DRefObj *>(m_object)->AddRef();
    }
    void Drop()
    {
        if (m_object)
            static_cast<const DRefObj *>(std::exchange(m_object, nullptr))->Release();
    }

    T *m_object = nullptr;
};

template <typename T, typename U> bool operator==(const DRef<T> &a, const DRef<U> &b) { return a.get() == b.get(); }
template <typename T, typename U> bool operator!=(const DRef<T> &a, const DRef<U> &b) { return a.get() != b.get(); }

} // namespace vbl
